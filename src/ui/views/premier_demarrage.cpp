/*
 * Decides whether to offer the accounting set-up and, on a yes, runs the assistant as a modal
 * dialog. Checks run in order, and the first that fails ends the call with false, before anything
 * is displayed.
 */
#include "ui/views/premier_demarrage.h"

#include "core/controllers/initialisation_controller.h"
#include "core/installation_manager.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/logger_service.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/initialisation/initialisation_wizard.h"

#include <QMessageBox>

#include <spdlog/logger.h>

namespace premier_demarrage {

bool proposer_initialisation(QWidget* fenetre, const QString& role, InstallationManager& manager)
{
    // Tested before the manager is called, so another user's login does not use up the one-time
    // offer.
    if (role != QStringLiteral("admin"))
        return false;
    if (manager.demarrer_processus_installation().action != QStringLiteral("assistant"))
        return false;
    ComptabiliteIntegration* livres = ComptabiliteIntegration::instance();
    if (!livres)
        return false;
    // When the status cannot be read, the error is logged and the question is not asked.
    try {
        if (InitialisationController::ouverture_en_place(livres->stockage()))
            return false;
    } catch (const std::exception& e) {
        get_logger(QStringLiteral("ui.views.premier_demarrage"))->error("Erreur vérification statut: {}", e.what());
        return false;
    }
    const auto reponse = boite::question(fenetre, QStringLiteral("Comptabilité"),
                                               QStringLiteral("Initialiser la comptabilité maintenant ?"),
                                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // A refusal also returns true, since the result tells that the question was asked, not what
    // was answered.
    if (reponse != QMessageBox::Yes)
        return true;
    try {
        InitialisationController controleur(livres);
        InitialisationWizard assistant(&controleur, fenetre);
        assistant.exec();
    } catch (const std::exception& e) {
        boite::critical(fenetre, QStringLiteral("Erreur"),
                              QStringLiteral("Erreur lors de l'initialisation:\n") + QString::fromUtf8(e.what()));
    }
    return true;
}

} // namespace premier_demarrage
