/*
 * Derives the income statement of a period from the engine's totals between two dates. The helper
 * bloc selects the posting accounts of one class and adds up their balances, and synthese turns
 * the two sums into a result with its label. The public methods combine these two helpers, so the
 * full statement, the single blocks and the bare result follow the same rules. The printout is
 * built from the full statement and written to the console in one call.
 */
#include "comptabilite_pelvor/etats/compte_resultat.h"

#include "comptabilite_pelvor/utils/console.h"

#include <cstdlib>

namespace comptabilite_pelvor::etats {

using modeles::CompteRef;
using modeles::Totaux;
using utils::montant_console;

namespace {

// The caller passes in the totals, so two blocks can share one snapshot. Amounts come from
// calculer_solde and keep their sign: a class 7 account of credit nature with debit 200 and credit
// 50 gives -150 and reduces the total.
BlocResultat bloc(const MoteurComptable &moteur, const QHash<QString, Totaux> &totaux, QChar classe,
                  const QString &titre) {
    BlocResultat b{titre, {}, 0};
    for (const CompteRef &c : moteur.comptes_index) {
        // The empty-code test protects at(0), and the posting test leaves out accounts that don't
        // take lines themselves.
        if (!c->est_mouvement || c->code.isEmpty() || c->code.at(0) != classe) continue;
        const Totaux t = totaux.value(c->code);
        const qint64 montant = c->calculer_solde(t.debit, t.credit);
        // Accounts whose debits and credits cancel over the period leave no row; the total is the
        // same without them.
        if (montant == 0) continue;
        b.sections.push_back({c->code, c->libelle, montant});
        b.total += montant;
    }
    return b;
}

// A result of exactly 0 is labelled as a profit. Income of 900 against expenses of 1000 gives -100
// and PERTE.
SyntheseResultat synthese(qint64 produits, qint64 charges) {
    const qint64 r = produits - charges;
    return {produits, charges, r, r >= 0 ? QStringLiteral("BÉNÉFICE") : QStringLiteral("PERTE")};
}

// The string is built once, on the first call, and lives until the program ends, so returning a
// reference is valid. The full statement and the single block take their title from here and can't
// drift apart.
const QString &titre_produits() {
    static const QString t = QStringLiteral("PRODUITS D'EXPLOITATION");
    return t;
}
const QString &titre_charges() {
    static const QString t = QStringLiteral("CHARGES D'EXPLOITATION");
    return t;
}

}  // namespace

CompteResultat CompteResultatGenerator::generer(const QDate &date_debut, const QDate &date_fin) const {
    CompteResultat r;
    r.periode = {date_debut.toString(Qt::ISODate), date_fin.toString(Qt::ISODate)};
    // One snapshot feeds both blocks, so income and expenses describe the same state of the books.
    const QHash<QString, Totaux> totaux = moteur.totaux_periode(date_debut, date_fin);
    r.produits = bloc(moteur, totaux, QLatin1Char('7'), titre_produits());
    r.charges = bloc(moteur, totaux, QLatin1Char('6'), titre_charges());
    // Needs both block totals, so it comes after the two calls to bloc.
    r.resultat = synthese(r.produits.total, r.charges.total);
    return r;
}

BlocResultat CompteResultatGenerator::generer_produits(const QDate &date_debut,
                                                       const QDate &date_fin) const {
    return bloc(moteur, moteur.totaux_periode(date_debut, date_fin), QLatin1Char('7'), titre_produits());
}

BlocResultat CompteResultatGenerator::generer_charges(const QDate &date_debut,
                                                      const QDate &date_fin) const {
    return bloc(moteur, moteur.totaux_periode(date_debut, date_fin), QLatin1Char('6'), titre_charges());
}

// Works for a code of any class, with no test for a posting account, unlike the blocks. The totals
// are looked up apart from the chart, so a code without an account still gets its figures.
qint64 CompteResultatGenerator::calculer_solde_periode(const QString &code_compte,
                                                       const QDate &date_debut,
                                                       const QDate &date_fin) const {
    const Totaux t = moteur.totaux_periode(date_debut, date_fin).value(code_compte);
    const CompteRef c = moteur.comptes_index.value(code_compte);
    return c ? c->calculer_solde(t.debit, t.credit) : t.debit - t.credit;
}

// Goes through the same blocks as generer but keeps only their totals, so for equal dates and
// unchanged books it matches the resultat field of the full statement.
SyntheseResultat CompteResultatGenerator::calculer_resultat(const QDate &date_debut,
                                                            const QDate &date_fin) const {
    const QHash<QString, Totaux> totaux = moteur.totaux_periode(date_debut, date_fin);
    return synthese(bloc(moteur, totaux, QLatin1Char('7'), titre_produits()).total,
                    bloc(moteur, totaux, QLatin1Char('6'), titre_charges()).total);
}

QString CompteResultatGenerator::texte(const QDate &date_debut, const QDate &date_fin) const {
    const CompteResultat r = generer(date_debut, date_fin);
    const QString egal(60, QLatin1Char('='));
    const QString tiret(40, QLatin1Char('-'));
    // Formats the rows only; titles and totals are added by the caller, and an empty block yields
    // an empty string.
    auto lignes = [](const BlocResultat &b) {
        QString s;
        for (const LigneResultat &l : b.sections)
            s += QStringLiteral("  ") + l.code + QStringLiteral(" - ") + l.libelle + QStringLiteral(": ") +
                 montant_console(l.montant) + QStringLiteral(" FCFA\n");
        return s;
    };
    QString s = QStringLiteral("\n") + egal + QStringLiteral("\n📊 COMPTE DE RÉSULTAT\nPériode du ") +
                r.periode.debut + QStringLiteral(" au ") + r.periode.fin + QLatin1Char('\n') + egal +
                QLatin1Char('\n');
    s += QStringLiteral("\n💰 ") + r.produits.titre + QLatin1Char('\n') + tiret + QLatin1Char('\n') +
         lignes(r.produits);
    s += QStringLiteral("\n  TOTAL PRODUITS: ") + montant_console(r.produits.total) + QStringLiteral(" FCFA\n");
    s += QStringLiteral("\n📉 ") + r.charges.titre + QLatin1Char('\n') + tiret + QLatin1Char('\n') +
         lignes(r.charges);
    s += QStringLiteral("\n  TOTAL CHARGES: ") + montant_console(r.charges.total) + QStringLiteral(" FCFA\n");
    s += QLatin1Char('\n') + egal + QLatin1Char('\n');
    // Uses the same threshold as synthese, so the symbol and the label agree. A loss is printed
    // without its sign because the word already says it: -100 reads as PERTE with the amount 100.
    if (r.resultat.resultat >= 0)
        s += QStringLiteral("✅ RÉSULTAT: ") + r.resultat.nature + QStringLiteral(" de ") +
             montant_console(r.resultat.resultat) + QStringLiteral(" FCFA\n");
    else
        s += QStringLiteral("❌ RÉSULTAT: ") + r.resultat.nature + QStringLiteral(" de ") +
             montant_console(std::abs(r.resultat.resultat)) + QStringLiteral(" FCFA\n");
    s += egal + QLatin1Char('\n');
    return s;
}

void CompteResultatGenerator::afficher(const QDate &date_debut, const QDate &date_fin) const {
    utils::ecrire_console(texte(date_debut, date_fin));
}

}  // namespace comptabilite_pelvor::etats
