#pragma once
// The accounting facade of the screens' tabs, one per process through its
// singleton base. It owns no books: the chart, the store, the current year
// and the engine are those of the automatic posting service
// (ComptabiliteIntegration), so every tab sees the last sale at once. Its
// entry lists, balances, statistics and postings go through the older
// accounting service (::ComptabiliteService), which reads the store for a
// period before the loaded books; its statements are the generators of this
// package over the same engine (or over an engine built from the store for
// an earlier period).
//
// Errors: the set-up throws ErreurValeur "Comptabilité non disponible"
// without a posting service (the next get_instance tries again); the queries
// let engine and store errors reach the calling screen; enregistrer_ecriture
// and the exports answer false (the reason in derniere_erreur() or the log).
#include "comptabilite_pelvor/noyau/moteur.h"
#include "comptabilite_pelvor/stockage/base.h"
#include "core/services/comptabilite/base.h"
#include "core/services/comptabilite/export.h"
#include "core/services/comptabilite/generators.h"
#include "core/services/comptabilite/lectures.h"
#include "core/services/comptabilite/travaux_export.h"
#include "core/services/comptabilite_service.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class ComptabiliteIntegration;
struct LigneCompteRecherche;

namespace comptabilite {

class ComptabiliteService : public ComptabiliteBase<ComptabiliteService> {
public:
    using Ecriture = comptabilite_pelvor::modeles::Ecriture;
    using MoteurComptable = comptabilite_pelvor::noyau::MoteurComptable;

    std::shared_ptr<comptabilite_pelvor::syscohada::ChargeurPlanComptable> chargeur;
    std::vector<comptabilite_pelvor::modeles::CompteRef> plan;   // the chart's accounts, in its order
    comptabilite_pelvor::stockage::StockageInterface* stockage = nullptr;
    comptabilite_pelvor::modeles::ExerciceRef exercice;
    MoteurComptable* moteur = nullptr;
    std::unique_ptr<BalanceGenerator> balance_gen;
    std::unique_ptr<BilanGenerator> bilan_gen;
    std::unique_ptr<CompteResultatGenerator> cr_gen;
    std::unique_ptr<ExportManager> export_manager;

    // Stored, then in the books; false when refused or not stored (nothing
    // changed then), the French reason in derniere_erreur().
    bool enregistrer_ecriture(const Ecriture& ecriture);
    QString derniere_erreur() const;

    // Newest first; an empty journal is no filter.
    std::vector<LigneEcritureResume> get_ecritures(const std::optional<QDate>& date_debut = std::nullopt,
                                                   const std::optional<QDate>& date_fin = std::nullopt,
                                                   const std::optional<QString>& journal = std::nullopt);
    // The nature-signed balance of exactly that code; ErreurCompteInexistant
    // for a code the chart lacks.
    qint64 get_solde_compte(const QString& code);
    std::vector<comptabilite_pelvor::noyau::LigneBalance> get_balance();
    Bilan get_bilan(const std::optional<QDate>& date_bilan = std::nullopt);
    CompteResultat get_compte_resultat(const QDate& date_debut, const QDate& date_fin);
    comptabilite_pelvor::noyau::GrandLivre get_grand_livre(const QString& code_compte,
                                                           const std::optional<QDate>& date_debut = std::nullopt,
                                                           const std::optional<QDate>& date_fin = std::nullopt);
    StatistiquesComptables get_statistiques();
    // Code or label containing the text, case aside; chart order.
    std::vector<LigneCompteRecherche> rechercher_comptes(const QString& texte) const;

    bool exporter_excel(const QString& fichier);
    bool exporter_pdf(const QString& fichier, const std::optional<QDate>& date_bilan = std::nullopt);
    bool exporter_banana(const QString& fichier);
    // The income statement of the period as a PDF (the statement page's export).
    bool exporter_compte_resultat_pdf(const QString& fichier, const QDate& date_debut, const QDate& date_fin);
    // The same exports as jobs for the export runner (the pages' exports):
    // built over the process's books; "Comptabilité non disponible" without
    // them.
    TravauxExport travaux_export() const;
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
    void initialiser() override;

public:
    // The books every query reads; null (tests) makes every query throw.
    ComptabiliteIntegration* integration = nullptr;

private:
    // The older service over the same books: entry lists, balances, postings.
    ::ComptabiliteService& livres() const;
};

} // namespace comptabilite
