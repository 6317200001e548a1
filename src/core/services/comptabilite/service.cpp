#include "core/services/comptabilite/service.h"

#include "comptabilite_pelvor/utils/erreurs.h"
#include "core/services/logger_service.h"

#include <spdlog/spdlog.h>

namespace comptabilite {

void ComptabiliteService::initialiser()
{
    if (_initialized)
        return;
    auto journal = get_logger(QStringLiteral("core.services.comptabilite.service"));
    journal->info("🔧 ComptabiliteService initialisation...");
    ComptabiliteIntegration* source = ComptabiliteIntegration::instance();
    if (!source)
        throw comptabilite_pelvor::ErreurValeur(QStringLiteral("Comptabilité non disponible"));
    integration = source;
    chargeur = source->chargeur();
    moteur = &source->moteur();
    balance_gen = std::make_unique<comptabilite_pelvor::etats::BalanceGenerator>(*moteur);
    bilan_gen = std::make_unique<comptabilite_pelvor::etats::BilanGenerator>(*moteur);
    cr_gen = std::make_unique<comptabilite_pelvor::etats::CompteResultatGenerator>(*moteur);
    export_manager = std::make_unique<ExportManager>(*moteur);
    _initialized = true;
    journal->info("✅ Service comptable initialisé");
}

} // namespace comptabilite
