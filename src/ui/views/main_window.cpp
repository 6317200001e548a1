/*
 * Builds the home window and routes its actions to the module screens. The constructor lays out
 * the widgets, then wires the shortcuts, the alert checker and the progress of the books. A module
 * opens through show_dialog, which checks display mode, role, module type and factory in that
 * order before running the screen modally; what the screen throws ends in a message box. The
 * gates, the cards and the breadcrumb share m_mode_affichage, a copy of the controller's mode that
 * changes only in rafraichir_parametres. Starting and stopping the checker are paired through
 * m_verification_active.
 */
#include "ui/views/main_window.h"

#include "core/db/erreurs_db.h"
#include "core/services/comptabilite_integration.h"
#include "core/utils/texte_saisi.h"
#include "ui/widgets/boite_texte.h"

#include "core/signals/global_signals.h"
#include "ui/views/cards_grid.h"
#include "ui/views/main_window_header.h"
#include "ui/views/main_window_modules.h"
#include "ui/views/main_window_notifications.h"
#include "ui/views/main_window_outils.h"
#include "ui/views/toast.h"
#include "ui/widgets/apres_les_tours.h"
#include "ui/widgets/comptabilite/compta_dialog.h"
#include "ui/widgets/dialogs/about_dialog.h"
#include "ui/widgets/premiere_image_seule.h"

#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>
#include <utility>

namespace {

using main_window::capitaliser;
using main_window::console;

// The texts are function-local statics, so the returned reference stays valid after the call. Any
// type other than "compta" gets the expenses text; show_dialog calls this for "compta" and
// "depense" alone.
const QString& texte_mode_expert_requis(const QString& dialog_type)
{
    static const QString compta = QStringLiteral(
        "⚠️ La comptabilité avancée n'est disponible qu'en MODE EXPERT.\n\n"
        "Allez dans Paramètres → Mode d'affichage pour passer en Mode Expert.");
    static const QString depense = QStringLiteral(
        "⚠️ La gestion des dépenses n'est disponible qu'en MODE EXPERT.\n\n"
        "Allez dans Paramètres → Mode d'affichage pour passer en Mode Expert.");
    return dialog_type == QLatin1String("compta") ? compta : depense;
}

QString texte_erreur(const std::exception_ptr& erreur)
{
    // Rethrowing is the way to get the type back out of an exception_ptr. The pointer must not be
    // null: callers pass std::current_exception() from inside a catch block, where it never is.
    try {
        std::rethrow_exception(erreur);
    } catch (const std::exception& e) {
        return phrase_pour_exception(e);
    } catch (...) {
        return QStringLiteral("erreur inconnue");
    }
}

// Builds a module's screen and runs it as a modal dialog; a screen that is
// not a dialog is an error (`pas_un_dialogue` tells which).
void executer_dialogue(const main_window::FabriqueModule& fabrique, MainWindow& fenetre, const char* pas_un_dialogue)
{
    // The unique_ptr owns the screen for the whole call and deletes it on return or on a throw. A
    // QObject deleted this way leaves its parent's child list, so a screen built with a parent is
    // not deleted twice.
    std::unique_ptr<QWidget> ecran = fabrique(fenetre);
    // qobject_cast gives null for a null pointer as well as for a wrong type, so a factory that
    // returns nothing ends in the same throw.
    auto* dialog = qobject_cast<QDialog*>(ecran.get());
    if (!dialog)
        throw std::runtime_error(pas_un_dialogue);
    // Has to come before exec(), which returns only once the dialog is closed.
    premiere_image_seule(dialog);
    dialog->exec();
}

} // namespace

// Members are initialized in declaration order: m_mode_controller stands before m_mode_affichage
// in the class, which is what lets the initializer read the mode from it. Swapping the two
// declarations would read from a controller not yet built.
MainWindow::MainWindow(qint64 id_utilisateur, const QString& nom_utilisateur, const QString& role_utilisateur)
    : QMainWindow(nullptr),
      m_id_utilisateur(id_utilisateur),
      m_nom_utilisateur(nom_utilisateur),
      m_role_utilisateur(role_utilisateur),
      m_mode_affichage(m_mode_controller.get_mode()),
      m_gestionnaire(role_utilisateur)
{
    setWindowTitle(titre_fenetre(m_nom_utilisateur, m_role_utilisateur));
    setMinimumSize(990, 750);

    auto* central_widget = new QWidget;
    setCentralWidget(central_widget);
    auto* main_layout = new QVBoxLayout(central_widget);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    // The header receives the window while it is still under construction: the breadcrumb, the
    // card grid and the toast are null at this point, so the header's constructor cannot use them.
    m_header = new main_window::HeaderWidget(*this);
    m_header->update_user_info(m_nom_utilisateur, m_role_utilisateur);
    main_layout->addWidget(m_header);

    auto* content_widget = new QWidget;
    auto* content_layout = new QHBoxLayout(content_widget);
    content_layout->setContentsMargins(0, 0, 0, 0);
    auto* main_content = new QWidget;
    auto* main_content_layout = new QVBoxLayout(main_content);
    main_content_layout->setContentsMargins(20, 0, 20, 20);
    main_content_layout->setSpacing(15);

    m_breadcrumb = new QLabel(texte_fil_ariane(m_role_utilisateur, m_mode_affichage));
    m_breadcrumb->setObjectName(QStringLiteral("breadcrumb"));
    m_breadcrumb->setFixedHeight(50);
    m_breadcrumb->setStyleSheet(QStringLiteral("QWidget { font-size: 14px; color: #6b7280; margin-bottom: 5px; }"));
    main_content_layout->addWidget(m_breadcrumb);

    m_cards_grid = new CardsGridWidget(this);
    // Mode first, then permissions; rafraichir_parametres repeats the two calls in the same order.
    m_cards_grid->update_by_mode(m_mode_affichage);
    m_cards_grid->update_permissions(m_gestionnaire);
    main_content_layout->addWidget(m_cards_grid);

    content_layout->addWidget(main_content);
    main_layout->addWidget(content_widget);

    // A child of the window that is put in no layout, so the layouts neither place nor size it.
    m_toast = new ToastNotification(this);

    setup_shortcuts();
    setup_notifications();
    suivre_comptabilite();
}

QString MainWindow::texte_rattrapage(int pourcent)
{
    return QStringLiteral("Rattrapage des écritures : %1 %").arg(pourcent);
}

void MainWindow::suivre_comptabilite()
{
    // With no books service, or books already loaded, the method returns before statusBar(), which
    // would create the bar on its first call.
    ComptabiliteIntegration* livres = ComptabiliteIntegration::instance();
    if (!livres || livres->est_charge())
        return;
    statusBar()->showMessage(ComptabiliteIntegration::MESSAGE_CHARGEMENT);
    // Passing the window as context object ends the connection when the window is destroyed, so
    // the lambda never runs on a dead `this`.
    connect(livres, &ComptabiliteIntegration::progression_rattrapage, this,
            [this](int pourcent) { statusBar()->showMessage(texte_rattrapage(pourcent)); });
    // This message clears itself after 8000 ms, whereas the loading and progress messages have no
    // timeout and stay until replaced.
    connect(livres, &ComptabiliteIntegration::chargement_termine, this,
            [this] { statusBar()->showMessage(TEXTE_COMPTABILITE_PRETE, 8000); });
}

MainWindow::~MainWindow()
{
    // A window destroyed without being closed must not leave the checker
    // announcing to a window that no longer exists.
    arreter_notifications();
}

QString MainWindow::titre_fenetre(const QString& nom, const QString& role)
{
    // Both values go through a single arg() call, which fills the markers in one pass: a user name
    // containing "%2" is not filled with the role, as it would be with chained calls.
    return QStringLiteral("PelvorPOS 360 - %1 (%2)").arg(isole(nom), role);
}

QString MainWindow::nom_mode(const QString& mode)
{
    // Any value other than MODE_EXPERT counts as standard, which agrees with the gate in
    // show_dialog.
    return mode == ModeController::MODE_EXPERT ? QStringLiteral("Mode Expert") : QStringLiteral("Mode Standard");
}

QString MainWindow::texte_fil_ariane(const QString& role, const QString& mode)
{
    return QStringLiteral("🏠 Accueil / Tableau de bord / ") + capitaliser(role) + QStringLiteral(" / ") + nom_mode(mode);
}

void MainWindow::show_toast(const QString& message)
{
    m_toast->show_toast(message);
}

void MainWindow::module_bientot_disponible()
{
    boite::information(this, QStringLiteral("Info"), QStringLiteral("Module bientôt disponible"));
}

void MainWindow::show_parametres()
{
    // The settings hold the user accounts and the restore of the database:
    // only a role with the settings page opens them.
    if (!m_gestionnaire.peut_acceder(QStringLiteral("parametres"))) {
        main_window::refuser_acces(this);
        return;
    }
    // value() returns a temporary whose life the const reference extends to the end of the method.
    // An empty factory tests false below and is never called.
    const auto& fabrique = main_window::fabriques_modules().value(QStringLiteral("parametres"));
    if (!fabrique) {
        module_bientot_disponible();
        return;
    }
    try {
        // Wrapped in a catch-all because this is a slot, and Qt does not support exceptions that
        // travel out of a slot through its event loop.
        executer_dialogue(fabrique, *this, "la fenêtre des paramètres n'est pas un dialogue");
    } catch (...) {
        boite::warning(this, QStringLiteral("Erreur"),
                             QStringLiteral("Impossible d'ouvrir les paramètres: ") + texte_erreur(std::current_exception()));
    }
}

void MainWindow::rafraichir_parametres()
{
    // Reread first, since the cards, the console line and the breadcrumb below all use the copy.
    // Until this runs, a mode changed elsewhere has no effect on this window's gates.
    m_mode_affichage = m_mode_controller.get_mode();
    m_cards_grid->update_by_mode(m_mode_affichage);
    m_cards_grid->update_permissions(m_gestionnaire);
    console(QStringLiteral("🔄 Mode changé vers: ") + m_mode_affichage);
    m_breadcrumb->setText(texte_fil_ariane(m_role_utilisateur, m_mode_affichage));
}

void MainWindow::show_about()
{
    AboutDialog dialog(this);
    dialog.exec();
}

void MainWindow::deconnexion()
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Déconnexion"),
                    QStringLiteral("Voulez-vous vraiment vous déconnecter ?"), QMessageBox::NoButton, this);
    QPushButton* oui = box.addButton(QStringLiteral("Oui"), QMessageBox::YesRole);
    QPushButton* non = box.addButton(QStringLiteral("Non"), QMessageBox::NoRole);
    // Enter on the untouched box therefore keeps the session.
    box.setDefaultButton(non);
    // Escape and the box's own close button count as "Non".
    box.setEscapeButton(non);
    box.exec();
    if (box.clickedButton() != oui)
        return;
    // Goes through closeEvent, which stops the alert checker.
    close();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // exchange() returns the old flag while setting it: the first show gets false and goes on,
    // later shows get true and return, so the preparation is scheduled once per window.
    if (std::exchange(m_preparation_lancee, true))
        return;
    // After the turns of the window's first paint.
    apres_les_tours(this, 4, [this] {
        // The same mode and role conditions as in show_dialog, so the bar is not prepared for a
        // user who could not open the accounts. They are evaluated when the delayed call runs, not
        // when it is scheduled.
        if (m_mode_affichage == ModeController::MODE_EXPERT
            && m_gestionnaire.peut_acceder(main_window::page_pour(QStringLiteral("compta"))))
            ComptaDialog::preparer_la_barre(this, &m_gestionnaire);
    });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The destructor calls this again, but the flag makes the second call return at once.
    arreter_notifications();
    QMainWindow::closeEvent(event);
}

// ---- modules -------------------------------------------------------------------

void MainWindow::setup_shortcuts()
{
    static const QList<QPair<Qt::Key, QString>> raccourcis = {
        {Qt::Key_F2, QStringLiteral("vente")},
        {Qt::Key_F3, QStringLiteral("client")},
        {Qt::Key_F4, QStringLiteral("stock")},
        {Qt::Key_F5, QStringLiteral("compta")},
    };
    for (const auto& [key, type] : raccourcis) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        // A named copy, because C++17 does not let a lambda capture a structured binding. The
        // lambda then keeps its own string.
        const QString dialog_type = type;
        connect(shortcut, &QShortcut::activated, this, [this, dialog_type] { show_dialog(dialog_type); });
    }
}

void MainWindow::show_dialog(const QString& dialog_type)
{
    // The mode is tested before the role: "depense" in standard mode shows the expert-mode text
    // even to a role without the expenses page.
    if ((dialog_type == QLatin1String("compta") || dialog_type == QLatin1String("depense"))
        && m_mode_affichage != ModeController::MODE_EXPERT) {
        boite::warning(this, QStringLiteral("Mode limité"), texte_mode_expert_requis(dialog_type));
        return;
    }
    if (!m_gestionnaire.peut_acceder(main_window::page_pour(dialog_type))) {
        main_window::refuser_acces(this);
        return;
    }
    // Reached by a type that is no module but whose name is a page the role may open: "parametres"
    // maps to itself, passes the role check if granted, then stops here.
    if (!main_window::est_module_connu(dialog_type)) {
        boite::information(this, QStringLiteral("Info"), QStringLiteral("Module en construction"));
        return;
    }
    const auto fabrique = main_window::fabriques_modules().value(dialog_type);
    if (!fabrique) {
        module_bientot_disponible();
        return;
    }
    try {
        // The sales screen is embedded in a dialog built here, so it skips executer_dialogue and
        // its requirement that the screen be a QDialog.
        if (dialog_type == QLatin1String("vente")) {
            ouvrir_ventes();
            return;
        }
        executer_dialogue(fabrique, *this, "l'écran du module n'est pas un dialogue");
    } catch (...) {
        boite::critical(this, QStringLiteral("Erreur"),
                              QStringLiteral("Erreur: ") + texte_erreur(std::current_exception()));
    }
}

void MainWindow::ouvrir_ventes()
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("🛒 Interface de Vente - Vendeur"));
    dialog.setModal(true);
    dialog.resize(1200, 700);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // Looks the factory up again without testing it, relying on show_dialog having done so. The
    // throw below also needs that method's try block to become a message box.
    std::unique_ptr<QWidget> ecran = main_window::fabriques_modules().value(QStringLiteral("vente"))(*this);
    if (!ecran)
        throw std::runtime_error("l'écran de vente n'a pas pu être créé");
    // The layout is installed on the dialog, so addWidget makes the screen its child; release()
    // hands over ownership and the dialog deletes the screen on return.
    layout->addWidget(ecran.release());
    dialog.exec();
}

void MainWindow::on_vente_validee(qint64 numero, QWidget* fenetre)
{
    const QString message = QStringLiteral("Vente #%1 validée").arg(numero);
    // The counter's dialog covers this window: a toast here would show
    // only where it hangs out below the dialog.
    if (fenetre && fenetre != this)
        ToastNotification::de(fenetre)->show_toast(message);
    else
        show_toast(message);
}

// ---- notifications ---------------------------------------------------------

void MainWindow::setup_notifications()
{
    // Queued: the checker emits from its own thread, and a pop-up is never
    // built inside an emitter's call.
    NotificationSignals& signaux = notification_signals();
    connect(&signaux, &NotificationSignals::show_popup, this, &MainWindow::on_show_popup, Qt::QueuedConnection);
    connect(&signaux, &NotificationSignals::refresh_notifications, this, &MainWindow::on_refresh_notifications,
            Qt::QueuedConnection);
    // Queued delivery copies the arguments into an event, so Alerte must stay copyable and known
    // to Qt's meta-type system.
    connect(&signaux, &NotificationSignals::nouvelle_alerte, this, &MainWindow::on_nouvelle_alerte,
            Qt::QueuedConnection);
    // Started after the three connections, so that no announcement is emitted before this window
    // listens.
    main_window::notifications::demarrer_verification(30);
    m_verification_active = true;
    console(QStringLiteral("🔔 Système de notifications initialisé"));
}

void MainWindow::arreter_notifications()
{
    if (!m_verification_active)
        return;
    // Cleared before the stop call, so a repeated call finds nothing left to stop.
    m_verification_active = false;
    main_window::notifications::arreter_verification();
}

void MainWindow::on_show_popup(const QString& message, const QString& severite)
{
    main_window::notifications::afficher_popup(this, message, severite);
}

void MainWindow::on_refresh_notifications()
{
    if (m_header)
        m_header->update_badge();
}

void MainWindow::on_nouvelle_alerte(const Alerte& alerte)
{
    // Only logs; the pop-up and the bell's count arrive through the two other signals.
    console(QStringLiteral("🔔 Nouvelle alerte: ") + alerte.message);
}

void MainWindow::show_notifications()
{
    const auto fabrique = main_window::fabriques_modules().value(QStringLiteral("notifications"));
    if (!fabrique) {
        module_bientot_disponible();
        return;
    }
    try {
        executer_dialogue(fabrique, *this, "le centre de notifications n'est pas un dialogue");
    } catch (...) {
        // A failure here goes to the console, not to a message box as for the other screens.
        console(QStringLiteral("Erreur ouverture notifications: ") + texte_erreur(std::current_exception()));
    }
}
