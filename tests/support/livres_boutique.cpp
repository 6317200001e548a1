/*
 * Wires an accounting integration to the current shop database and publishes it as the global
 * instance for the object's lifetime. The constructor loads the chart of accounts, builds the
 * integration on it, installs it, starts it and connects it to the signals, in that order.
 */
#include "support/livres_boutique.h"

#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "core/db/config.h"
#include "core/db/session.h"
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
    // The members are destroyed after this body, so the global pointer is cleared while the
    // integration still exists and never points to a destroyed one.
    ComptabiliteIntegration::definir_instance(nullptr);
}

int nombre_ecritures_ouverture()
{
    return session_scope([](Session& s) {
        QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*) FROM ecritures WHERE piece LIKE 'OUV-%' AND journal = 'OD'"));
        // COUNT gives one row even when nothing matches, so the result is 0 then.
        q.next();
        return q.value(0).toInt();
    });
}

} // namespace test_support
