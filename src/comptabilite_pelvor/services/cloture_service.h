#pragma once
// Year-end work on the engine: the management accounts' balances of the current
// year, the closing entry to 131 or 139, the allocation of the result, and the
// change of fiscal year. Catches nothing: a refusal records nothing.

#include "comptabilite_pelvor/noyau/moteur.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace comptabilite_pelvor::services {

using modeles::EcritureRef;
using modeles::ExerciceRef;
using noyau::MoteurComptable;

struct SoldeGestion {
    QString code;
    QString libelle;
    qint64 solde = 0;  // signed by the account's nature, never zero

    bool operator==(const SoldeGestion &) const = default;
};

struct PreparationCloture {
    std::vector<SoldeGestion> charges;   // class 6, chart order
    std::vector<SoldeGestion> produits;  // class 7, chart order
    qint64 total_charges = 0;
    qint64 total_produits = 0;
    qint64 resultat = 0;  // negative for a loss
};

class ServiceCloture {
public:
    explicit ServiceCloture(MoteurComptable &moteur) : moteur(moteur) {}

    MoteurComptable &moteur;

    // Balances of the entries dated inside the engine's current year only, so
    // neither earlier years (nor their carried totals) nor next January's
    // entries enter the result. Throws ErreurValeur when the year starts before
    // the loaded entries.
    PreparationCloture preparer_cloture() const;
    // Brings every class 6 and 7 account to zero against 131 (profit) or 139
    // (loss); a negative balance is closed on the other side, a zero result adds
    // no result line. Throws ErreurValeur when there is nothing to close.
    EcritureRef cloturer_comptes_gestion(const QDate &date_cloture);
    // A profit on 131 goes to 111 (reserve, 5 % by default) and 121; a loss on
    // 139 goes to 129. Throws ErreurValeur "Pas de résultat à affecter" otherwise.
    EcritureRef affecter_resultat(const QDate &date_affectation,
                                  std::optional<qint64> reserve_legale = std::nullopt);
    EcritureRef _affecter_benefice(const QDate &date_affectation, qint64 benefice,
                                   std::optional<qint64> reserve_legale = std::nullopt);
    EcritureRef _affecter_perte(const QDate &date_affectation, qint64 perte);
    // Closes the current year today and makes `nouvel_exercice` current. Refuses,
    // changing nothing, a year that is closed or does not start the day after the
    // current one ends. Storing both years is the caller's.
    ExerciceRef fermer_exercice(ExerciceRef nouvel_exercice);

    // 5 % of a profit, rounded once to the nearest franc (halves up).
    static qint64 reserve_legale_par_defaut(qint64 benefice);

private:
    QHash<QString, noyau::Totaux> totaux_gestion() const;
    PreparationCloture preparer(const QHash<QString, noyau::Totaux> &totaux) const;
    qint64 credit_moins_debit(const QString &code_compte) const;
};

}  // namespace comptabilite_pelvor::services
