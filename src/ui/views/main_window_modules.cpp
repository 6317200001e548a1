/*
 * Maps each dialog type to a function that builds its screen from the main window's user, name and
 * access object. The caller looks up a key, calls the factory and receives the new screen as a
 * unique_ptr. Where a screen must report back, its signal is connected before it is returned, so
 * nothing it emits while open is missed.
 */
#include "ui/views/main_window_modules.h"

#include "ui/views/main_window.h"
#include "ui/views/vente_vendeur_widget.h"
#include "ui/widgets/achats/achat_dialog.h"
#include "ui/widgets/client/client_dialog.h"
#include "ui/widgets/comptabilite/compta_dialog.h"
#include "ui/widgets/depense/depense_dialog.h"
#include "ui/widgets/dialogs/dashboard_dialog.h"
#include "ui/widgets/dialogs/parametre_dialog.h"
#include "ui/widgets/fournisseur/fournisseur_dialog.h"
#include "ui/widgets/notification/notification_dialog.h"
#include "ui/widgets/produits/produit_dialog.h"

namespace main_window {

// The table is filled at the first call and returned by mutable reference, so a replaced entry
// stays in force for the rest of the process.
QHash<QString, FabriqueModule>& fabriques_modules()
{
    static QHash<QString, FabriqueModule> table = {
        {QStringLiteral("vente"),
         [](MainWindow& f) -> std::unique_ptr<QWidget> {
             // An empty user name is accepted: the widget then looks it up from the id.
             auto ecran = std::make_unique<VenteVendeurWidget>(f.id_utilisateur(), QStringLiteral("Caisse Principale"),
                                                               50000, f.nom_utilisateur(), f.gestionnaire().role());
             // With `f` as context, the connection ends when either object is destroyed, so `vue`
             // is valid whenever the lambda runs. window() is called at the time of the sale, not
             // here, because the screen is placed in its dialog only after this factory returns.
             QObject::connect(ecran.get(), &VenteVendeurWidget::vente_validee, &f,
                              [&f, vue = ecran.get()](qint64 numero) { f.on_vente_validee(numero, vue->window()); });
             return ecran;
         }},
        {QStringLiteral("achat"),
         [](MainWindow& f) -> std::unique_ptr<QWidget> {
             return std::make_unique<achats::AchatDialog>(&f, f.id_utilisateur());
         }},
        {QStringLiteral("stock"),
         [](MainWindow& f) -> std::unique_ptr<QWidget> {
             return std::make_unique<ProduitDialog>(&f, f.nom_utilisateur());
         }},
        {QStringLiteral("compta"),
         [](MainWindow& f) -> std::unique_ptr<QWidget> {
             return std::make_unique<ComptaDialog>(&f, &f.gestionnaire());
         }},
        {QStringLiteral("client"),
         [](MainWindow& f) -> std::unique_ptr<QWidget> {
             return std::make_unique<ClientDialog>(&f, f.id_utilisateur(), &f.gestionnaire());
         }},
        {QStringLiteral("fournisseur"),
         [](MainWindow& f) -> std::unique_ptr<QWidget> {
             return std::make_unique<fournisseur::FournisseurDialog>(&f, f.id_utilisateur());
         }},
        {QStringLiteral("depense"),
         [](MainWindow& f) -> std::unique_ptr<QWidget> {
             return std::make_unique<DepenseDialog>(&f, f.id_utilisateur());
         }},
        {QStringLiteral("dashboard"),
         [](MainWindow& f) -> std::unique_ptr<QWidget> { return std::make_unique<DashboardDialog>(&f); }},
        {QStringLiteral("parametres"),
         [](MainWindow& f) -> std::unique_ptr<QWidget> {
             // `fenetre` is the settings dialog here; the main window is `f`.
             auto fenetre = std::make_unique<ParametreDialog>(&f);
             QObject::connect(fenetre.get(), &ParametreDialog::parametres_modifies, &f, &MainWindow::rafraichir_parametres);
             return fenetre;
         }},
        {QStringLiteral("notifications"),
         [](MainWindow& f) -> std::unique_ptr<QWidget> {
             return std::make_unique<NotificationDialog>(&f, &f.gestionnaire(), f.id_utilisateur());
         }},
    };
    return table;
}

} // namespace main_window
