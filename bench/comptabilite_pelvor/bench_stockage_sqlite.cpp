// The relational store on five years of books (500 000 entries, 1 500 000
// lines): start-up reads, the current year against a raw SELECT, totals
// before a date against the bare GROUP BY, the pieces of a prefix, saving an
// entry against bare INSERTs, and the full read for reference. Each figure
// with its goal; mean and worst of several runs.

#include "comptabilite_pelvor/comptabilite_pelvor.h"
#include "support/mesure.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace comptabilite_pelvor;
using namespace comptabilite_pelvor::stockage;

namespace {

// Fills a temporary SQLite file, then times the store's reads and writes beside plain Qt SQL doing
// similar work on a second connection to the same file. The reads of the current year come before
// the saves, because the saves add entries dated 2026 and would change what is read. The full read
// comes last and so includes those added entries. Memory figures are differences in the resident
// size of the process, taken while the result is still held.
constexpr int kEcritures = 500'000;
const QDate kDebut(2022, 1, 1);
const QDate kAnnee(2026, 1, 1);

// Reads the resident size that Linux gives in kB and turns it into MB: a line holding 204800 kB
// gives 200. Where the file cannot be opened or has no such line, the result is 0.
double rss_mo() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:")) return l.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

using bench::Mesure;
using bench::mesurer;

constexpr bench::Chiffres kChiffres{.largeur = 9, .decimales = 2, .micro = false};

void afficher(const char *nom, const Mesure &m, const char *objectif) {
    std::printf("  %-48s %s   objectif : %s\n", nom, bench::texte(m, kChiffres).c_str(), objectif);
}

void ratio(const char *nom, const Mesure &a, const Mesure &b, const char *objectif) {
    bench::ligne_objectif(nom, 48, a, b, objectif, kChiffres);
}

// Gives the 16 bytes of the UUID as 32 hexadecimal digits, without braces or dashes.
QString hex(const QUuid &u) { return QString::fromLatin1(u.toRfc4122().toHex()); }

// The fixture, written with bare INSERTs in one transaction.
void remplir(const QString &chemin) {
    // The store creates the tables first; the INSERTs below need them to exist.
    StockageSQLAlchemy(chemin).initialiser();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("remplissage"));
    db.setDatabaseName(chemin);
    db.open();
    QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    // Without an enclosing transaction, SQLite would commit each of the two million INSERTs on its
    // own, which would make the filling far slower.
    QSqlQuery(db).exec(QStringLiteral("BEGIN"));
    QSqlQuery e(db), l(db);
    // No columns are named here, so the six values must be bound in the table's own order: id,
    // date, label, journal, piece, creation date.
    e.prepare(QStringLiteral("INSERT INTO ecritures VALUES (?, ?, ?, ?, ?, ?)"));
    l.prepare(QStringLiteral("INSERT INTO lignes_ecriture (ecriture_id, compte, debit, credit, libelle) VALUES (?, ?, ?, ?, ?)"));
    QRandomGenerator rng(7);
    const int jours = int(kDebut.daysTo(QDate(2026, 12, 31))) + 1;
    const char *comptes[] = {"571", "411", "701", "4431", "601", "401", "521", "5711"};
    for (int i = 0; i < kEcritures; ++i) {
        QString id;
        // Draws a new UUID until identifiant_lu_comme_nombre returns false, so no id in the
        // fixture is one for which it returns true.
        do id = hex(QUuid::createUuid());
        while (modeles::identifiant_lu_comme_nombre(id));
        const QString date = kDebut.addDays(qint64(i) * jours / kEcritures).toString(Qt::ISODate);
        const bool vente = i % 2 == 0;
        e.addBindValue(id);
        e.addBindValue(date);
        e.addBindValue(vente ? QStringLiteral("Vente") : QStringLiteral("Achat"));
        e.addBindValue(vente ? QStringLiteral("VT") : QStringLiteral("AC"));
        e.addBindValue(QStringLiteral("%1-%2").arg(vente ? "VTE" : "ACH").arg(i));
        e.addBindValue(date);
        e.exec();
        // The tax is a whole-number division, and the debit is the sum of the two credits, so the
        // entry balances whatever is cut off: 1003 gives a tax of 200 and a debit of 1203.
        const qint64 ht = 1000 + rng.bounded(100'000), tva = ht / 5;
        const qint64 montants[3][2] = {{ht + tva, 0}, {0, ht}, {0, tva}};
        for (int k = 0; k < 3; ++k) {
            l.addBindValue(id);
            // A sale takes 571, 411 and 701 for its three lines; a purchase starts four places
            // further and takes 601, 401 and 521.
            l.addBindValue(QString::fromLatin1(comptes[(k + (vente ? 0 : 4)) % 8]));
            l.addBindValue(montants[k][0]);
            l.addBindValue(montants[k][1]);
            // A null string stores NULL as the label, while still filling the fifth placeholder.
            l.addBindValue(QVariant(QMetaType(QMetaType::QString)));
            l.exec();
        }
    }
    QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    // An older file: the indexes come later, from initialiser.
    QSqlQuery(db).exec(QStringLiteral("DROP INDEX ix_lignes_ecriture_ecriture_id"));
    QSqlQuery(db).exec(QStringLiteral("DROP INDEX ix_ecritures_piece"));
    db.close();
    // Qt warns that a connection is still in use if a handle to it remains when it is removed, so
    // the local handle is emptied first.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("remplissage"));
}

struct LigneBrute {
    QString compte;
    qint64 debit, credit;
};
struct EcritureBrute {
    QString id, libelle, journal, piece;
    QString date, creation;
    std::vector<LigneBrute> lignes;
};

// The same year through plain SQL into plain structs: the baseline.
std::vector<EcritureBrute> annee_brute(QSqlDatabase &db) {
    std::vector<EcritureBrute> r;
    // Maps an entry id to its position in r. A position stays valid when r reallocates as it
    // grows, which a pointer would not.
    QHash<QString, size_t> rang;
    QSqlQuery h(db);
    // Forward-only reading spares Qt from caching rows already passed, which would weigh on the
    // baseline.
    h.setForwardOnly(true);
    h.prepare(QStringLiteral("SELECT id, date, libelle, journal, piece, date_creation FROM ecritures WHERE date >= ? AND date <= ?"));
    h.addBindValue(kAnnee.toString(Qt::ISODate));
    h.addBindValue(QStringLiteral("2026-12-31"));
    h.exec();
    while (h.next()) {
        rang.insert(h.value(0).toString(), r.size());
        r.push_back({h.value(0).toString(), h.value(2).toString(), h.value(3).toString(), h.value(4).toString(),
                     h.value(1).toString(), h.value(5).toString(), {}});
    }
    QSqlQuery l(db);
    l.setForwardOnly(true);
    l.prepare(QStringLiteral("SELECT l.ecriture_id, l.compte, l.debit, l.credit FROM lignes_ecriture l JOIN ecritures "
                             "e ON e.id = l.ecriture_id WHERE e.date >= ? AND e.date <= ? ORDER BY l.id"));
    l.addBindValue(kAnnee.toString(Qt::ISODate));
    l.addBindValue(QStringLiteral("2026-12-31"));
    l.exec();
    // The entries are all in r before the first line is read. An unknown id would give position 0,
    // so both queries must keep the same date bounds. ISO dates compare correctly as text.
    while (l.next())
        r[rang.value(l.value(0).toString())].lignes.push_back(
            {l.value(1).toString(), l.value(2).toLongLong(), l.value(3).toLongLong()});
    return r;
}

}  // namespace

int main() {
    // Declared before the store, so it is destroyed after it: the directory is removed only once
    // the store object is gone.
    QTemporaryDir dir;
    const QString chemin = dir.filePath("pelvorpos.db");
    QElapsedTimer t;
    t.start();
    remplir(chemin);
    std::printf("Fixture : %d écritures, %d lignes, cinq exercices (%.1f s)\n", kEcritures, kEcritures * 3,
                double(t.elapsed()) / 1000.0);

    {
        // This store lives only for the one-time start-up on the file without its indexes. The
        // timer restarts after construction, so only initialiser is counted. The five years saved
        // here are what obtenir_tous_exercices reads back below.
        StockageSQLAlchemy s(chemin);
        t.restart();
        s.initialiser();
        std::printf("  %-48s %9.2f ms (une fois)\n", "initialiser d'un ancien fichier (index créés)", double(t.nsecsElapsed()) / 1e6);
        for (int a = 2022; a <= 2026; ++a) s.sauvegarder_exercice(Exercice::annee_civile(a));
    }
    StockageSQLAlchemy s(chemin);
    afficher("initialiser + obtenir_tous_exercices", mesurer(5, [&] {
                 s.initialiser();
                 benchmark::DoNotOptimize(s.obtenir_tous_exercices());
             }),
             "< 100 ms");

    // Opened after the indexes have been rebuilt, so the raw queries and the store work on the
    // same schema.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("brut"));
    db.setDatabaseName(chemin);
    db.open();

    const double rss0 = rss_mo();
    std::vector<Ecriture> annee = s.obtenir_ecritures_par_periode(kAnnee, QDate(2026, 12, 31));
    const double rss1 = rss_mo();
    std::printf("  année courante : %zu écritures, mémoire ajoutée %.0f Mo (objectif < 120 Mo)\n", annee.size(),
                rss1 - rss0);
    // clear keeps the vector's capacity; shrink_to_fit asks for that memory back before the timed
    // reads.
    annee.clear();
    annee.shrink_to_fit();
    const Mesure m_annee = mesurer(3, [&] { benchmark::DoNotOptimize(s.obtenir_ecritures_par_periode(kAnnee, QDate(2026, 12, 31))); });
    const Mesure m_brut = mesurer(3, [&] { benchmark::DoNotOptimize(annee_brute(db)); });
    ratio("année courante : store / SELECT brut", m_annee, m_brut, "< 1.5");

    const Mesure m_totaux = mesurer(3, [&] { benchmark::DoNotOptimize(s.obtenir_totaux_avant(kAnnee)); });
    // The date in the SQL text repeats kAnnee and must change with it, or the two sides would
    // total different periods. Reading every row makes the query run to its end.
    const Mesure m_group = mesurer(3, [&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT l.compte, SUM(l.debit), SUM(l.credit) FROM lignes_ecriture l JOIN ecritures e ON "
                              "e.id = l.ecriture_id WHERE e.date < '2026-01-01' GROUP BY l.compte"));
        while (q.next()) benchmark::DoNotOptimize(q.value(1));
    });
    ratio("totaux avant 2026 : store / GROUP BY nu", m_totaux, m_group, "< 1.2");
    afficher("pièces commençant par \"VTE-\"",
             mesurer(3, [&] { benchmark::DoNotOptimize(s.obtenir_pieces_commencant_par(QStringLiteral("VTE-"))); }),
             "< 500 ms");

    int n = 0;
    // The counter gives each entry its own piece number, so the save that depends on the piece
    // being absent really inserts each time. The lines balance: 1180 = 1000 + 180.
    auto nouvelle = [&] {
        ++n;
        return Ecriture(QDate(2026, 6, 1), QStringLiteral("Vente"),
                        {LigneEcriture::au_debit(QStringLiteral("571"), 1180), LigneEcriture::au_credit(QStringLiteral("701"), 1000),
                         LigneEcriture::au_credit(QStringLiteral("4431"), 180)},
                        QStringLiteral("VT"), QStringLiteral("BENCH-%1").arg(n));
    };
    const Mesure m_save = mesurer(50, [&] { s.sauvegarder_ecriture(nouvelle()); });
    const Mesure m_save_si = mesurer(50, [&] { s.sauvegarder_ecriture_si_piece_absente(nouvelle()); });
    // Each round is a transaction of its own, so the baseline pays for one commit per entry. Its
    // three lines balance too, with 1180 on one side and twice 590 on the other.
    const Mesure m_inserts = mesurer(50, [&] {
        const QString id = hex(QUuid::createUuid());
        QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE"));
        QSqlQuery e(db);
        e.prepare(QStringLiteral("INSERT INTO ecritures VALUES (?, '2026-06-01', 'Vente', 'VT', ?, '2026-06-01')"));
        e.addBindValue(id);
        e.addBindValue(QStringLiteral("BRUT-%1").arg(++n));
        e.exec();
        QSqlQuery l(db);
        l.prepare(QStringLiteral("INSERT INTO lignes_ecriture (ecriture_id, compte, debit, credit) VALUES (?, ?, ?, ?)"));
        for (int k = 0; k < 3; ++k) {
            l.addBindValue(id);
            l.addBindValue(QStringLiteral("571"));
            l.addBindValue(k == 0 ? 1180 : 0);
            l.addBindValue(k == 0 ? 0 : 590);
            l.exec();
        }
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    });
    ratio("nouvelle écriture de 3 lignes / INSERT nus", m_save, m_inserts, "< 1.5");
    ratio("la même, « sauf si la pièce existe » / INSERT nus", m_save_si, m_inserts, "< 1.5");
    const Ecriture existante = nouvelle();
    // Saved once before the timing, so each timed round meets an entry that is already stored.
    s.sauvegarder_ecriture(existante);
    afficher("réenregistrement d'une écriture", mesurer(20, [&] { s.sauvegarder_ecriture(existante); }), "< 10 ms");

    const double rss2 = rss_mo();
    QElapsedTimer tout;
    tout.start();
    const LectureEcritures toutes = s.obtenir_toutes_ecritures();
    std::printf("  référence : obtenir_toutes_ecritures %zu écritures en %.2f s, mémoire ajoutée %.0f Mo\n",
                toutes.ecritures.size(), double(tout.elapsed()) / 1000.0, rss_mo() - rss2);
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("brut"));
    return 0;
}
