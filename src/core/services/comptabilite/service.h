#pragma once
// The accounting service of the screens' tabs, one per process through its
// singleton base, over the books of the automatic posting service.
#include "comptabilite_pelvor/etats/balance.h"
#include "comptabilite_pelvor/etats/bilan.h"
#include "comptabilite_pelvor/etats/compte_resultat.h"
#include "core/services/comptabilite/base.h"
#include "core/services/comptabilite/export.h"
#include "core/services/comptabilite_integration.h"

#include <memory>

namespace comptabilite {

class ComptabiliteService : public ComptabiliteBase<ComptabiliteService> {
public:
    std::shared_ptr<comptabilite_pelvor::syscohada::ChargeurPlanComptable> chargeur;
    ComptabiliteIntegration* integration = nullptr;
    comptabilite_pelvor::noyau::MoteurComptable* moteur = nullptr;
    std::unique_ptr<comptabilite_pelvor::etats::BalanceGenerator> balance_gen;
    std::unique_ptr<comptabilite_pelvor::etats::BilanGenerator> bilan_gen;
    std::unique_ptr<comptabilite_pelvor::etats::CompteResultatGenerator> cr_gen;
    std::unique_ptr<ExportManager> export_manager;

protected:
    friend class ComptabiliteBase<ComptabiliteService>;
    ComptabiliteService() = default;
    // Throws ErreurValeur "Comptabilité non disponible" without the posting
    // service; the flag then stays false.
    void initialiser() override;
};

} // namespace comptabilite
