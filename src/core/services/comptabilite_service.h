#pragma once
// The accounting facade of the screens: one per process, over the books of
// the automatic posting service (ComptabiliteIntegration), so every screen
// sees the last sale. It records one entry at a time and answers the
// queries and statements; a period before the loaded books is read from the
// store into an engine of its own.
#include "comptabilite_pelvor/etats/balance.h"
#include "comptabilite_pelvor/etats/bilan.h"
#include "comptabilite_pelvor/etats/compte_resultat.h"
#include "comptabilite_pelvor/etats/grand_livre.h"
#include "comptabilite_pelvor/services/cloture_service.h"
#include "comptabilite_pelvor/services/saisie_service.h"
#include "comptabilite_pelvor/stockage/base.h"
#include "core/services/comptabilite_integration.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// One row of the entry lists, most recent first.
struct LigneEcritureResume {
    QString id;
    QString date;        // "dd/MM/yyyy"
    QDate date_ecriture; // the same date, for sorting and filters
    QString libelle;
    QString journal;
    std::optional<QString> piece;
    double total_debit = 0.0;
    double total_credit = 0.0;

    bool operator==(const LigneEcritureResume&) const = default;
};

// The store's counts (in the database now) beside the engine's (in memory).
struct StatistiquesComptables {
    comptabilite_pelvor::stockage::StatistiquesStockage stockage;
    comptabilite_pelvor::noyau::StatistiquesMoteur moteur;
    qint64 plan_comptable = 0;
};

// The entries of the period (no bound when none is given), newest first,
// only journal `journal` when given and not empty: from `livres` when they
// hold the period, else all from `stockage`. Any thread, given books it may
// read there.
std::vector<LigneEcritureResume> ecritures_de_periode(const comptabilite_pelvor::noyau::MoteurComptable& livres,
                                                      comptabilite_pelvor::stockage::StockageInterface& stockage,
                                                      const std::optional<QDate>& date_debut,
                                                      const std::optional<QDate>& date_fin,
                                                      const std::optional<QString>& journal);

class ComptabiliteService {
public:
    using Ecriture = comptabilite_pelvor::modeles::Ecriture;
    using Exercice = comptabilite_pelvor::modeles::Exercice;
    using ExerciceRef = comptabilite_pelvor::modeles::ExerciceRef;
    using MoteurComptable = comptabilite_pelvor::noyau::MoteurComptable;
    using ChargeurPlanComptable = comptabilite_pelvor::syscohada::ChargeurPlanComptable;

    // The process's facade, over ComptabiliteIntegration::instance(); throws
    // ErreurValeur "Comptabilité non disponible" when there is none.
    static ComptabiliteService& get_instance();

    explicit ComptabiliteService(ComptabiliteIntegration& integration);

    ComptabiliteIntegration& integration() { return m_integration; }
    std::shared_ptr<ChargeurPlanComptable> chargeur() const { return m_integration.chargeur(); }
    // The books (waits for the start-up's loading).
    MoteurComptable& moteur() { return m_integration.moteur(); }
    // The year the screens work in: the engine's, or the one last created.
    ExerciceRef exercice() const;
    void definir_exercice(ExerciceRef exercice) { m_exercice = std::move(exercice); }
    comptabilite_pelvor::services::ServiceSaisie saisie() { return comptabilite_pelvor::services::ServiceSaisie(moteur()); }
    comptabilite_pelvor::services::ServiceCloture cloture() { return comptabilite_pelvor::services::ServiceCloture(moteur()); }

    // Stored, then in the books; false (and a log line) when refused or unsaved.
    bool enregistrer_ecriture(const Ecriture& ecriture);
    // The message of the last refusal of enregistrer_ecriture.
    const QString& derniere_erreur() const { return m_derniere_erreur; }

    std::vector<LigneEcritureResume> get_ecritures(const std::optional<QDate>& date_debut = std::nullopt,
                                                   const std::optional<QDate>& date_fin = std::nullopt,
                                                   const std::optional<QString>& journal = std::nullopt);
    // The `limit` latest entries; the store is read only when the loaded
    // books hold fewer.
    std::vector<LigneEcritureResume> get_dernieres_ecritures(int limit = 50);
    qint64 get_solde_compte(const QString& code);
    std::vector<comptabilite_pelvor::etats::LigneBalanceGenerale> get_balance();
    comptabilite_pelvor::etats::Bilan get_bilan(const std::optional<QDate>& date_bilan = std::nullopt);
    comptabilite_pelvor::etats::CompteResultat get_compte_resultat(const QDate& date_debut, const QDate& date_fin);
    comptabilite_pelvor::etats::GrandLivreCompte get_grand_livre(const QString& code_compte,
                                                                 const std::optional<QDate>& date_debut = std::nullopt,
                                                                 const std::optional<QDate>& date_fin = std::nullopt);
    StatistiquesComptables get_statistiques();

    // The exports, written before they return (a copy of the books, or the
    // store for a period before them); each logs its ✅ or ❌ line. The
    // workbook covers the period asked, else the engine's fiscal year.
    bool exporter_excel(const QString& fichier, const std::optional<QDate>& date_debut = std::nullopt,
                        const std::optional<QDate>& date_fin = std::nullopt, bool inclure_soldes_nuls = false);
    bool exporter_pdf(const QString& fichier, const std::optional<QDate>& date_bilan = std::nullopt);
    bool exporter_banana(const QString& fichier);

private:
    ComptabiliteIntegration& m_integration;
    ExerciceRef m_exercice;
    QString m_derniere_erreur;
};

