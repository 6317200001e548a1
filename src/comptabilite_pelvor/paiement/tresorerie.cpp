/*
 * Maps names to treasury account codes and groups account codes into three cash positions.
 * Balances flow one way: totals per account are matched to a position by code, then summed there
 * as debit minus credit. The tables are built on first use and shared by the lookups, which return
 * pointers into them.
 */
#include "comptabilite_pelvor/paiement/tresorerie.h"

namespace comptabilite_pelvor::paiement {

const std::vector<std::pair<QString, QString>> &comptes_par_defaut() {
    static const std::vector<std::pair<QString, QString>> table{
        {QStringLiteral("caisse"), QStringLiteral("5711")},
        {QStringLiteral("caisse_principale"), QStringLiteral("5711")},
        {QStringLiteral("banque"), QStringLiteral("5211")},
        {QStringLiteral("banque_principale"), QStringLiteral("5211")},
        {QStringLiteral("orange_money"), QStringLiteral("5712")},
        {QStringLiteral("wave"), QStringLiteral("5713")},
        {QStringLiteral("moov_money"), QStringLiteral("5714")},
        {QStringLiteral("carte"), QStringLiteral("5212")},
        {QStringLiteral("virement"), QStringLiteral("5211")},
    };
    return table;
}

std::optional<QString> compte_par_defaut(const QString &nom) {
    for (const auto &[cle, code] : comptes_par_defaut())
        if (cle == nom) return code;
    return std::nullopt;
}

// With the rules of "571", code "571" matches exactly and "57110" matches through the prefix
// "5711", but "5712" matches neither and is left to Mobile Money.
bool PosteTresorerie::contient(const QString &code_compte) const {
    for (const RegleTresorerie &r : comptes)
        if (r.avec_sous_comptes ? code_compte.startsWith(r.code) : code_compte == r.code) return true;
    return false;
}

// The static vector is never changed after construction, so pointers to its elements stay valid
// until the program ends.
const std::vector<PosteTresorerie> &postes_tresorerie() {
    static const std::vector<PosteTresorerie> postes{
        {QStringLiteral("571"), QStringLiteral("Espèces"),
         {{QStringLiteral("571"), false}, {QStringLiteral("5711"), true}}},
        {QStringLiteral("581"), QStringLiteral("Banque"),
         {{QStringLiteral("581"), true}, {QStringLiteral("52"), true}}},
        {QStringLiteral("582"), QStringLiteral("Mobile Money"),
         {{QStringLiteral("552"), true},
          {QStringLiteral("582"), true},
          {QStringLiteral("5712"), true},
          {QStringLiteral("5713"), true},
          {QStringLiteral("5714"), true}}},
    };
    return postes;
}

const PosteTresorerie *poste_tresorerie(const QString &cle) {
    for (const PosteTresorerie &p : postes_tresorerie())
        if (p.cle == cle) return &p;
    return nullptr;
}

// The first match wins. The rules of the three positions do not overlap, so an account is counted
// once; a new rule must keep that true.
const PosteTresorerie *poste_du_compte(const QString &code_compte) {
    for (const PosteTresorerie &p : postes_tresorerie())
        if (p.contient(code_compte)) return &p;
    return nullptr;
}

std::vector<SoldeTresorerie> soldes_tresorerie(const QHash<QString, noyau::Totaux> &totaux) {
    std::vector<SoldeTresorerie> soldes;
    // Starting from one zero row per position keeps a position without postings in the result, and
    // gives `soldes` the same indexes as the table.
    for (const PosteTresorerie &p : postes_tresorerie()) soldes.push_back({p.cle, p.libelle, 0});
    for (auto it = totaux.cbegin(); it != totaux.cend(); ++it) {
        const PosteTresorerie *p = poste_du_compte(it.key());
        if (!p) continue;
        // The pointer's distance from the start of the table is the row index: a "5713" total of
        // debit 900 and credit 200 adds 700 to row 2.
        soldes[size_t(p - postes_tresorerie().data())].solde += it->debit - it->credit;
    }
    return soldes;
}

std::vector<SoldeTresorerie> soldes_tresorerie(const noyau::MoteurComptable &moteur,
                                               const std::optional<QDate> &date_fin) {
    return soldes_tresorerie(moteur.totaux_par_compte(date_fin));
}

qint64 solde_tresorerie(const noyau::MoteurComptable &moteur, const QString &cle,
                        const std::optional<QDate> &date_fin) {
    for (const SoldeTresorerie &s : soldes_tresorerie(moteur, date_fin))
        if (s.cle == cle) return s.solde;
    return 0;
}

}  // namespace comptabilite_pelvor::paiement
