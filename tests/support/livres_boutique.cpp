#include "support/livres_boutique.h"

#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "core/db/config.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"

namespace test_support {

LivresBoutique::LivresBoutique() : LivresBoutique(ComptabiliteIntegration::Options{}) {}

LivresBoutique::LivresBoutique(const ComptabiliteIntegration::Options& options)
{
    auto chargeur = std::make_shared<comptabilite_pelvor::syscohada::ChargeurPlanComptable>();
    chargeur->charger();
    m_integration = std::make_unique<ComptabiliteIntegration>(
        std::make_shared<comptabilite_pelvor::stockage::StockageSQLAlchemy>(get_db_path()), chargeur, options);
    ComptabiliteIntegration::definir_instance(m_integration.get());
    m_integration->demarrer(true);
    m_integration->connecter_signaux(global_signals());
}

LivresBoutique::~LivresBoutique()
{
    ComptabiliteIntegration::definir_instance(nullptr);
}

} // namespace test_support
