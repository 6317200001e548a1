/*
 * Shows whether the books already have an opening entry and runs the assistant that creates or
 * replaces it. The constructor builds the page and then reads the store, which sets the status
 * line and the button's wording. A click on the button asks for confirmation if an opening stands,
 * then runs the assistant modally; the assistant's signal brings the entered data back for the
 * success message. The flag m_ouverture_en_place links these steps: bouton_reinitialiser raises it
 * and lancer_initialisation reads it.
 */
#include "ui/widgets/parametres/installation_widget.h"

#include "core/controllers/initialisation_controller.h"
#include "core/db/models/formats.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/logger_service.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/initialisation/initialisation_wizard.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <spdlog/logger.h>

namespace {

const char* const STYLE_SUCCES = "QWidget { color: #166534; font-weight: bold; font-size: 13px; }";
const char* const STYLE_ALERTE = "QWidget { color: #854d0e; font-weight: bold; font-size: 13px; }";

// Looked up by name at each use, so no logger is needed while the file's static data is being set
// up.
std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("ui.widgets.parametres.installation_widget"));
}

} // namespace

InstallationWidget::InstallationWidget(QWidget* parent)
    : QWidget(parent)
{
    // The order matters: the status check writes to status_label and may change btn_init, both
    // created by setup_ui.
    setup_ui();
    check_installation_status();
}

void InstallationWidget::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);

    auto* titre = new QLabel(QStringLiteral("🚀 Initialisation du système"), this);
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 18px; font-weight: bold; color: %1; }").arg(theme::PELVOR_BLUE));
    layout->addWidget(titre);

    auto* carte = new QFrame(this);
    carte->setObjectName(QStringLiteral("carteInstallation"));
    // The rule names the object because QLabel derives from QFrame: a plain QFrame rule would also
    // draw the border and background around each label inside the card. The object name and the
    // selector must stay the same text, and the same holds for cadreStatut below.
    carte->setStyleSheet(QStringLiteral("QFrame#carteInstallation { background: white; border-radius: 12px; "
                                        "border: 1px solid #e2e8f0; }"));
    auto* carte_layout = new QVBoxLayout(carte);
    carte_layout->setContentsMargins(20, 20, 20, 20);
    carte_layout->setSpacing(15);

    auto* cadre_statut = new QFrame(carte);
    cadre_statut->setObjectName(QStringLiteral("cadreStatut"));
    cadre_statut->setStyleSheet(QStringLiteral("QFrame#cadreStatut { background: #f0fdf4; border-radius: 8px; "
                                               "border: 1px solid #bbf7d0; }"));
    auto* statut_layout = new QHBoxLayout(cadre_statut);
    statut_layout->setContentsMargins(15, 10, 15, 10);
    auto* icone_statut = new QLabel(cadre_statut);
    icone_statut->setPixmap(theme::icone(QStringLiteral("fa5s.check-circle"), QStringLiteral("#22c55e")).pixmap(24, 24));
    // A starting text only; check_installation_status replaces it once it has been able to read
    // the store.
    status_label = new QLabel(QStringLiteral("Système prêt à être initialisé"), cadre_statut);
    status_label->setStyleSheet(QString::fromLatin1(STYLE_SUCCES));
    statut_layout->addWidget(icone_statut);
    statut_layout->addWidget(status_label);
    statut_layout->addStretch();
    carte_layout->addWidget(cadre_statut);

    btn_init = new QPushButton(QStringLiteral(" LANCER L'INITIALISATION"), carte);
    btn_init->setIcon(theme::icone(QStringLiteral("fa5s.play"), QStringLiteral("white")));
    btn_init->setFixedHeight(50);
    btn_init->setCursor(Qt::PointingHandCursor);
    btn_init->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px; "
                                           "font-size: 14px; font-weight: bold; } "
                                           "QPushButton:hover { background: #004080; }")
                                .arg(theme::PELVOR_BLUE));
    connect(btn_init, &QPushButton::clicked, this, &InstallationWidget::lancer_initialisation);
    carte_layout->addWidget(btn_init);

    auto* infos = new QGroupBox(QStringLiteral("📋 À propos de l'initialisation"), carte);
    infos->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; font-size: 13px; border: 1px solid #e2e8f0; "
                                        "border-radius: 8px; margin-top: 10px; padding-top: 10px; } "
                                        "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 5px 0 5px; }"));
    auto* infos_layout = new QVBoxLayout(infos);
    infos_layout->setSpacing(8);
    // The texts are narrow strings holding UTF-8, so they go through QString::fromUtf8 below;
    // reading them as Latin-1 would garble the accents and emoji.
    const std::pair<const char*, const char*> lignes[] = {
        {"📅", "Définir la date de début de l'exercice comptable"},
        {"💰", "Saisir les soldes initiaux (caisse, banque, capital, etc.)"},
        {"📊", "Créer l'écriture d'ouverture automatiquement"},
        {"✅", "Démarrer la comptabilité proprement"},
    };
    for (const auto& [emoji, texte] : lignes) {
        auto* rangee = new QHBoxLayout();
        auto* e = new QLabel(QString::fromUtf8(emoji), infos);
        e->setStyleSheet(QStringLiteral("QWidget { font-size: 16px; border: none; }"));
        auto* t = new QLabel(QString::fromUtf8(texte), infos);
        // The weight is set back to normal and the border removed because the group box's own
        // style sheet is bold and applies around these labels.
        t->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 12px; font-weight: normal; border: none; }")
                             .arg(theme::TEXT_SECONDARY));
        rangee->addWidget(e);
        rangee->addWidget(t);
        rangee->addStretch();
        infos_layout->addLayout(rangee);
    }
    carte_layout->addWidget(infos);

    progress_bar = new QProgressBar(carte);
    progress_bar->setStyleSheet(QStringLiteral("QProgressBar { border: none; border-radius: 4px; background: #e2e8f0; "
                                               "height: 8px; text-align: center; } "
                                               "QProgressBar::chunk { background: %1; border-radius: 4px; }")
                                    .arg(theme::PELVOR_GREEN));
    // Kept out of sight until lancer_initialisation shows it.
    progress_bar->hide();
    carte_layout->addWidget(progress_bar);

    layout->addWidget(carte);
    layout->addStretch();
}

// Wording and flag change together, so a button that says RÉINITIALISER is one that asks before it
// runs. Nothing in this class lowers the flag again. Calling it a second time changes nothing,
// which matters as both the status check and a finished set-up call it.
void InstallationWidget::bouton_reinitialiser()
{
    m_ouverture_en_place = true;
    btn_init->setText(QStringLiteral(" RÉINITIALISER"));
    btn_init->setIcon(theme::icone(QStringLiteral("fa5s.sync-alt"), QStringLiteral("white")));
}

// When no opening is found only the label changes: the button keeps its first wording and the flag
// stays false, so a click opens the assistant without a question.
void InstallationWidget::check_installation_status()
{
    try {
        // A null instance is turned into an exception so that books which are not started and a
        // store that fails to read take the same way out, and livres is never dereferenced while
        // null.
        ComptabiliteIntegration* livres = ComptabiliteIntegration::instance();
        if (!livres)
            throw std::runtime_error("la comptabilité n'est pas démarrée");
        // An opening stands when an "OUV-" piece has no reversal; a sale's
        // entry alone is no set-up.
        if (InitialisationController::ouverture_en_place(livres->stockage())) {
            status_label->setText(QStringLiteral("✅ Comptabilité déjà initialisée"));
            status_label->setStyleSheet(QString::fromLatin1(STYLE_SUCCES));
            bouton_reinitialiser();
        } else {
            status_label->setText(QStringLiteral("⚠️ Aucune initialisation détectée"));
            status_label->setStyleSheet(QString::fromLatin1(STYLE_ALERTE));
        }
    } catch (const std::exception& e) {
        // Logged without a box and not passed on: the constructor calls this method, and an
        // exception leaving it would stop the page from being built.
        journal()->error("Erreur vérification statut: {}", e.what());
    }
}

// Control runs from the confirmation to the modal assistant, and on success through
// on_initialisation_terminee, which finishes the progress bar.
void InstallationWidget::lancer_initialisation()
{
    // Setting the books up again replaces the standing opening: asked first.
    if (m_ouverture_en_place &&
        boite::question(this, QStringLiteral("Réinitialiser"),
                              QStringLiteral("Réinitialiser la comptabilité ?\nL'écriture d'ouverture actuelle sera "
                                             "annulée et remplacée par la nouvelle."),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    try {
        // Declared before the assistant, which holds its address: locals are destroyed in reverse
        // order, so the controller outlives the assistant on the normal path and when an exception
        // unwinds.
        InitialisationController controleur;
        InitialisationWizard assistant(&controleur, window());
        // Connected before exec(), which returns only once the assistant is closed; a later
        // connection would miss the signal. Sender and page live in the same thread, so the slot
        // runs directly and the data reference is valid throughout the call.
        connect(&assistant, &InitialisationWizard::initialisation_terminee, this,
                &InstallationWidget::on_initialisation_terminee);
        // A finished run leaves the bar at 100, so it is put back to 0 before being shown again.
        progress_bar->setValue(0);
        progress_bar->show();
        // Only a run that was not accepted hides the bar here; after a success the timer in
        // on_initialisation_terminee does it.
        if (assistant.exec() != QDialog::Accepted)
            progress_bar->hide();
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"),
                              QStringLiteral("Erreur lors de l'initialisation:\n") + QString::fromUtf8(e.what()));
        // The exception may have come after show(), so the bar is hidden here as well; hiding a
        // hidden bar does no harm.
        progress_bar->hide();
    }
}

// Takes the assistant's data only to show it back: this slot writes nothing to the books.
void InstallationWidget::on_initialisation_terminee(const DonneesInitialisation& data)
{
    progress_bar->setValue(100);
    // The three values are given to one arg() call, which fills %1, %2 and %3 in a single pass, so
    // a value containing a percent sign and a digit could not be taken for a place marker.
    boite::information(this, QStringLiteral("Initialisation réussie"),
                             QStringLiteral("✅ Comptabilité initialisée avec succès !\n\n📅 Date de début: %1\n"
                                            "💰 Capital: %2 FCFA\n🏦 Caisse: %3 FCFA")
                                 .arg(data.date.toString(QStringLiteral("dd/MM/yyyy")),
                                      grouped_comma(double(data.soldes.capital)),
                                      grouped_comma(double(data.soldes.caisse))));
    status_label->setText(QStringLiteral("✅ Comptabilité initialisée avec succès"));
    status_label->setStyleSheet(QString::fromLatin1(STYLE_SUCCES));
    // From now on the page treats the opening as standing, so another click on the button asks
    // first, without the store being read again.
    bouton_reinitialiser();
    // Emitted after the label and button are up to date, so a listener that looks at the page sees
    // its final state.
    emit installation_complete();
    // Leaves the full bar visible for one second after the message is closed. The bar is the
    // timer's context object, so the call is dropped if the page is destroyed within that second.
    QTimer::singleShot(1000, progress_bar, &QProgressBar::hide);
}
