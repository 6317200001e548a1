/*
 * Lists the movements of one account over an optional period and carries a running balance through
 * them. The balance starts from the amounts the engine carries forward, then goes through the
 * entries in date order; those before the period change the balance without being listed. The
 * printout formats that result, and its text is complete before anything goes to the console, so
 * an unknown account throws with nothing written.
 */
#include "comptabilite_pelvor/etats/grand_livre.h"

#include "comptabilite_pelvor/etats/tri.h"
#include "comptabilite_pelvor/utils/console.h"
#include "comptabilite_pelvor/utils/textes.h"

namespace comptabilite_pelvor::etats {

using modeles::CompteRef;
using modeles::Ecriture;
using modeles::LigneEcriture;
using utils::montant_console;

GrandLivreCompte GrandLivreGenerator::generer(const QString &code_compte,
                                              const std::optional<QDate> &date_debut,
                                              const std::optional<QDate> &date_fin) const {
    const CompteRef compte = moteur.comptes_index.value(code_compte);
    if (!compte)
        throw ErreurValeur(QStringLiteral("Compte ") + code_compte + QStringLiteral(" inexistant"));
    // Called before any entry is read, and ahead of the test for reversed dates, so the engine's
    // check applies to that case too.
    moteur.verifier_mouvements_disponibles(date_debut);

    GrandLivreCompte livre{{compte->code, compte->libelle, compte->nature, compte->get_solde_normal()}, {}, 0};
    // A reversed period returns the account's details with no movements and a final balance of 0,
    // which is not the account's real balance.
    if (date_debut && date_fin && *date_debut > *date_fin) return livre;

    const modeles::Totaux reporte = moteur.totaux_reportes.value(code_compte);
    // Carried totals of debit 1000 and credit 200 open at 800. A credit of 300 before the period
    // brings it to 500 unlisted, and a debit of 100 inside it gives the first row a balance of
    // 600.
    qint64 solde = reporte.debit - reporte.credit;
    for (const Ecriture *e : ecritures_par_date(moteur)) {
        // Stopping here relies on ecritures_par_date giving ascending dates; in another order
        // later entries would be lost. The end date itself is included.
        if (date_fin && e->date > *date_fin) break;
        const bool avant = date_debut && e->date < *date_debut;
        for (const LigneEcriture &l : e->lignes) {
            // The code must match exactly, so lines on sub-accounts are not gathered here. An
            // entry with several lines on the account gives one row for each.
            if (l.compte != code_compte) continue;
            solde += l.debit != 0 ? l.debit : -l.credit;
            if (!avant)
                livre.mouvements.push_back({e->date, e->journal, e->piece, e->libelle, l.debit, l.credit, solde});
        }
    }
    // Without a movement in the period this is the opening balance, not 0.
    livre.solde_final = solde;
    return livre;
}

QString GrandLivreGenerator::texte(const QString &code_compte, const std::optional<QDate> &date_debut,
                                   const std::optional<QDate> &date_fin) const {
    const GrandLivreCompte g = generer(code_compte, date_debut, date_fin);
    const QString egal(90, QLatin1Char('='));
    const QString tiret(90, QLatin1Char('-'));
    const QChar e(QLatin1Char(' '));
    QString s = QStringLiteral("\n") + egal + QStringLiteral("\n📖 GRAND LIVRE DU COMPTE ") + g.compte.code +
                QStringLiteral("\n   ") + g.compte.libelle + QStringLiteral("\n   Nature: ") + g.compte.nature +
                QStringLiteral(" | Sens normal: ") + g.compte.sens_normal + QLatin1Char('\n') + egal +
                QLatin1Char('\n');
    s += QStringLiteral("Date").leftJustified(12) + e + QStringLiteral("Journal").leftJustified(6) + e +
         QStringLiteral("Pièce").leftJustified(10) + e + QStringLiteral("Libellé").leftJustified(35) + e +
         QStringLiteral("Débit").rightJustified(12) + e + QStringLiteral("Crédit").rightJustified(12) + e +
         QStringLiteral("Solde").rightJustified(15) + QLatin1Char('\n') + tiret + QLatin1Char('\n');
    // The opening balance has no row of its own; it shows only through the first running balance.
    // An entry without a piece number leaves that column blank.
    for (const MouvementLivre &m : g.mouvements)
        s += m.date.toString(Qt::ISODate).leftJustified(12) + e + m.journal.leftJustified(6) + e +
             m.piece.value_or(QString()).leftJustified(10) + e + couper_texte(m.libelle, 33).leftJustified(35) + e +
             montant_console(m.debit).rightJustified(12) + e + montant_console(m.credit).rightJustified(12) +
             e + montant_console(m.solde).rightJustified(15) + QLatin1Char('\n');
    s += tiret + QLatin1Char('\n') + QStringLiteral("SOLDE FINAL").leftJustified(78) + e +
         montant_console(g.solde_final).rightJustified(12) + QLatin1Char('\n') + egal + QLatin1Char('\n');
    return s;
}

void GrandLivreGenerator::afficher(const QString &code_compte, const std::optional<QDate> &date_debut,
                                   const std::optional<QDate> &date_fin) const {
    utils::ecrire_console(texte(code_compte, date_debut, date_fin));
}

}  // namespace comptabilite_pelvor::etats
