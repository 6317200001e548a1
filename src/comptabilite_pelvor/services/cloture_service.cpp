/*
 * Closes a financial year: it zeroes the class 6 and 7 accounts into a result, allocates that
 * result, and moves the engine on to the next year. Closing works from the entries dated within
 * the engine's current year, while allocation reads the balances of 131 and 139, so the closing
 * entry must be recorded first. Changing the year comes last, because the totals follow whichever
 * year the engine holds. The preparation step computes the same figures as the closing without
 * posting anything.
 */
#include "comptabilite_pelvor/services/cloture_service.h"

#include "comptabilite_pelvor/utils/erreurs.h"
#include "comptabilite_pelvor/utils/console.h"

namespace comptabilite_pelvor::services {

using modeles::Compte;
using modeles::Ecriture;
using modeles::LigneEcriture;
using noyau::Totaux;

namespace {
// Turns an absent year into an error before it is dereferenced; the reference returned belongs to
// the engine's current year.
const modeles::Exercice &exercice_courant(const MoteurComptable &moteur) {
    if (!moteur.exercice) throw ErreurValeur(QStringLiteral("Le moteur comptable n'a pas d'exercice"));
    return *moteur.exercice;
}

// The line that brings an account whose totals are `t` back to zero.
LigneEcriture ligne_de_solde(const QString &code, const Totaux &t) {
    // Debit 500 and credit 200 give a credit line of 300; debit 200 and credit 500 give a debit
    // line of 300. Equal totals would give a zero line, so callers must leave out settled
    // accounts.
    const qint64 net = t.debit - t.credit;
    return net > 0 ? LigneEcriture::au_credit(code, net) : LigneEcriture::au_debit(code, -net);
}
}  // namespace

QHash<QString, Totaux> ServiceCloture::totaux_gestion() const {
    // One pass over the lines of the current year, class 6 and 7 only.
    const QDate debut = exercice_courant(moteur).date_debut;
    const QDate fin = exercice_courant(moteur).date_fin;
    // Carried totals never enter a year's result; a year partly before the
    // loaded entries is refused rather than closed on half its lines.
    moteur.verifier_mouvements_disponibles(debut);
    QHash<QString, Totaux> totaux;
    for (const EcritureRef &e : moteur.ecritures) {
        // Both bounds are inclusive: entries dated on the first or last day of the year count.
        if (e->date < debut || e->date > fin) continue;
        for (const LigneEcriture &l : e->lignes) {
            // The class is the first character of the code; an empty code yields a null character
            // and is skipped.
            const QChar classe = l.compte.isEmpty() ? QChar() : l.compte.at(0);
            if (classe != QLatin1Char('6') && classe != QLatin1Char('7')) continue;
            Totaux &t = totaux[l.compte];
            t.debit += l.debit;
            t.credit += l.credit;
        }
    }
    return totaux;
}

// Walks the chart rather than the totals, so the accounts come out in the iteration order of
// `comptes_index`. Accounts without movement or with a zero balance are left out, which also keeps
// zero lines out of the closing entry.
PreparationCloture ServiceCloture::preparer(const QHash<QString, Totaux> &totaux) const {
    PreparationCloture p;
    if (totaux.isEmpty()) return p;
    for (const auto &compte : moteur.comptes_index) {
        const QString classe = compte->classe();
        const bool charge = classe == QLatin1String("6");
        if (!charge && classe != QLatin1String("7")) continue;
        const auto it = totaux.constFind(compte->code);
        if (it == totaux.constEnd()) continue;
        const qint64 solde = compte->calculer_solde(it->debit, it->credit);
        if (solde == 0) continue;
        if (charge) {
            p.charges.push_back({compte->code, compte->libelle, solde});
            p.total_charges += solde;
        } else {
            p.produits.push_back({compte->code, compte->libelle, solde});
            p.total_produits += solde;
        }
    }
    // Positive for a profit, negative for a loss: products of 900 and charges of 650 give 250.
    p.resultat = p.total_produits - p.total_charges;
    return p;
}

PreparationCloture ServiceCloture::preparer_cloture() const { return preparer(totaux_gestion()); }

// Computes the totals once and uses them for both the preparation and the lines, so the result
// line agrees with the accounts being closed.
EcritureRef ServiceCloture::cloturer_comptes_gestion(const QDate &date_cloture) {
    const QHash<QString, Totaux> totaux = totaux_gestion();
    const PreparationCloture p = preparer(totaux);
    // Each account is closed from its own totals, so a balance on the unusual
    // side (a credit on a charge) is closed on the other side, never negative.
    std::vector<LigneEcriture> lignes;
    for (const SoldeGestion &s : p.charges) lignes.push_back(ligne_de_solde(s.code, totaux.value(s.code)));
    for (const SoldeGestion &s : p.produits) lignes.push_back(ligne_de_solde(s.code, totaux.value(s.code)));
    // The result line balances the entry: with products of 900 debited and charges of 650
    // credited, 131 is credited 250. A result of zero needs no line, as the others already
    // balance.
    if (p.resultat > 0)
        lignes.push_back(LigneEcriture::au_credit(QStringLiteral("131"), p.resultat));
    else if (p.resultat < 0)
        lignes.push_back(LigneEcriture::au_debit(QStringLiteral("139"), -p.resultat));
    // Also stops a second closing: once a closing entry dated within the year is among the
    // entries, the accounts it settled net to zero and drop out.
    if (lignes.empty())
        throw ErreurValeur(QStringLiteral("Aucun compte de gestion à clôturer pour l'exercice ") +
                           moteur.exercice->code);
    return moteur.enregistrer_ecriture(Ecriture(date_cloture,
                                                QStringLiteral("Clôture des comptes de gestion"),
                                                std::move(lignes), QStringLiteral("OD")));
}

qint64 ServiceCloture::credit_moins_debit(const QString &code_compte) const {
    // This call must stay ahead of the lookup, whose result is dereferenced without a test.
    const qint64 solde = moteur.calculer_solde_compte(code_compte);  // throws for a missing code
    const auto compte = moteur.comptes_index.value(code_compte);
    // Flips the sign for accounts whose normal side is debit: a balance of 300 there becomes -300,
    // so both natures read as credit minus debit.
    return compte->get_solde_normal() == QLatin1String("DEBIT") ? -solde : solde;
}

EcritureRef ServiceCloture::affecter_resultat(const QDate &date_affectation,
                                              std::optional<qint64> reserve_legale) {
    // 131 holds a profit as a credit balance, 139 a loss as a debit balance,
    // whatever nature the chart gives them.
    const qint64 solde_benefice = credit_moins_debit(QStringLiteral("131"));
    // The second negation turns a debit balance into a positive loss: 400 on the debit side reads
    // as -400, then 400.
    const qint64 solde_perte = -credit_moins_debit(QStringLiteral("139"));
    // A profit on 131 is handled first; a loss on 139 is looked at only when there is none, so one
    // call allocates one of them.
    if (solde_benefice > 0) return _affecter_benefice(date_affectation, solde_benefice, reserve_legale);
    if (solde_perte > 0) return _affecter_perte(date_affectation, solde_perte);
    throw ErreurValeur(QStringLiteral("Pas de résultat à affecter"));
}

// Five percent in integers, rounded to the nearest unit with halves up: 1010 gives 5100 / 100 =
// 51, and 1009 gives 5095 / 100 = 50. The rounding suits positive amounts, which is what the
// allocation passes.
qint64 ServiceCloture::reserve_legale_par_defaut(qint64 benefice) {
    return (benefice * 5 + 50) / 100;
}

EcritureRef ServiceCloture::_affecter_benefice(const QDate &date_affectation, qint64 benefice,
                                               std::optional<qint64> reserve_legale) {
    // Presence is tested, not value: an explicit 0 means no reserve, while an absent value takes
    // the default.
    const qint64 reserve = reserve_legale ? *reserve_legale : reserve_legale_par_defaut(benefice);
    if (reserve < 0)
        throw ErreurValeur(QStringLiteral("La réserve légale ne peut pas être négative"));
    if (reserve > benefice)
        throw ErreurValeur(QStringLiteral("La réserve légale (") + utils::montant_console(reserve) +
                           QStringLiteral(" FCFA) dépasse le bénéfice à affecter (") +
                           utils::montant_console(benefice) + QStringLiteral(" FCFA)"));
    // Reserve and remainder add up to the debit on 131, so the entry balances: a profit of 1000
    // with the default reserve gives 50 on 111 and 950 on 121.
    const qint64 reste = benefice - reserve;
    std::vector<LigneEcriture> lignes{LigneEcriture::au_debit(QStringLiteral("131"), benefice)};
    // A part of zero has no line: the engine refuses empty lines.
    if (reserve > 0) lignes.push_back(LigneEcriture::au_credit(QStringLiteral("111"), reserve));
    if (reste > 0) lignes.push_back(LigneEcriture::au_credit(QStringLiteral("121"), reste));
    return moteur.enregistrer_ecriture(Ecriture(date_affectation,
                                                QStringLiteral("Affectation du résultat"),
                                                std::move(lignes), QStringLiteral("OD")));
}

// Crediting 139 with its whole debit balance brings it to zero, and the loss moves to the debit of
// 129.
EcritureRef ServiceCloture::_affecter_perte(const QDate &date_affectation, qint64 perte) {
    return moteur.enregistrer_ecriture(
        Ecriture(date_affectation, QStringLiteral("Affectation de la perte"),
                 {LigneEcriture::au_credit(QStringLiteral("139"), perte),
                  LigneEcriture::au_debit(QStringLiteral("129"), perte)},
                 QStringLiteral("OD")));
}

// Every refusal comes before the first change, so a rejected year leaves the current one open and
// in place. No entry is posted here.
ExerciceRef ServiceCloture::fermer_exercice(ExerciceRef nouvel_exercice) {
    if (!nouvel_exercice) throw ErreurValeur(QStringLiteral("Aucun nouvel exercice à ouvrir"));
    // Called only for its exception when the engine has no year; `actuel` is dereferenced below.
    exercice_courant(moteur);
    const ExerciceRef actuel = moteur.exercice;
    if (nouvel_exercice->cloture)
        throw ErreurValeur(QStringLiteral("L'exercice ") + nouvel_exercice->code +
                           QStringLiteral(" est déjà clôturé : il ne peut pas devenir l'exercice courant"));
    // Years must follow without gap or overlap: one ending on 31 December requires the next to
    // start on 1 January.
    const QDate attendu = actuel->date_fin.addDays(1);
    if (nouvel_exercice->date_debut != attendu)
        throw ErreurValeur(QStringLiteral("L'exercice ") + nouvel_exercice->code +
                           QStringLiteral(" doit commencer le ") + attendu.toString(Qt::ISODate) +
                           QStringLiteral(", lendemain de la fin de l'exercice ") + actuel->code +
                           QStringLiteral(" (il commence le ") +
                           nouvel_exercice->date_debut.toString(Qt::ISODate) + QStringLiteral(")"));
    // The old year is closed before the engine switches, so if closing throws, the engine still
    // holds it.
    actuel->cloturer(QDate::currentDate());
    moteur.exercice = std::move(nouvel_exercice);
    return moteur.exercice;
}

}  // namespace comptabilite_pelvor::services
