#pragma once
// The screens the main window opens, by dialog type: one factory per module,
// so that a module joins the program by filling its line in
// main_window_modules.cpp. An empty factory means the module is not in the
// program yet: the main window then says "Module bientôt disponible".
//
// Every factory builds a new screen at each opening, with the main window as
// parent:
// - "vente": the seller screen (VenteVendeurWidget) for the logged-in user
//   (fenetre.id_utilisateur(), "Caisse Principale", 50000, the user's name
//   and role), its vente_validee connected to fenetre.on_vente_validee; the
//   main window wraps it in its sales dialog.
// - "achat", "stock", "compta", "client", "fournisseur", "depense",
//   "dashboard": the module's QDialog, run with exec(); the expenses window
//   gets the logged-in user's id (its till movements are written for them),
//   the customer window that id and the main window's access object.
// - "parametres": the settings QDialog, its parametres_modifies connected to
//   fenetre.rafraichir_parametres.
// - "notifications": the notification centre QDialog.
#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class MainWindow;

namespace main_window {

using FabriqueModule = std::function<std::unique_ptr<QWidget>(MainWindow& fenetre)>;

// The table, keyed by dialog type. Tests may put a factory in place and
// restore the entry afterwards.
QHash<QString, FabriqueModule>& fabriques_modules();

} // namespace main_window
