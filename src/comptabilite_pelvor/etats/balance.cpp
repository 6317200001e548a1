/*
 * Computes the trial balance from the engine's per-account totals and renders it as text. Rows are
 * built afresh on each call in generer, which filters, splits and sorts them; the per-class view,
 * the level filter and the printout start from its result with zero balances left out. The class
 * grouping depends on the sort order generer leaves. Nothing is cached here, so a later call reads
 * the engine again.
 */
#include "comptabilite_pelvor/etats/balance.h"

#include "comptabilite_pelvor/utils/console.h"
#include "comptabilite_pelvor/utils/textes.h"

#include <algorithm>

namespace comptabilite_pelvor::etats {

using utils::montant_console;

std::vector<LigneBalanceGenerale> BalanceGenerator::generer(const std::optional<QDate> &date_fin,
                                                            bool inclure_soldes_nuls) const {
    const QHash<QString, modeles::Totaux> totaux = moteur.totaux_par_compte(date_fin);
    std::vector<LigneBalanceGenerale> lignes;
    for (const modeles::CompteRef &c : moteur.comptes_index) {
        if (!c->est_mouvement) continue;
        // An account without an entry in the hash gets a default-constructed Totaux, so the loop
        // covers the whole chart and not just the accounts with lines.
        const modeles::Totaux t = totaux.value(c->code);
        const qint64 solde = c->calculer_solde(t.debit, t.credit);
        if (solde == 0 && !inclure_soldes_nuls) continue;
        // The two columns ignore the account's nature: debit 500 and credit 800 give ecart -300,
        // hence 0 in the debit column and 300 in the credit column. For an ACTIF account solde is
        // then -300.
        const qint64 ecart = t.debit - t.credit;
        lignes.push_back({c->code, c->libelle, t.debit, t.credit, solde, std::max<qint64>(ecart, 0),
                          std::max<qint64>(-ecart, 0), c->nature, c->niveau,
                          c->code.isEmpty() ? QStringLiteral("0") : c->code.left(1)});
    }
    std::stable_sort(lignes.begin(), lignes.end(),
                     [](const LigneBalanceGenerale &a, const LigneBalanceGenerale &b) {
                         return a.code < b.code;
                     });
    return lignes;
}

// Doesn't consult the chart: an unknown code yields a default Totaux, not an error. Each call
// requests the totals of all accounts to pick out one.
modeles::Totaux BalanceGenerator::calculer_mouvements(const QString &code_compte,
                                                      const std::optional<QDate> &date_fin) const {
    return moteur.totaux_par_compte(date_fin).value(code_compte);
}

BalanceParClasseGenerale BalanceGenerator::generer_balance_par_classe(
    const std::optional<QDate> &date_fin) const {
    BalanceParClasseGenerale classes;
    for (LigneBalanceGenerale &ligne : generer(date_fin)) {
        // Compares with the last group only, which suffices because rows sorted by code keep equal
        // first characters together: 101, 12, 401 give the groups 1 and 4. The class is copied
        // into the group before the row is moved from.
        if (classes.empty() || classes.back().first != ligne.classe)
            classes.emplace_back(ligne.classe, std::vector<LigneBalanceGenerale>{});
        classes.back().second.push_back(std::move(ligne));
    }
    return classes;
}

std::vector<LigneBalanceGenerale> BalanceGenerator::generer_balance_synthetique(
    const std::optional<QDate> &date_fin) const {
    std::vector<LigneBalanceGenerale> lignes = generer(date_fin);
    std::erase_if(lignes, [](const LigneBalanceGenerale &l) { return l.niveau < 3; });
    return lignes;
}

QString BalanceGenerator::texte(const std::optional<QDate> &date_fin, int limit) const {
    const std::vector<LigneBalanceGenerale> lignes = generer(date_fin);
    // Keeps the row count within the list: a limit of -5 shows no row, and one of 50 over 12 rows
    // shows 12.
    const qsizetype affichees = std::clamp<qsizetype>(limit, 0, static_cast<qsizetype>(lignes.size()));
    QString s;
    qint64 total_debit = 0;
    qint64 total_credit = 0;
    for (qsizetype i = 0; i < static_cast<qsizetype>(lignes.size()); ++i) {
        const LigneBalanceGenerale &l = lignes[static_cast<size_t>(i)];
        total_debit += l.solde_debiteur;
        total_credit += l.solde_crediteur;
        // Skips the printing but not the sums above, so with 60 rows and a limit of 50 the last 10
        // still count in the totals and the verdict.
        if (i >= affichees) continue;
        s += l.code.leftJustified(10) + QLatin1Char(' ') + couper_texte(l.libelle, 38).leftJustified(40) +
             QLatin1Char(' ') + montant_console(l.solde_debiteur).rightJustified(12) + QLatin1Char(' ') +
             montant_console(l.solde_crediteur).rightJustified(12) + QLatin1Char('\n');
    }
    if (static_cast<qsizetype>(lignes.size()) > affichees)
        s += QStringLiteral("\n... et %1 autres comptes\n")
                 .arg(static_cast<qsizetype>(lignes.size()) - affichees);
    s += QString(80, QLatin1Char('-')) + QLatin1Char('\n');
    s += QStringLiteral("TOTAUX").leftJustified(50) + QLatin1Char(' ') +
         montant_console(total_debit).rightJustified(12) + QLatin1Char(' ') +
         montant_console(total_credit).rightJustified(12) + QLatin1Char('\n');
    if (total_debit == total_credit)
        s += QStringLiteral("\n✅ BALANCE ÉQUILIBRÉE\n");
    else
        s += QStringLiteral("\n❌ BALANCE DÉSÉQUILIBRÉE: Écart = ") +
             montant_console(std::abs(total_debit - total_credit)) + QLatin1Char('\n');
    s += QString(80, QLatin1Char('=')) + QLatin1Char('\n');
    return s;
}

void BalanceGenerator::afficher(const std::optional<QDate> &date_fin, int limit) const {
    utils::ecrire_console(texte(date_fin, limit));
}

}  // namespace comptabilite_pelvor::etats
