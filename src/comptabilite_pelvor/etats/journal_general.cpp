/*
 * Turns the engine's entries into general journal rows, either flat, grouped by journal code, or
 * laid out as console text. Both row builders draw on one selection step, which asks the engine
 * whether its movements are available, walks the entries in date order and keeps whole entries
 * only. The text form is built from the flat rows and sums them as it prints, so its totals cover
 * the rows shown and nothing else.
 */
#include "comptabilite_pelvor/etats/journal_general.h"

#include "comptabilite_pelvor/etats/tri.h"
#include "comptabilite_pelvor/utils/console.h"
#include "comptabilite_pelvor/utils/textes.h"

#include <QHash>
#include <cstdlib>

namespace comptabilite_pelvor::etats {

using modeles::Ecriture;
using modeles::LigneEcriture;
using utils::montant_console;

namespace {
// The pointers returned belong to the engine: they hold as long as its entries are neither removed
// nor replaced. The engine is asked about the start date before any entry is read.
std::vector<const Ecriture *> choisir(const MoteurComptable &moteur, const std::optional<QDate> &debut,
                                      const std::optional<QDate> &fin, const std::optional<QString> &journal) {
    moteur.verifier_mouvements_disponibles(debut);
    std::vector<const Ecriture *> choisies;
    for (const Ecriture *e : ecritures_par_date(moteur)) {
        if (debut && e->date < *debut) continue;
        // Stopping here relies on the ascending date order: with an end of 31 March, the first
        // entry of 1 April ends the walk. The start bound has to skip instead, since later entries
        // may still fall in the period.
        if (fin && e->date > *fin) break;
        if (journal && !journal->isEmpty() && e->journal != *journal) continue;
        choisies.push_back(e);
    }
    return choisies;
}
}  // namespace

std::vector<LigneJournalGeneral> JournalGeneralGenerator::generer(const std::optional<QDate> &date_debut,
                                                                  const std::optional<QDate> &date_fin,
                                                                  const std::optional<QString> &journal) const {
    std::vector<LigneJournalGeneral> lignes;
    for (const Ecriture *e : choisir(moteur, date_debut, date_fin, journal))
        for (const LigneEcriture &l : e->lignes)
            lignes.push_back({e->date, e->journal, e->piece, e->libelle, l.compte, l.debit, l.credit});
    return lignes;
}

JournalParCode JournalGeneralGenerator::generer_par_journal(const std::optional<QDate> &date_debut,
                                                            const std::optional<QDate> &date_fin) const {
    JournalParCode groupes;
    // Holds each code's index in groupes, not a pointer, because groupes moves its elements when
    // it grows. Entries of journals VT, AC, VT give VT rank 0 and AC rank 1, and the third entry
    // goes back to groupes[0]. The group is made per entry, so an entry without lines still opens
    // one with no rows.
    QHash<QString, size_t> rang;
    for (const Ecriture *e : choisir(moteur, date_debut, date_fin, std::nullopt)) {
        auto it = rang.constFind(e->journal);
        if (it == rang.constEnd()) {
            it = rang.insert(e->journal, groupes.size());
            groupes.emplace_back(e->journal, std::vector<LigneJournalGroupee>{});
        }
        // Taken after the possible emplace_back above, which could have left an earlier reference
        // dangling.
        auto &rows = groupes[*it].second;
        for (const LigneEcriture &l : e->lignes)
            rows.push_back({e->date, e->piece, e->libelle, l.compte, l.debit, l.credit});
    }
    return groupes;
}

QString JournalGeneralGenerator::texte(const std::optional<QDate> &date_debut,
                                       const std::optional<QDate> &date_fin,
                                       const std::optional<QString> &journal) const {
    const std::vector<LigneJournalGeneral> lignes = generer(date_debut, date_fin, journal);
    QString titre = QStringLiteral("📓 JOURNAL GÉNÉRAL");
    if (journal && !journal->isEmpty()) titre += QStringLiteral(" - ") + *journal;
    // One bound is enough to show the period, the missing one being spelled out: an end of
    // 2024-03-31 alone reads "du début au 2024-03-31".
    if (date_debut || date_fin)
        titre += QStringLiteral(" du ") +
                 (date_debut ? date_debut->toString(Qt::ISODate) : QStringLiteral("début")) +
                 QStringLiteral(" au ") + (date_fin ? date_fin->toString(Qt::ISODate) : QStringLiteral("fin"));
    const QString egal(90, QLatin1Char('='));
    const QString tiret(90, QLatin1Char('-'));
    const QChar e(QLatin1Char(' '));
    QString s = QStringLiteral("\n") + egal + QLatin1Char('\n') + titre + QLatin1Char('\n') + egal + QLatin1Char('\n');
    s += QStringLiteral("Date").leftJustified(12) + e + QStringLiteral("Journal").leftJustified(6) + e +
         QStringLiteral("Pièce").leftJustified(10) + e + QStringLiteral("Compte").leftJustified(10) + e +
         QStringLiteral("Libellé").leftJustified(30) + e + QStringLiteral("Débit").rightJustified(12) + e +
         QStringLiteral("Crédit").rightJustified(12) + QLatin1Char('\n') + tiret + QLatin1Char('\n');
    qint64 total_debit = 0;
    qint64 total_credit = 0;
    for (const LigneJournalGeneral &l : lignes) {
        total_debit += l.debit;
        total_credit += l.credit;
        // leftJustified and rightJustified pad but do not cut: a journal code of 8 characters
        // pushes the rest of its row 2 places to the right.
        s += l.date.toString(Qt::ISODate).leftJustified(12) + e + l.journal.leftJustified(6) + e +
             l.piece.value_or(QString()).leftJustified(10) + e + l.compte.leftJustified(10) + e +
             couper_texte(l.libelle, 28).leftJustified(30) + e + montant_console(l.debit).rightJustified(12) + e +
             montant_console(l.credit).rightJustified(12) + QLatin1Char('\n');
    }
    s += tiret + QLatin1Char('\n') + QStringLiteral("TOTAUX").leftJustified(68) + e +
         montant_console(total_debit).rightJustified(12) + e + montant_console(total_credit).rightJustified(12) +
         QStringLiteral("\n\n");
    // The amounts are integers, so the comparison is exact, with no rounding tolerance. Debits of
    // 1500 against credits of 1200 report a gap of 300, and a selection without rows counts as
    // balanced, 0 against 0.
    if (total_debit == total_credit)
        s += QStringLiteral("✅ JOURNAL ÉQUILIBRÉ\n");
    else
        s += QStringLiteral("❌ JOURNAL DÉSÉQUILIBRÉ: Écart = ") +
             montant_console(std::abs(total_debit - total_credit)) + QLatin1Char('\n');
    s += egal + QLatin1Char('\n');
    return s;
}

void JournalGeneralGenerator::afficher(const std::optional<QDate> &date_debut,
                                       const std::optional<QDate> &date_fin,
                                       const std::optional<QString> &journal) const {
    utils::ecrire_console(texte(date_debut, date_fin, journal));
}

}  // namespace comptabilite_pelvor::etats
