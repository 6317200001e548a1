#pragma once
// The accounting service of the screens' tabs, one per process through its
// singleton base, over the books of the automatic posting service.
#include "comptabilite_pelvor/etats/balance.h"
#include "comptabilite_pelvor/etats/bilan.h"
#include "comptabilite_pelvor/etats/compte_resultat.h"
#include "core/services/comptabilite/base.h"
#include "core/services/comptabilite/export.h"
#include "core/services/comptabilite_integration.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace comptabilite {

// One line posted on an account, as the general ledger lists it.
struct MouvementCompteResume {
    QString date;        // "dd/MM/yyyy"
    QDate date_ecriture; // the same date, for sorting
    QString journal;
    std::optional<QString> piece;
    QString libelle;     // the line's own label, else the entry's
    qint64 debit = 0;
    qint64 credit = 0;

    bool operator==(const MouvementCompteResume&) const = default;
};

class ComptabiliteService : public ComptabiliteBase<ComptabiliteService> {
public:
    std::shared_ptr<comptabilite_pelvor::syscohada::ChargeurPlanComptable> chargeur;
    ComptabiliteIntegration* integration = nullptr;
    comptabilite_pelvor::noyau::MoteurComptable* moteur = nullptr;
    std::unique_ptr<comptabilite_pelvor::etats::BalanceGenerator> balance_gen;
    std::unique_ptr<comptabilite_pelvor::etats::BilanGenerator> bilan_gen;
    std::unique_ptr<comptabilite_pelvor::etats::CompteResultatGenerator> cr_gen;
    std::unique_ptr<ExportManager> export_manager;

    // ---- The ledger tabs' queries -------------------------------------
    // Both bounds are included; a start after the end gives an empty list.
    // The days before the loaded books are read from the store, so an
    // earlier month lists exactly what the whole book holds. Errors of the
    // engine or the store reach the caller.

    // Every line of the entries of the period (no bound when none is given),
    // oldest entry first (one date in the books' order), each entry's lines
    // in their order; only journal `journal` when given and not empty.
    std::vector<comptabilite_pelvor::noyau::LigneJournal>
    get_journal(const std::optional<QDate>& date_debut = std::nullopt,
                const std::optional<QDate>& date_fin = std::nullopt,
                const std::optional<QString>& journal = std::nullopt);
    // The lines posted on exactly `code_compte` (no sub-account), from
    // `date_debut` (none: 1 January of this year) to `date_fin` (none: today),
    // oldest first. An unknown code gives an empty list.
    std::vector<MouvementCompteResume>
    get_grand_livre_mouvements(const QString& code_compte, const std::optional<QDate>& date_debut = std::nullopt,
                               const std::optional<QDate>& date_fin = std::nullopt);

protected:
    friend class ComptabiliteBase<ComptabiliteService>;
    ComptabiliteService() = default;
    // Throws ErreurValeur "Comptabilité non disponible" without the posting
    // service; the flag then stays false.
    void initialiser() override;
};

} // namespace comptabilite
