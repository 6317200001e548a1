/*
 * Builds the balance sheet by sending each posting account to a section according to the first
 * character of its code, then renders it as text. Two snapshots of totals drive it, one at the
 * requested date and one at the eve of the fiscal year, and their difference splits the result
 * into earlier years and the current one. Accounts of classes 6 to 8 produce no rows of their own
 * and only feed that result. Section totals are summed from the finished rows, so they come after
 * the last row is added.
 */
#include "comptabilite_pelvor/etats/bilan.h"

#include "comptabilite_pelvor/utils/console.h"

#include <QSet>

namespace comptabilite_pelvor::etats {

using modeles::CompteRef;
using modeles::Totaux;
using utils::montant_console;

// Adds the signed balances, so a negative equity row lowers the total; an empty section gives 0.
qint64 PartieBilan::total() const {
    qint64 t = 0;
    for (const LigneBilan &l : sections) t += l.solde;
    return t;
}

namespace {

// Positive for a debit balance, negative for a credit one. A code missing from the hash is read as
// a default-constructed Totaux.
qint64 debit_moins_credit(const QHash<QString, Totaux> &totaux, const QString &code) {
    const Totaux t = totaux.value(code);
    return t.debit - t.credit;
}

// Accounts of the chart with a descendant, at any depth, whose own lines do
// not cancel out. Parent links that loop are walked once.
QSet<QString> parents_porteurs(const MoteurComptable &moteur, const QHash<QString, Totaux> &totaux) {
    QSet<QString> porteurs;
    for (const CompteRef &c : moteur.comptes_index) {
        if (debit_moins_credit(totaux, c->code) == 0) continue;
        // Starts with the account itself, so a loop such as A to B to A ends when the walk returns
        // to A; without this set it would never end.
        QSet<QString> vus{c->code};
        CompteRef courant = c;
        while (courant->parent && !vus.contains(*courant->parent)) {
            const QString parent = *courant->parent;
            vus.insert(parent);
            porteurs.insert(parent);
            // A parent code is recorded before it is looked up, so one the chart lacks still
            // enters the set, and the climb stops there because it has no further link to follow.
            courant = moteur.comptes_index.value(parent);
            if (!courant) break;
        }
    }
    return porteurs;
}

LigneBilan ligne(const modeles::Compte &c, qint64 solde) {
    return {c.code, c.libelle, solde, c.type, c.niveau};
}

// A row for one of the result accounts, with the chart's label when it has one.
LigneBilan ligne_resultat(const MoteurComptable &moteur, const QString &code, const QString &libelle,
                          qint64 solde) {
    if (const CompteRef c = moteur.comptes_index.value(code)) return ligne(*c, solde);
    return {code, libelle, solde, QStringLiteral("compte"), 2};
}

}  // namespace

Bilan BilanGenerator::generer(const std::optional<QDate> &date_bilan) const {
    const QDate date = date_bilan.value_or(QDate::currentDate());
    // The year of the result row: the engine's own when it holds the date.
    const QDate debut_annee = moteur.exercice && moteur.exercice->contient_date(date)
                                  ? moteur.exercice->date_debut
                                  : QDate(date.year(), 1, 1);
    const QHash<QString, Totaux> totaux = moteur.totaux_par_compte(date);
    // The totals include their end date, hence the day before: a year starting on 2024-01-01 needs
    // them up to 2023-12-31, or its first day would count as an earlier result.
    const QHash<QString, Totaux> avant_annee = moteur.totaux_par_compte(debut_annee.addDays(-1));
    const QSet<QString> porteurs = parents_porteurs(moteur, totaux);

    Bilan b;
    b.date = date.toString(Qt::ISODate);
    b.actif.actif_immobilise.titre = QStringLiteral("ACTIF IMMOBILISÉ");
    b.actif.actif_circulant.titre = QStringLiteral("ACTIF CIRCULANT");
    b.passif.capitaux_propres.titre = QStringLiteral("CAPITAUX PROPRES");
    b.passif.dettes.titre = QStringLiteral("DETTES");

    // Rows of the current assets and the debts in class order (3, 4, 5).
    std::vector<LigneBilan> circulant[3];
    std::vector<LigneBilan> dettes[2];
    qint64 resultat_cumule = 0;  // credit minus debit of classes 6 to 8 up to the date
    qint64 resultat_anterieur = 0;

    for (const CompteRef &c : moteur.comptes_index) {
        // The empty-code test must come before at(0), which requires at least one character.
        if (!c->est_mouvement || c->code.isEmpty()) continue;
        const QChar classe = c->code.at(0);
        const qint64 dc = debit_moins_credit(totaux, c->code);
        // A posting account whose own lines cancel out is still listed, with 0, when a descendant
        // carries a balance.
        const bool montrer = dc != 0 || porteurs.contains(c->code);
        switch (classe.unicode()) {
        case '1':
            if (montrer) b.passif.capitaux_propres.sections.push_back(ligne(*c, -dc));
            break;
        case '2':
            if (montrer) b.actif.actif_immobilise.sections.push_back(ligne(*c, dc));
            break;
        case '3':
            if (montrer) circulant[0].push_back(ligne(*c, dc));
            break;
        case '4':
        case '5': {
            // Class 4 gives 0 and class 5 gives 1. The asset buckets are shifted by one because
            // class 3 holds the first: a class 5 account with debit 200 and credit 500 has dc -300
            // and goes to dettes[1] as 300, while at +300 it would go to circulant[2].
            const int rang = classe == QLatin1Char('4') ? 0 : 1;
            if (dc > 0)
                circulant[rang + 1].push_back(ligne(*c, dc));
            else if (dc < 0)
                dettes[rang].push_back(ligne(*c, -dc));
            else if (montrer)  // zero itself: on its class's usual side
                (rang == 0 ? dettes[0] : circulant[2]).push_back(ligne(*c, 0));
            break;
        }
        case '6':
        case '7':
        case '8':
            // Subtracting dc turns it into credit minus debit: income with dc -1000 and expenses
            // with dc 600 leave a result of 400.
            resultat_cumule -= dc;
            resultat_anterieur -= debit_moins_credit(avant_annee, c->code);
            break;
        default: break;
        }
    }
    // Buckets are emptied in class order, and within a bucket the accounts keep the order in which
    // the chart was walked.
    for (auto &rangee : circulant)
        for (LigneBilan &l : rangee) b.actif.actif_circulant.sections.push_back(std::move(l));
    for (auto &rangee : dettes)
        for (LigneBilan &l : rangee) b.passif.dettes.sections.push_back(std::move(l));
    if (resultat_anterieur != 0)
        b.passif.capitaux_propres.sections.push_back(
            ligne_resultat(moteur, QStringLiteral("12"), QStringLiteral("Report à nouveau"),
                           resultat_anterieur));
    // Of a cumulative result of 400 with 150 from earlier years, row 12 shows 150 and this row
    // 250. Together they add the whole 400 to equity, and a share equal to 0 gets no row.
    if (resultat_cumule != resultat_anterieur)
        b.passif.capitaux_propres.sections.push_back(
            ligne_resultat(moteur, QStringLiteral("13"), QStringLiteral("Résultat net de l'exercice"),
                           resultat_cumule - resultat_anterieur));

    b.totaux.total_actif = b.actif.actif_immobilise.total() + b.actif.actif_circulant.total();
    b.totaux.total_passif = b.passif.capitaux_propres.total() + b.passif.dettes.total();
    // Works out to the sum of debit minus credit over the posting accounts of classes 1 to 8,
    // since liabilities were stored with the sign reversed. It is kept as a figure; a non-zero
    // value raises no error.
    b.totaux.difference = b.totaux.total_actif - b.totaux.total_passif;
    return b;
}

QString BilanGenerator::texte(const std::optional<QDate> &date_bilan) const {
    const Bilan b = generer(date_bilan);
    const QString egal(60, QLatin1Char('='));
    const QString tiret(40, QLatin1Char('-'));
    // Prints the section title even when there are no rows under it.
    auto partie = [](const PartieBilan &p) {
        QString s = QStringLiteral("\n  ") + p.titre + QStringLiteral(":\n");
        for (const LigneBilan &l : p.sections)
            s += QStringLiteral("    ") + l.code + QStringLiteral(" - ") + l.libelle + QStringLiteral(": ") +
                 montant_console(l.solde) + QStringLiteral(" FCFA\n");
        return s;
    };
    QString s = QStringLiteral("\n") + egal + QStringLiteral("\n📊 BILAN AU ") + b.date + QLatin1Char('\n') +
                egal + QStringLiteral("\n\n📁 ACTIF\n") + tiret + QLatin1Char('\n');
    s += partie(b.actif.actif_immobilise) + partie(b.actif.actif_circulant);
    s += QStringLiteral("\n  TOTAL ACTIF: ") + montant_console(b.totaux.total_actif) + QStringLiteral(" FCFA\n");
    s += QStringLiteral("\n📁 PASSIF\n") + tiret + QLatin1Char('\n');
    s += partie(b.passif.capitaux_propres) + partie(b.passif.dettes);
    s += QStringLiteral("\n  TOTAL PASSIF: ") + montant_console(b.totaux.total_passif) + QStringLiteral(" FCFA\n");
    s += egal + QLatin1Char('\n');
    return s;
}

void BilanGenerator::afficher(const std::optional<QDate> &date_bilan) const {
    utils::ecrire_console(texte(date_bilan));
}

}  // namespace comptabilite_pelvor::etats
