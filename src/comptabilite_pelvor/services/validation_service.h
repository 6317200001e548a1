#pragma once
// Service de validation des règles comptables: checks accounts, entries and the
// recorded ledger against the chart, and gathers the ledger checks in a report.
// It only reads; faults come back as French texts or a false answer.

#include "comptabilite_pelvor/noyau/moteur.h"
#include "comptabilite_pelvor/syscohada/validateur.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace comptabilite_pelvor::services {

using modeles::Ecriture;
using modeles::Exercice;
using modeles::LigneEcriture;
using modeles::Tiers;
using noyau::MoteurComptable;
using syscohada::ValidateurSYSCOHADA;

struct AnomaliesRapport {
    QStringList balance;
    QStringList caisses;
    QStringList comptes_inexistants;     // codes, sorted
    QStringList comptes_non_imputables;  // codes, sorted
};

struct RapportValidation {
    QString date_generation;  // yyyy-MM-dd
    std::optional<QString> exercice_courant;
    qint64 total_ecritures = 0;
    qint64 total_lignes = 0;
    AnomaliesRapport anomalies;
};

class ServiceValidation {
public:
    explicit ServiceValidation(const MoteurComptable &moteur);

    const MoteurComptable &moteur;
    ValidateurSYSCOHADA validateur;  // its own, over the engine's chart

    bool valider_compte_tiers(const Tiers &tiers) const;  // the validator's ErreurCompteInexistant passes
    bool valider_compte_existe(const QString &code_compte) const;
    bool valider_compte_mouvement(const QString &code_compte) const;
    QStringList valider_ecriture(const Ecriture &ecriture) const;
    QStringList _valider_ligne_ecriture(const LigneEcriture &ligne) const;
    bool valider_exercice_ouvert(const Exercice &exercice) const { return !exercice.cloture; }
    bool valider_date_exercice(const QDate &date_ecriture, const Exercice &exercice) const {
        return exercice.contient_date(date_ecriture);
    }
    QStringList valider_sequence_exercices(const std::vector<Exercice> &exercices) const;
    QStringList valider_balance_avant_cloture() const;
    // Espèces and Banque as the treasury table groups them (571 + 5711; 581 + 52...),
    // up to `date_fin` (today by default).
    QStringList verifier_caisses(const std::optional<QDate> &date_fin = std::nullopt) const;
    QStringList verifier_tva(const QDate &date_debut, const QDate &date_fin) const;
    qint64 _calculer_mouvement_compte(const QString &code_compte, const QDate &date_debut,
                                      const QDate &date_fin,
                                      const QString &sens = QStringLiteral("debit")) const;
    qint64 _calculer_solde_compte(const QString &code_compte, const QDate &date_fin) const;
    // No anomaly of third-party accounts is defined: always empty.
    QStringList verifier_ecriture_tiers(const Ecriture &ecriture) const;
    QStringList verifier_ecriture_tva(const Ecriture &ecriture) const;
    // The four ledger checks from one pass over the lines; carried totals of
    // earlier years count as the lines they stand for.
    RapportValidation generer_rapport_validation() const;
    QStringList _verifier_comptes_inexistants() const;
    QStringList _verifier_comptes_non_imputables() const;
    void afficher_rapport() const;

    static QString texte_rapport(const RapportValidation &rapport);

private:
    struct Agregat;
    Agregat agreger(const QDate &date_fin) const;
    QStringList anomalies_balance(const Agregat &a) const;
    QStringList anomalies_caisses(const Agregat &a) const;
    QStringList comptes_inexistants(const Agregat &a) const;
    QStringList comptes_non_imputables(const Agregat &a) const;
};

}  // namespace comptabilite_pelvor::services
