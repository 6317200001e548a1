#pragma once
// Générateurs d'états comptables: the records behind the accounting window's
// trial balance, balance sheet and income statement tabs. The figures are the
// accounting library's statements (so the balance sheet balances for every
// balanced book: classes 1 to 5 with the year's result rows, and the income
// statement nets each account's movements of the period, signed by its
// nature); these classes give them the tabs' shape: rows by level, totals,
// the result's word. Nothing is kept between calls: every call reads the
// engine as it stands, so an entry recorded a moment before shows at once.
// Engine failures (a period the engine does not hold) reach the caller.
#include "comptabilite_pelvor/noyau/moteur.h"

#include <QDate>
#include <QString>
#include <algorithm>
#include <optional>
#include <vector>

namespace comptabilite {

struct LigneBilan {
    QString code;
    QString libelle;
    qint64 solde = 0;   // signed as the statement shows it
    int niveau = 1;
    bool operator==(const LigneBilan&) const = default;
};

struct CoteBilan {
    std::vector<LigneBilan> sections;   // level 1 rows first, then level 2, ...
    qint64 total = 0;
    bool operator==(const CoteBilan&) const = default;
};

struct TotauxBilan {
    qint64 total_actif = 0;
    qint64 total_passif = 0;
    qint64 difference = 0;   // total_actif - total_passif
    bool operator==(const TotauxBilan&) const = default;
};

struct Bilan {
    CoteBilan actif;
    CoteBilan passif;
    TotauxBilan totaux;
    QString date;   // YYYY-MM-DD
    bool operator==(const Bilan&) const = default;
};

struct LigneResultat {
    QString code;
    QString libelle;
    qint64 montant = 0;   // the period's movement, negative against the account's nature
    int niveau = 1;
    bool operator==(const LigneResultat&) const = default;
};

struct CoteResultat {
    std::vector<LigneResultat> sections;
    qint64 total = 0;
    bool operator==(const CoteResultat&) const = default;
};

struct SyntheseResultat {
    qint64 resultat = 0;   // produits - charges
    QString nature;        // "BENEFICE", "PERTE" or "EQUILIBRE"
    qint64 montant = 0;    // |resultat|
    bool operator==(const SyntheseResultat&) const = default;
};

struct PeriodeResultat {
    QString debut;   // YYYY-MM-DD
    QString fin;
    bool operator==(const PeriodeResultat&) const = default;
};

struct CompteResultat {
    CoteResultat produits;
    CoteResultat charges;
    SyntheseResultat resultat;
    PeriodeResultat periode;
    bool operator==(const CompteResultat&) const = default;
};

// A stable sort by level: all level-1 rows, then level 2, ..., each group in
// its input order ("101", "1", "10" gives "1", "10", "101").
template <class Ligne>
std::vector<Ligne> _organiser_par_niveau(std::vector<Ligne> comptes)
{
    std::stable_sort(comptes.begin(), comptes.end(),
                     [](const Ligne& a, const Ligne& b) { return a.niveau < b.niveau; });
    return comptes;
}

// "Génère la balance générale": the engine's trial balance, unchanged.
class BalanceGenerator {
public:
    explicit BalanceGenerator(const comptabilite_pelvor::noyau::MoteurComptable& moteur) : moteur(moteur) {}
    const comptabilite_pelvor::noyau::MoteurComptable& moteur;

    std::vector<comptabilite_pelvor::noyau::LigneBalance> generer(const std::optional<QDate>& date_fin = std::nullopt) const;
    comptabilite_pelvor::noyau::BalanceParClasse generer_par_classe(const std::optional<QDate>& date_fin = std::nullopt) const;
};

// "Génère le bilan comptable (Actif + Passif)": assets (fixed assets,
// stocks, debtor class 4 and 5 balances) against equity with the result rows
// and creditor class 4 and 5 balances, at a date (today when none).
class BilanGenerator {
public:
    explicit BilanGenerator(const comptabilite_pelvor::noyau::MoteurComptable& moteur) : moteur(moteur) {}
    const comptabilite_pelvor::noyau::MoteurComptable& moteur;

    Bilan generer(const std::optional<QDate>& date_bilan = std::nullopt) const;
};

// "Génère le compte de résultat (Produits - Charges)": the movements of the
// period, both days included; nothing dated before the start counts.
class CompteResultatGenerator {
public:
    explicit CompteResultatGenerator(const comptabilite_pelvor::noyau::MoteurComptable& moteur) : moteur(moteur) {}
    const comptabilite_pelvor::noyau::MoteurComptable& moteur;

    CompteResultat generer(const QDate& date_debut, const QDate& date_fin) const;
};

// "BENEFICE" above zero, "PERTE" below, "EQUILIBRE" at exactly zero.
QString nature_resultat(qint64 resultat);

} // namespace comptabilite
