// The automatic posting service on five years of books (500 000 entries,
// 1 500 000 lines): the GUI thread's share of the start-up against an empty
// book, the worker's loading (the file's first start apart, as it computes
// the carried totals it keeps) against a bare read of the same rows, the
// process's peak memory (VmHWM), sales at the counter while those books
// load, a sale posted through its slot against a bare transaction writing
// the same rows; then a shop upgrading with empty books (BENCH_RATTRAPAGE
// sales, 100 000 by default): the catch-up alone against a bare program
// inserting the same entries, and on a copy of the file the worst sale at the
// counter meanwhile and the worst GUI-thread stall. Mean and worst of several
// runs, each beside its baseline and goal. BENCH_RATTRAPAGE_SEUL=1 runs the
// upgrade only; BENCH_DETAIL=1 keeps the books' own log lines.
// BENCH_FICHIER=<a shop file whose books are posted> (generer_cinq_ans's,
// after one start) runs only the start of that shop, on copies of the file:
// the books loaded as the program loads them, the catch-up's walk included,
// against a bare read of the same rows, then the counter while they load and
// for BENCH_APRES_S seconds after (15 by default) on a file just copied, as
// after a restore.
// First of all, a row for an earlier version's payments on a supplier's
// whole debt kept without their shares: the start of a file with one
// supplier of 80 purchases and 30 such payments (its time and the
// process's peak memory), then the search of which purchases they paid on
// the hardest totals (60 totals against 20 M F, 30 totals up to 10^9 F);
// BENCH_PAIEMENTS_GLOBAUX_SEUL=1 runs that row only.
#include "comptabilite_pelvor/comptabilite_pelvor.h"
#include "comptabilite_pelvor/utils/console.h"
#include "core/controllers/vente_controllers.h"
#include "core/db/models/parametre.h"
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/services/logger_service.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/repartition_paiements_globaux.h"
#include "core/signals/global_signals.h"
#include "support/livres_cinq_ans.h"
#include "support/mesure.h"
#include "support/test_support.h"
#include "support/vfs_fenetre.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <spdlog/spdlog.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace comptabilite_pelvor;

namespace {

using bench::kEcritures;
using bench::plan;

// A figure of /proc/self/status in MB ("VmRSS", "VmHWM").
double statut_mo(const char* champ)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray cle = QByteArray(champ) + ':';
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(cle))
            return l.mid(cle.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double rss_mo()
{
    return statut_mo("VmRSS");
}

// The process's peak memory (VmHWM) brought back to what it holds now, so
// that the next peak read is the next step's own (Linux).
void oublier_le_pic()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

using bench::Mesure;
using bench::mesurer;

void ratio(const char* nom, const Mesure& a, const Mesure& b, const char* objectif)
{
    bench::ligne_objectif(nom, 44, a, b, objectif);
}

// The GUI thread's share of the start-up: chart, store, years, worker
// launched. The previous run's worker is waited for outside the timing.
Mesure demarrage(const QString& chemin, std::unique_ptr<ComptabiliteIntegration>& garde, int fois)
{
    const auto attendre = [&] {
        if (garde)
            garde->attendre_chargement();
    };
    const Mesure m = mesurer(
        fois,
        [&] {
            garde = std::make_unique<ComptabiliteIntegration>(std::make_shared<stockage::StockageSQLAlchemy>(chemin),
                                                              plan());
            garde->demarrer(true);
            garde->connecter_signaux(global_signals());
        },
        {.echauffement = false, .preparer = [&] {
            attendre();
            garde.reset();
        }});
    attendre();
    return m;
}

// A bare SQLite connection of the benchmark's own (the baselines' road).
struct Brute {
    sqlite3* db = nullptr;
    explicit Brute(const QString& chemin)
    {
        sqlite3_open_v2(QFile::encodeName(chemin).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        sqlite3_busy_timeout(db, 5000);
    }
    ~Brute() { sqlite3_close_v2(db); }
    void exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
    sqlite3_stmt* preparer(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        return st;
    }
};

// An entry as stored: its header's columns, then its lines' (4 each).
struct Stockee {
    QByteArray entete[6];
    std::vector<QByteArray> lignes;
};

// The entries the catch-up wrote into `chemin`, in their order.
std::vector<Stockee> ecritures_stockees(const QString& chemin)
{
    Brute b(chemin);
    std::vector<Stockee> r;
    QHash<QByteArray, size_t> rang;
    sqlite3_stmt* e = b.preparer("SELECT id, date, libelle, journal, piece, date_creation FROM ecritures ORDER BY rowid");
    while (sqlite3_step(e) == SQLITE_ROW) {
        Stockee s;
        for (int i = 0; i < 6; ++i)
            if (sqlite3_column_type(e, i) != SQLITE_NULL)
                s.entete[i] = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(e, i)),
                                         sqlite3_column_bytes(e, i));
        rang.insert(s.entete[0], r.size());
        r.push_back(std::move(s));
    }
    sqlite3_finalize(e);
    sqlite3_stmt* l = b.preparer("SELECT ecriture_id, compte, debit, credit, libelle FROM lignes_ecriture ORDER BY id");
    while (sqlite3_step(l) == SQLITE_ROW) {
        Stockee& s = r[rang.value(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(l, 0))))];
        for (int i = 1; i < 5; ++i)
            s.lignes.push_back(sqlite3_column_type(l, i) == SQLITE_NULL
                                   ? QByteArray()
                                   : QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(l, i)),
                                                sqlite3_column_bytes(l, i)));
    }
    sqlite3_finalize(l);
    return r;
}

// The same entries as the catch-up's, by the shortest road: SQLite's own
// prepared inserts into a fresh store, the page cache of the store's
// connections, write transactions of the catch-up's size, the automatic
// checkpoints held off and one every `point_ms` between two transactions
// and one at the end, as the catch-up does. Only the inserts are timed.
double insertion_brute(const QString& chemin, const std::vector<Stockee>& ecritures, int par_transaction, int point_ms)
{
    stockage::StockageSQLAlchemy(chemin).initialiser();
    Brute b(chemin);
    for (const char* p : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA cache_size=-16384",
                          "PRAGMA wal_autocheckpoint=0"})
        b.exec(p);
    sqlite3_stmt* e = b.preparer("INSERT INTO ecritures (id, date, libelle, journal, piece, date_creation) VALUES "
                                 "(?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* l = b.preparer("INSERT INTO lignes_ecriture (ecriture_id, compte, debit, credit, libelle) VALUES "
                                 "(?, ?, ?, ?, ?)");
    const auto texte = [](sqlite3_stmt* st, int i, const QByteArray& t) {
        if (t.isNull())
            sqlite3_bind_null(st, i);
        else
            sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_STATIC);
    };
    QElapsedTimer chrono;
    chrono.start();
    QElapsedTimer depuis_point;
    depuis_point.start();
    for (size_t i = 0; i < ecritures.size(); ++i) {
        if (i % size_t(par_transaction) == 0) {
            if (depuis_point.elapsed() >= point_ms) {
                sqlite3_wal_checkpoint_v2(b.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
                depuis_point.restart();
            }
            b.exec("BEGIN IMMEDIATE");
        }
        const Stockee& s = ecritures[i];
        for (int k = 0; k < 6; ++k)
            texte(e, k + 1, s.entete[k]);
        sqlite3_step(e);
        sqlite3_reset(e);
        for (size_t k = 0; k + 4 <= s.lignes.size(); k += 4) {
            texte(l, 1, s.entete[0]);
            texte(l, 2, s.lignes[k]);
            sqlite3_bind_int64(l, 3, s.lignes[k + 1].toLongLong());
            sqlite3_bind_int64(l, 4, s.lignes[k + 2].toLongLong());
            texte(l, 5, s.lignes[k + 3]);
            sqlite3_step(l);
            sqlite3_reset(l);
        }
        if ((i + 1) % size_t(par_transaction) == 0 || i + 1 == ecritures.size())
            b.exec("COMMIT");
    }
    sqlite3_wal_checkpoint_v2(b.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    const double ms = double(chrono.nsecsElapsed()) / 1e6;
    sqlite3_finalize(e);
    sqlite3_finalize(l);
    return ms;
}

// The books' loading by the shortest road: the current year's entries and
// lines by two bare statements into plain rows, and the carried totals the
// file keeps.
void lecture_brute(const QString& chemin)
{
    struct Entete {
        qint64 rang;
        QString id, libelle, journal, piece, date, creation;
    };
    struct Ligne {
        qint64 rang;
        QString compte;
        qint64 debit, credit;
        QString libelle;
    };
    std::vector<Entete> entetes;
    std::vector<Ligne> lignes;
    QHash<QString, std::pair<qint64, qint64>> reports;
    Brute b(chemin);
    b.exec("PRAGMA cache_size=-16384");
    const QByteArray debut = QDate(QDate::currentDate().year(), 1, 1).toString(Qt::ISODate).toLatin1();
    const auto texte = [](sqlite3_stmt* st, int i) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
    };
    b.exec("BEGIN");
    sqlite3_stmt* h = b.preparer("SELECT e.rowid, e.id, e.date, e.libelle, e.journal, e.piece, e.date_creation FROM "
                                 "ecritures e WHERE e.date >= ? AND e.date <= '9999-12-31'");
    sqlite3_bind_text(h, 1, debut.constData(), int(debut.size()), SQLITE_STATIC);
    while (sqlite3_step(h) == SQLITE_ROW)
        entetes.push_back({sqlite3_column_int64(h, 0), texte(h, 1), texte(h, 3), texte(h, 4), texte(h, 5), texte(h, 2),
                           texte(h, 6)});
    sqlite3_finalize(h);
    sqlite3_stmt* l = b.preparer("SELECT e.rowid, l.compte, l.debit, l.credit, l.libelle FROM ecritures e JOIN "
                                 "lignes_ecriture l ON l.ecriture_id = e.id WHERE e.date >= ? AND e.date <= '9999-12-31'");
    sqlite3_bind_text(l, 1, debut.constData(), int(debut.size()), SQLITE_STATIC);
    while (sqlite3_step(l) == SQLITE_ROW)
        lignes.push_back({sqlite3_column_int64(l, 0), texte(l, 1), sqlite3_column_int64(l, 2),
                          sqlite3_column_int64(l, 3), texte(l, 4)});
    sqlite3_finalize(l);
    sqlite3_stmt* r = b.preparer("SELECT compte, debit, credit FROM reports_totaux WHERE date_limite = ?");
    sqlite3_bind_text(r, 1, debut.constData(), int(debut.size()), SQLITE_STATIC);
    while (sqlite3_step(r) == SQLITE_ROW)
        reports.insert(texte(r, 0), {sqlite3_column_int64(r, 1), sqlite3_column_int64(r, 2)});
    sqlite3_finalize(r);
    b.exec("COMMIT");
}

// Sales of one `produit` at the counter, on the GUI thread, until the books
// are loaded: each sale's time, and apart the GUI thread's stalls between
// them.
struct Comptoir {
    std::vector<double> ventes_ms, pas_ms, instants;
    std::vector<double> apres_ms;   // the same sales once the books are loaded
    // Those sales' CPU on the GUI thread, and what they cost the file (its
    // log at most, the bytes the process wrote, the checkpoints begun):
    // where a sale differs from another build's, in work or in I/O.
    std::vector<double> apres_cpu_ms;
    qint64 apres_journal_max = 0;
    qint64 apres_ecrits = 0;
    int apres_points = 0;
};

// The calling thread's CPU time, in ms.
double cpu_du_fil_ms()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// What the process has written to storage (the kernel's count, every thread).
qint64 octets_ecrits()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& ligne : io.readAll().split('\n'))
        if (ligne.startsWith("write_bytes: "))
            return ligne.mid(13).trimmed().toLongLong();
    return -1;
}

// `apres_ms`: how long the sales go on once the books are loaded (0: as
// many as were made meanwhile, 20 to 200).
Comptoir vendre_pendant_chargement(ComptabiliteIntegration& integration, qint64 produit, const QElapsedTimer& chrono,
                                   int apres_ms = 0, const QString& fichier = QString())
{
    VenteController vente(1);
    Comptoir c;
    // BENCH_INTERVALLE: the milliseconds between two sales (a quiet counter
    // lets the catch-up write longer between them).
    const int intervalle = qEnvironmentVariableIntValue("BENCH_INTERVALLE") > 0
                               ? qEnvironmentVariableIntValue("BENCH_INTERVALLE")
                               : 20;
    QElapsedTimer depuis_vente;
    depuis_vente.start();
    while (!integration.est_charge()) {
        if (depuis_vente.elapsed() >= intervalle) {
            depuis_vente.restart();
            c.instants.push_back(double(chrono.nsecsElapsed()) / 1e6);
            c.ventes_ms.push_back(bench::chrono_ms([&] {
                vente.reinitialiser_vente();
                vente.ajouter_produit(produit, QStringLiteral("Ciment"), QString(), 1, QStringLiteral("Unité"), 150);
                vente.valider_vente();
            }));
        }
        c.pas_ms.push_back(bench::chrono_ms([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); }));
        QThread::msleep(1);
    }
    // The baseline: the same sales at the same pace once the books are
    // loaded, nothing else writing (the machine's own worst commit).
    const size_t pendant = c.ventes_ms.size();
    QElapsedTimer depuis_chargement;
    depuis_chargement.start();
    const qint64 ecrits_avant = octets_ecrits();
    const int points_avant = vfs_fenetre::debuts();
    const auto journal = [&] { return fichier.isEmpty() ? 0 : QFileInfo(fichier + QStringLiteral("-wal")).size(); };
    while (apres_ms > 0 ? depuis_chargement.elapsed() < apres_ms : c.apres_ms.size() < std::clamp<size_t>(pendant, 20, 200)) {
        if (depuis_vente.elapsed() >= intervalle) {
            depuis_vente.restart();
            const double cpu = cpu_du_fil_ms();
            c.apres_ms.push_back(bench::chrono_ms([&] {
                vente.reinitialiser_vente();
                vente.ajouter_produit(produit, QStringLiteral("Ciment"), QString(), 1, QStringLiteral("Unité"), 150);
                vente.valider_vente();
            }));
            c.apres_cpu_ms.push_back(cpu_du_fil_ms() - cpu);
            c.apres_journal_max = std::max(c.apres_journal_max, journal());
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    c.apres_ecrits = octets_ecrits() - ecrits_avant;
    c.apres_points = vfs_fenetre::debuts() - points_avant;
    return c;
}

void afficher_comptoir(const Comptoir& c, const char* pendant)
{
    if (!c.ventes_ms.empty()) {
        const size_t i = size_t(std::max_element(c.ventes_ms.begin(), c.ventes_ms.end()) - c.ventes_ms.begin());
        std::printf("  (la pire vente : %.0f ms après le démarrage)\n", c.instants[i]);
    }
    const auto au_dela = [](const std::vector<double>& ms) { return std::count_if(ms.begin(), ms.end(), [](double v) { return v >= 50; }); };
    std::printf("  %zu ventes au comptoir pendant %s : %s, %td d'au moins 50 ms / %zu une fois les livres chargés : "
                "%s, %td   objectif : pire < 50 ms\n",
                c.ventes_ms.size(), pendant, bench::texte(bench::resumer(c.ventes_ms)).c_str(), au_dela(c.ventes_ms),
                c.apres_ms.size(), bench::texte(bench::resumer(c.apres_ms)).c_str(), au_dela(c.apres_ms));
    std::printf("  fil de l'interface pendant %s, hors ventes : %s   objectif : pire < 16 ms\n", pendant,
                bench::texte(bench::resumer(c.pas_ms)).c_str());
    if (!c.apres_cpu_ms.empty())
        std::printf("  les %zu une fois les livres chargés, CPU du fil : %s ; journal au plus %.2f Mo, %.2f Mo écrits, "
                    "%d point(s) de contrôle\n",
                    c.apres_cpu_ms.size(), bench::texte(bench::resumer(c.apres_cpu_ms)).c_str(),
                    double(c.apres_journal_max) / (1024.0 * 1024.0), double(c.apres_ecrits) / (1024.0 * 1024.0),
                    c.apres_points);
}

qint64 ajouter_ciment(Session& s)
{
    Parametre::set(s, QStringLiteral("impression"), QStringLiteral("auto_print"), QStringLiteral("non"));
    Produit p;
    p.nom = QStringLiteral("Ciment");
    p.prix_unitaire = 150;
    p.quantite_base = 1.0e9;
    Produit::mapper().insert(s, p);
    return p.id;
}

// BENCH_LOT and BENCH_POINT: the entries built before a write and the
// milliseconds between two checkpoints of the catch-up.
ComptabiliteIntegration::Options options_rattrapage()
{
    ComptabiliteIntegration::Options o;
    if (qEnvironmentVariableIntValue("BENCH_LOT") > 0)
        o.taille_lot = qEnvironmentVariableIntValue("BENCH_LOT");
    if (qEnvironmentVariableIntValue("BENCH_POINT") > 0)
        o.intervalle_point_de_controle_ms = qEnvironmentVariableIntValue("BENCH_POINT");
    return o;
}

// A shop of an earlier version: one supplier, 80 purchases over 80 days in
// every mode (none kept its mode, a drawer mode has its till movement), and
// 30 payments on the supplier's whole debt by bank, spread as that version
// did over the purchases left owing, oldest first, no share kept; no entry
// yet. Its start on copies of the file, from the books made to the books
// loaded; then the search alone on the hardest totals.
void paiements_globaux(const QTemporaryDir& dir)
{
    const QString modele = dir.filePath(QStringLiteral("paiements_globaux.db"));
    init_db(modele);
    QRandomGenerator hasard(2026);
    session_scope([&](Session& s) {
        s.exec(QStringLiteral("INSERT INTO Fournisseurs (ID_Fournisseur, Nom_Fournisseur, solde_dette) VALUES (1, "
                              "'Sahel Distribution', 0)"));
        struct Du {
            qint64 id;
            qint64 reste;
        };
        std::vector<Du> dus;
        const QDate debut = QDate::currentDate().addDays(-90);
        const QStringList modes{QStringLiteral("ESPECES"), QStringLiteral("BANQUE"), QStringLiteral("MOBILE_MONEY"),
                                QStringLiteral("CREDIT"), QStringLiteral("CREDIT_PARTIEL")};
        int paiements = 0;
        for (int jour = 0; jour < 80; ++jour) {
            const QString date = debut.addDays(jour).toString(Qt::ISODate);
            const qint64 total = 5'000 + hasard.bounded(495'000);
            const QString mode = modes[int(hasard.bounded(qsizetype(modes.size())))];
            const qint64 paye = mode == QStringLiteral("CREDIT")           ? 0
                                : mode == QStringLiteral("CREDIT_PARTIEL") ? total * (10 + hasard.bounded(60)) / 100
                                                                           : total;
            const qint64 id = s.exec(QStringLiteral("INSERT INTO Factures (Type_Facture, ID_Fournisseur, Date_Facture, "
                                                    "Total_Montant, Montant_Paye) VALUES ('ACHAT', 1, ?, ?, ?)"),
                                     {date + QStringLiteral(" 10:00:00"), total, paye})
                                 .lastInsertId()
                                 .toLongLong();
            if (mode == QStringLiteral("ESPECES") || mode == QStringLiteral("CREDIT_PARTIEL"))
                s.exec(QStringLiteral("INSERT INTO mouvements_caisse (type_mouvement, date, montant, mode_paiement, "
                                      "reference, fond_initial) VALUES ('SORTIE', ?, ?, ?, ?, 0)"),
                       {date + QStringLiteral(" 10:00:00"), paye, mode, QStringLiteral("ACH-%1").arg(id)});
            if (paye < total)
                dus.push_back({id, total - paye});
            // About one day in three, a payment of part of the debt.
            if (paiements < 30 && (jour * 30) / 80 >= paiements) {
                qint64 dette = 0;
                for (const Du& d : dus)
                    dette += d.reste;
                const qint64 montant = dette * (40 + hasard.bounded(50)) / 100;
                if (montant <= 0)
                    continue;
                ++paiements;
                qint64 reste = montant;
                for (Du& d : dus) {
                    const qint64 part = std::min(reste, d.reste);
                    if (part <= 0)
                        continue;
                    s.exec(QStringLiteral("UPDATE Factures SET Montant_Paye = Montant_Paye + ? WHERE ID_Facture = ?"),
                           {part, d.id});
                    d.reste -= part;
                    reste -= part;
                }
                s.exec(QStringLiteral("INSERT INTO paiements_fournisseurs (fournisseur_id, montant, mode_paiement, "
                                      "date_paiement) VALUES (1, ?, 'BANQUE', ?)"),
                       {montant, date});
            }
        }
        s.exec(QStringLiteral("UPDATE Fournisseurs SET solde_dette = (SELECT SUM(Total_Montant - Montant_Paye) FROM "
                              "Factures WHERE ID_Fournisseur = 1)"));
    });
    session_scope([](Session& s) { s.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")); }, Verrou::Lecture);
    std::printf("Paiements globaux sans répartition : un fournisseur, 80 achats, 30 paiements sur toute sa dette\n");

    const auto chargeur = plan();
    std::vector<double> durees, pics, surcroits;
    ComptabiliteIntegration::BilanRattrapage bilan;
    qint64 incertain = 0, dette_401 = 0, dette = 0;
    for (int tour = 0; tour < 5; ++tour) {
        const QString chemin = dir.filePath(QStringLiteral("paiements_globaux_%1.db").arg(tour));
        QFile::remove(chemin);
        QFile::copy(modele, chemin);
        init_db(chemin);
        const double avant = rss_mo();
        oublier_le_pic();
        ComptabiliteIntegration integration(std::make_shared<stockage::StockageSQLAlchemy>(chemin), chargeur);
        durees.push_back(bench::chrono_ms([&] {
            integration.demarrer(true);
            integration.attendre_chargement();
        }));
        pics.push_back(statut_mo("VmHWM"));
        surcroits.push_back(pics.back() - avant);
        bilan = integration.bilan_rattrapage();
        session_scope(
            [&](Session& s) {
                const auto nombre = [&](const QString& sql) {
                    QSqlQuery q = s.exec(sql);
                    return q.next() ? q.value(0).toLongLong() : 0;
                };
                incertain = nombre(QStringLiteral("SELECT COALESCE(SUM(credit), 0) FROM lignes_ecriture WHERE "
                                                  "libelle = '%1'")
                                       .arg(repartition_paiements_globaux::LIBELLE_PART_INCERTAINE));
                dette_401 = nombre(QStringLiteral("SELECT COALESCE(SUM(credit - debit), 0) FROM lignes_ecriture "
                                                  "WHERE compte = '401'"));
                dette = nombre(QStringLiteral("SELECT CAST(solde_dette AS INTEGER) FROM Fournisseurs"));
            },
            Verrou::Lecture);
    }
    init_db();
    std::printf("  démarrage jusqu'aux livres chargés, %d écritures passées : %s, pic du processus (VmHWM) %.0f Mo, "
                "%.1f Mo de plus qu'avant le démarrage, au pire   objectif : < 1 000 ms, quelques Mo\n",
                bilan.postees, bench::texte(bench::resumer(durees)).c_str(), bench::pire(pics), bench::pire(surcroits));
    std::printf("  401 : %lld dus pour une dette de %lld, dont %lld en répartition incertaine\n",
                static_cast<long long>(dette_401), static_cast<long long>(dette), static_cast<long long>(incertain));

    // The search alone, on totals where the choices explode.
    const auto chercher = [&](const char* nom, const std::vector<qint64>& totaux, qint64 cible) {
        using Issue = repartition_paiements_globaux::Choix::Issue;
        const double avant = rss_mo();
        oublier_le_pic();
        repartition_paiements_globaux::Choix choix;
        const double ms =
            bench::chrono_ms([&] { choix = repartition_paiements_globaux::achats_soldes(totaux, cible); });
        const char* issue = choix.issue == Issue::Seul         ? "un seul choix"
                            : choix.issue == Issue::Plusieurs  ? "plusieurs choix"
                            : choix.issue == Issue::Aucun      ? "aucun choix exact"
                                                               : "recherche abandonnée";
        qint64 reste = cible;
        for (size_t i = 0; i < totaux.size(); ++i)
            reste -= choix.pris[i] ? totaux[i] : 0;
        std::printf("  recherche seule, %s : %.1f ms, pic de mémoire au-delà de l'avant %.1f Mo, %s, %lld F hors du "
                    "choix   objectif : bien moins d'une seconde, quelques Mo\n",
                    nom, ms, statut_mo("VmHWM") - avant, issue, static_cast<long long>(reste));
    };
    std::vector<qint64> soixante, trente;
    for (int i = 0; i < 60; ++i)
        soixante.push_back(50'000 + hasard.bounded(950'000));
    qint64 moitie = 0;
    for (int i = 0; i < 30; ++i) {
        trente.push_back(1 + qint64(hasard.bounded(1'000'000'000)));
        if (i % 2)
            moitie += trente.back();
    }
    chercher("60 totaux contre 20 000 000 F", soixante, 20'000'000);
    chercher("30 totaux jusqu'à 10^9 F", trente, moitie);
}

// A shop upgrading: years of cash sales with their till movements, empty
// books. The catch-up on the worker alone, against a bare program inserting
// the same entries; then, on a copy of the same file, while the GUI thread
// sells every 20 ms.
void mise_a_jour(const QTemporaryDir& dir)
{
    const int ventes = qEnvironmentVariableIntValue("BENCH_RATTRAPAGE") > 0 ? qEnvironmentVariableIntValue("BENCH_RATTRAPAGE")
                                                                          : 100'000;
    const QString modele = dir.filePath(QStringLiteral("mise_a_jour.db"));
    init_db(modele);
    qint64 produit = 0;
    session_scope([&](Session& s) {
        produit = ajouter_ciment(s);
        const QDate debut(QDate::currentDate().year() - 4, 1, 1);
        const int jours = int(debut.daysTo(QDate::currentDate()));
        QSqlQuery f = s.prepare(QStringLiteral("INSERT INTO Factures (ID_Facture, Type_Facture, ID_Client, Date_Facture, "
                                               "Total_Montant, Montant_Paye) VALUES (?, 'VENTE', 1, ?, ?, ?)"));
        QSqlQuery m = s.prepare(QStringLiteral("INSERT INTO mouvements_caisse (type_mouvement, date, montant, "
                                               "mode_paiement, reference, fond_initial) VALUES ('ENTREE', ?, ?, 'ESPECES', ?, 0)"));
        for (int i = 1; i <= ventes; ++i) {
            const QString date = debut.addDays(qint64(i) * jours / ventes).toString(Qt::ISODate) + QStringLiteral(" 10:00:00");
            const double montant = 100 + i % 900;
            for (const QVariant& v : QVariantList{i, date, montant, montant})
                f.addBindValue(v);
            Session::exec(f);
            for (const QVariant& v : QVariantList{date, montant, QStringLiteral("VTE-%1").arg(i)})
                m.addBindValue(v);
            Session::exec(m);
        }
    });
    session_scope([](Session& s) { s.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")); }, Verrou::Lecture);
    std::printf("Mise à jour : %d ventes sans écriture\n", ventes);

    // Two copies of the filled file, each taken up by its own start.
    const auto copie = [&](const QString& nom) {
        const QString chemin = dir.filePath(nom);
        QFile::remove(chemin);
        QFile::copy(modele, chemin);
        init_db(chemin);
        return chemin;
    };
    const ComptabiliteIntegration::Options o = options_rattrapage();
    // A start on a copy, timed from before the books are made.
    const auto demarrer_sur = [&](ComptabiliteIntegration& integration, QElapsedTimer& chrono) {
        ComptabiliteIntegration::definir_instance(&integration);
        chrono.start();
        integration.demarrer(true);
        integration.connecter_signaux(global_signals());
    };
    {
        const QString seul = copie(QStringLiteral("seul.db"));
        ComptabiliteIntegration integration(std::make_shared<stockage::StockageSQLAlchemy>(seul),
                                            std::make_shared<ChargeurPlanComptable>(), o);
        QElapsedTimer chrono;
        demarrer_sur(integration, chrono);
        integration.attendre_chargement();
        const double chargement_ms = double(chrono.nsecsElapsed()) / 1e6;
        const double rattrapage_ms = double(integration.bilan_rattrapage().duree_ms);
        // The bare program commits as often as the catch-up: each of its
        // write transactions must stay short for the counter too.
        const ComptabiliteIntegration::BilanRattrapage& bilan = integration.bilan_rattrapage();
        const int par_transaction = std::max(1, bilan.postees / std::max(1, bilan.transactions));
        const std::vector<Stockee> memes = ecritures_stockees(seul);
        size_t lignes = 0;
        for (const Stockee& e : memes)
            lignes += e.lignes.size() / 4;
        const double brute_ms = insertion_brute(dir.filePath(QStringLiteral("brute.db")), memes, par_transaction,
                                                o.intervalle_point_de_controle_ms);
        std::printf("  rattrapage seul : %.0f ms, %d écritures (%zu lignes) en %d transactions / insertion brute des "
                    "mêmes écritures, %d par transaction : %.0f ms = %.2f   objectif : < 1,2\n",
                    rattrapage_ms, bilan.postees, lignes, bilan.transactions, par_transaction, brute_ms,
                    brute_ms > 0 ? rattrapage_ms / brute_ms : 0.0);
        std::printf("  (démarrage jusqu'aux livres chargés : %.0f ms, plan comptable et année en cours compris)\n",
                    chargement_ms);
        ComptabiliteIntegration::definir_instance(nullptr);
    }
    {
        const QString comptoir = copie(QStringLiteral("comptoir.db"));
        ComptabiliteIntegration integration(std::make_shared<stockage::StockageSQLAlchemy>(comptoir),
                                            std::make_shared<ChargeurPlanComptable>(), o);
        QElapsedTimer chrono;
        demarrer_sur(integration, chrono);
        const Comptoir c = vendre_pendant_chargement(integration, produit, chrono, 0, comptoir);
        std::printf("  rattrapage pendant les ventes : %lld ms, %d écritures\n", integration.bilan_rattrapage().duree_ms,
                    integration.bilan_rattrapage().postees);
        afficher_comptoir(c, "le rattrapage");
        ComptabiliteIntegration::definir_instance(nullptr);
    }
}

// The shop's sales of the five years' entries: each entry becomes the entry
// of an invoice ("VTE-<id>"), as in a shop whose books were posted, so that
// a start has every invoice to account for.
void factures_des_ecritures(const QString& chemin)
{
    Brute b(chemin);
    b.exec("BEGIN");
    b.exec("UPDATE ecritures SET piece = 'VTE-' || (CAST(substr(piece, 5) AS INTEGER) + 1) WHERE piece LIKE 'ANC-%'");
    b.exec("INSERT INTO Factures (ID_Facture, Type_Facture, ID_Client, Date_Facture, Total_Montant, Montant_Paye) "
           "SELECT CAST(substr(e.piece, 5) AS INTEGER), 'VENTE', 1, e.date || ' 10:00:00', "
           "(SELECT l.credit FROM lignes_ecriture l WHERE l.ecriture_id = e.id AND l.compte = '701'), "
           "(SELECT l.debit FROM lignes_ecriture l WHERE l.ecriture_id = e.id AND l.compte = '571') "
           "FROM ecritures e WHERE e.piece LIKE 'VTE-%' ORDER BY e.rowid");
    b.exec("COMMIT");
    b.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

// A copy of `source` at `chemin`, writable, with the tables this version adds.
void copier(const QString& source, const QString& chemin)
{
    for (const char* suffixe : {"", "-wal", "-shm"})
        QFile::remove(chemin + QLatin1String(suffixe));
    QFile::copy(source, chemin);
    QFile(chemin).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    init_db(chemin);
}

// A shop whose books are posted (BENCH_FICHIER): its start as the program
// makes it, on copies of the file.
void demarrage_poste(const QString& source, const QTemporaryDir& dir)
{
    const QString chemin = dir.filePath(QStringLiteral("poste.db"));
    copier(source, chemin);
    std::printf("Démarrage d'une boutique aux livres postés (%s)\n", qPrintable(source));
    // From the start to the books loaded; the chart already read, as its
    // reading is not the books' (the program's log line "écritures chargées").
    const auto chargeur = plan();
    const auto demarrer = [&](const QString& fichier, ComptabiliteIntegration::BilanRattrapage* bilan) {
        ComptabiliteIntegration integration(std::make_shared<stockage::StockageSQLAlchemy>(fichier), chargeur);
        ComptabiliteIntegration::definir_instance(&integration);
        const double ms = bench::chrono_ms([&] {
            integration.demarrer(true);
            integration.connecter_signaux(global_signals());
            integration.attendre_chargement();
        });
        if (bilan)
            *bilan = integration.bilan_rattrapage();
        ComptabiliteIntegration::definir_instance(nullptr);
        return ms;
    };
    ComptabiliteIntegration::BilanRattrapage bilan;
    const double premier = demarrer(chemin, &bilan);
    std::printf("  premier démarrage de cette version (chaque facture parcourue une fois) : %.0f ms, %d événements "
                "lus, %d écritures passées\n",
                premier, bilan.evenements_lus, bilan.postees);
    std::vector<double> charges;
    for (int i = 0; i < 5; ++i)
        charges.push_back(demarrer(chemin, &bilan));
    const Mesure charge = bench::resumer(charges);
    std::printf("  démarrages suivants : %d événements lus\n", bilan.evenements_lus);
    const Mesure brut = mesurer(5, [&] { lecture_brute(chemin); });
    ratio("livres chargés / lecture brute des mêmes lignes", charge, brut, "< 1 500 ms");

    // The counter on a file just copied, as after a restore: the disk
    // writes the copy back while the books load and the counter sells.
    const int apres_s = qEnvironmentVariableIntValue("BENCH_APRES_S") > 0 ? qEnvironmentVariableIntValue("BENCH_APRES_S")
                                                                        : 15;
    const auto vendre_sur = [&](const QString& fichier, const char* quel) {
        if (fichier != chemin)
            copier(chemin, fichier);
        else
            init_db(fichier);
        const qint64 produit = session_scope([](Session& s) { return ajouter_ciment(s); });
        ComptabiliteIntegration integration(std::make_shared<stockage::StockageSQLAlchemy>(fichier),
                                            std::make_shared<ChargeurPlanComptable>());
        ComptabiliteIntegration::definir_instance(&integration);
        QElapsedTimer depuis;
        depuis.start();
        integration.demarrer(true);
        integration.connecter_signaux(global_signals());
        const Comptoir c = vendre_pendant_chargement(integration, produit, depuis, apres_s * 1000);
        std::printf("  %s, %d s de ventes après le chargement :\n", quel, apres_s);
        afficher_comptoir(c, "le chargement des livres postés");
        ComptabiliteIntegration::definir_instance(nullptr);
    };
    vendre_sur(dir.filePath(QStringLiteral("comptoir.db")), "Fichier copié juste avant le démarrage");
    // The machine's own: the same on the file the starts above settled.
    vendre_sur(chemin, "Base de comparaison, le fichier reposé");
}

} // namespace

int main(int argc, char** argv)
{
    // Before any connection: it counts the checkpoints begun.
    vfs_fenetre::installer();
    QCoreApplication app(argc, argv);
    // Every logger of the run, those made later included, and the console
    // lines of the shop and of the books: only this program's figures print.
    spdlog::set_level(spdlog::level::err);
    LoggerService::definir_niveau(spdlog::level::err);
    platform::definir_console_muette(true);
    comptabilite_pelvor::utils::definir_sortie_console([](const QString&) {});
    // BENCH_DETAIL=1: the books' own lines (their loading's steps) stay.
    if (qEnvironmentVariableIsSet("BENCH_DETAIL"))
        get_logger(QStringLiteral("core.services.comptabilite_integration"))->set_level(spdlog::level::info);
    test_support::TempShopDatabase boutique;
    ProcessSignals signaux;
    QTemporaryDir dir;
    paiements_globaux(dir);
    if (qEnvironmentVariableIsSet("BENCH_PAIEMENTS_GLOBAUX_SEUL"))
        return 0;
    if (qEnvironmentVariableIsSet("BENCH_FICHIER")) {
        demarrage_poste(qEnvironmentVariable("BENCH_FICHIER"), dir);
        return 0;
    }
    if (qEnvironmentVariableIsSet("BENCH_RATTRAPAGE_SEUL")) {
        // Only the upgrade (BENCH_RATTRAPAGE sales): the five years' filling takes a minute.
        mise_a_jour(dir);
        return 0;
    }
    const QString vide = dir.filePath(QStringLiteral("vide.db"));
    const QString gros = boutique.db_path();
    stockage::StockageSQLAlchemy(vide).initialiser();
    stockage::StockageSQLAlchemy(gros).initialiser();
    std::printf("Remplissage : %d écritures, %d lignes...\n", kEcritures, 3 * kEcritures);
    bench::remplir_cinq_ans(gros);
    factures_des_ecritures(gros);

    std::printf("Démarrage (part du fil de l'interface)\n");
    std::unique_ptr<ComptabiliteIntegration> integration;
    const Mesure m_vide = demarrage(vide, integration, 5);
    const Mesure m_gros = demarrage(gros, integration, 5);
    ratio("livres de 5 ans / livres vides", m_gros, m_vide, "< 1 000 ms et ratio < 1,2");

    integration.reset();
    const double rss0 = rss_mo();
    const auto charger = [&] {
        integration = std::make_unique<ComptabiliteIntegration>(std::make_shared<stockage::StockageSQLAlchemy>(gros),
                                                                plan());
        integration->demarrer(true);
        integration->connecter_signaux(global_signals());
        integration->attendre_chargement();
    };
    // The first start on a file computes the carried totals and keeps them
    // in it; the next ones read them back.
    {
        QSqlDatabase b = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("oubli"));
        b.setDatabaseName(gros);
        b.open();
        QSqlQuery(b).exec(QStringLiteral("DELETE FROM reports_bornes"));
        b.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("oubli"));
    const double premier = bench::chrono_ms(charger);
    std::printf("  premier chargement du fichier (reports calculés, factures parcourues, puis gardés) : %.0f ms, %zu "
                "écritures en mémoire\n",
                premier, integration->moteur().ecritures.size());
    // The peak of a start, before the rounds below load the books again.
    std::printf("  mémoire du processus après le chargement : %.0f Mo (ajout %.0f Mo), pic (VmHWM) %.0f Mo   "
                "objectif : pic < 250 Mo\n",
                rss_mo(), rss_mo() - rss0, statut_mo("VmHWM"));
    const Mesure charge = mesurer(3, charger, {.echauffement = false, .preparer = [&] { integration.reset(); }});
    const Mesure brut = mesurer(3, [&] { lecture_brute(gros); });
    ratio("livres chargés / lecture brute des mêmes lignes", charge, brut, "< 1 500 ms");

    {
        // The same start while the counter sells: the sale waits neither for
        // the carried totals nor for the current year's read.
        integration.reset();
        const qint64 produit = session_scope([](Session& s) { return ajouter_ciment(s); });
        integration = std::make_unique<ComptabiliteIntegration>(std::make_shared<stockage::StockageSQLAlchemy>(gros),
                                                                std::make_shared<ChargeurPlanComptable>());
        ComptabiliteIntegration::definir_instance(integration.get());
        QElapsedTimer depuis;
        depuis.start();
        integration->demarrer(true);
        integration->connecter_signaux(global_signals());
        afficher_comptoir(vendre_pendant_chargement(*integration, produit, depuis), "le chargement des livres postés");
    }

    // A sale through its slot, against the bare transaction of its rows.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("brute"));
    db.setDatabaseName(gros);
    db.open();
    for (const char* p : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA busy_timeout=5000"})
        QSqlQuery(db).exec(QString::fromLatin1(p));
    QSqlQuery existe(db), e(db), l(db);
    existe.prepare(QStringLiteral("SELECT 1 FROM ecritures WHERE piece = ? LIMIT 1"));
    e.prepare(QStringLiteral("INSERT INTO ecritures VALUES (?, ?, ?, ?, ?, ?)"));
    l.prepare(QStringLiteral("INSERT INTO lignes_ecriture (ecriture_id, compte, debit, credit, libelle) VALUES (?, ?, ?, ?, ?)"));
    constexpr int kVentes = 200;
    const Mesure brute = mesurer(kVentes, [&](int i) {
        QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE"));
        existe.addBindValue(QStringLiteral("BRU-%1").arg(i));
        existe.exec();
        existe.next();
        existe.finish();
        const QString id = bench::hex(QUuid::createUuid());
        const QString jour = QDate::currentDate().toString(Qt::ISODate);
        for (const QVariant& v : QVariantList{id, jour, QStringLiteral("Vente"), QStringLiteral("VT"),
                                              QStringLiteral("BRU-%1").arg(i), jour})
            e.addBindValue(v);
        e.exec();
        for (const auto& [compte, d, c] : {std::tuple{"701", 0, 750}, std::tuple{"571", 750, 0}}) {
            l.addBindValue(id);
            l.addBindValue(QString::fromLatin1(compte));
            l.addBindValue(d);
            l.addBindValue(c);
            l.addBindValue(QStringLiteral("Vente"));
            l.exec();
        }
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    });
    const Mesure slot = mesurer(kVentes, [&](int i) {
        DonneesVente v;
        v.facture_id = 1'000'000 + i;
        v.montant = 750;
        v.montant_paye = 1000;
        v.date = QDateTime::currentDateTime();
        emit global_signals().ventes.vente_validee(v.facture_id, v);
    });
    std::printf("Vente comptabilisée (%d ventes, 1 500 000 lignes stockées)\n", kVentes);
    ratio("par son slot / transaction brute", slot, brute, "ratio < 1,5");
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("brute"));
    ComptabiliteIntegration::definir_instance(nullptr);
    integration.reset();

    mise_a_jour(dir);
    return 0;
}
