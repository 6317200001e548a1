#pragma once
// Balance générale: per posting account, the debit and credit totals up to a
// date, the balance signed by the account's nature, and that balance in the
// debit or the credit column by the sign of debit minus credit.

#include "comptabilite_pelvor/noyau/moteur.h"

#include <QDate>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace comptabilite_pelvor::etats {

using noyau::MoteurComptable;

struct LigneBalanceGenerale {
    QString code;
    QString libelle;
    qint64 total_debit = 0;
    qint64 total_credit = 0;
    qint64 solde = 0;  // signed by the nature: debit minus credit for ACTIF and CHARGE
    qint64 solde_debiteur = 0;
    qint64 solde_crediteur = 0;
    QString nature;
    int niveau = 1;
    QString classe;  // first character of the code, "0" for an empty code

    bool operator==(const LigneBalanceGenerale &) const = default;
};

// Class to its rows, classes in ascending order.
using BalanceParClasseGenerale = std::vector<std::pair<QString, std::vector<LigneBalanceGenerale>>>;

class BalanceGenerator {
public:
    explicit BalanceGenerator(const MoteurComptable &moteur) : moteur(moteur) {}

    const MoteurComptable &moteur;

    // Rows sorted by code as text ("10" < "101" < "11"); zero balances are
    // left out unless asked for.
    std::vector<LigneBalanceGenerale> generer(const std::optional<QDate> &date_fin = std::nullopt,
                                              bool inclure_soldes_nuls = false) const;
    // The totals of one account's own lines up to `date_fin`.
    modeles::Totaux calculer_mouvements(const QString &code_compte,
                                        const std::optional<QDate> &date_fin = std::nullopt) const;
    BalanceParClasseGenerale generer_balance_par_classe(const std::optional<QDate> &date_fin = std::nullopt) const;
    // The rows of level 3 and deeper.
    std::vector<LigneBalanceGenerale> generer_balance_synthetique(
        const std::optional<QDate> &date_fin = std::nullopt) const;

    // The printout: the first `limit` rows, then totals and verdict over every row.
    QString texte(const std::optional<QDate> &date_fin = std::nullopt, int limit = 50) const;
    void afficher(const std::optional<QDate> &date_fin = std::nullopt, int limit = 50) const;
};

}  // namespace comptabilite_pelvor::etats
