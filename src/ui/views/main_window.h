#pragma once
// The home screen of every logged-in user but the seller: header band,
// breadcrumb, module cards and toast. It opens each module's dialog after
// the display-mode gate and the role's access check, turns the background
// alert checker's announcements into pop-ups and the bell's count, and logs
// the user out. Closing it ends the program.
#include "core/controllers/parametres/mode_controller.h"
#include "core/signals/payloads.h"
#include "ui/views/main_window_acces.h"

#include <QMainWindow>
#include <QString>

class CardsGridWidget;
class QLabel;
class ToastNotification;

namespace main_window {
class HeaderWidget;
}

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The logged-in user: its id (handed to every screen that records
    // work), display name and role code. A role outside the role table
    // opens no page.
    MainWindow(qint64 id_utilisateur, const QString& nom_utilisateur, const QString& role_utilisateur);
    ~MainWindow() override;

    qint64 id_utilisateur() const { return m_id_utilisateur; }
    const QString& nom_utilisateur() const { return m_nom_utilisateur; }
    const QString& role_utilisateur() const { return m_role_utilisateur; }
    const QString& mode_affichage() const { return m_mode_affichage; }
    const GestionnaireAccesSimple& gestionnaire() const { return m_gestionnaire; }

    main_window::HeaderWidget* header() const { return m_header; }
    CardsGridWidget* cards_grid() const { return m_cards_grid; }
    ToastNotification* toast() const { return m_toast; }
    QLabel* breadcrumb() const { return m_breadcrumb; }

    // "PelvorPOS 360 - <name> (<role>)".
    static QString titre_fenetre(const QString& nom, const QString& role);
    // "🏠 Accueil / Tableau de bord / <Role> / <mode name>".
    static QString texte_fil_ariane(const QString& role, const QString& mode);
    // "Mode Expert" for "expert", "Mode Standard" otherwise.
    static QString nom_mode(const QString& mode);
    // The status bar's texts while the books load.
    static QString texte_rattrapage(int pourcent);
    inline static const QString TEXTE_COMPTABILITE_PRETE = QStringLiteral("Comptabilité prête");

public slots:
    void show_toast(const QString& message);
    void show_parametres();
    // Reads the display mode again; rebuilds the cards and the breadcrumb.
    void rafraichir_parametres();
    void show_about();
    // Asks for confirmation ("Non" by default), then closes the window.
    void deconnexion();

    // Opens a module by dialog type ("vente", "achat", "stock", "compta",
    // "client", "fournisseur", "depense", "dashboard").
    void show_dialog(const QString& dialog_type);

    void on_show_popup(const QString& message, const QString& severite);
    void on_refresh_notifications();
    void on_nouvelle_alerte(const Alerte& alerte);
    void show_notifications();

    // A sale validated in the sales dialog: "✅ Vente #<n> validée", shown in
    // `fenetre`, the window the sale was made in (the counter's dialog),
    // else in this window.
    void on_vente_validee(qint64 numero, QWidget* fenetre = nullptr);

protected:
    // Logout and the title-bar button alike stop and join the alert checker.
    void closeEvent(QCloseEvent* event) override;
    // Once painted, the window's idle turns prepare what the windows it
    // opens would otherwise measure at their first opening.
    void showEvent(QShowEvent* event) override;

private:
    void setup_shortcuts();
    void setup_notifications();
    // The books' loading in the status bar: the catch-up's progress, then a
    // word when they are ready.
    void suivre_comptabilite();
    void arreter_notifications();
    void ouvrir_ventes();
    void module_bientot_disponible();

    qint64 m_id_utilisateur;
    QString m_nom_utilisateur;
    QString m_role_utilisateur;
    ModeController m_mode_controller;
    QString m_mode_affichage;
    GestionnaireAccesSimple m_gestionnaire;
    main_window::HeaderWidget* m_header = nullptr;
    QLabel* m_breadcrumb = nullptr;
    CardsGridWidget* m_cards_grid = nullptr;
    ToastNotification* m_toast = nullptr;
    bool m_verification_active = false;
    bool m_preparation_lancee = false;
};
