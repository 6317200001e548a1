// The shop file's log stays small whoever writes and at any pace: sales or
// payments made without pause through the controllers, the books loaded and
// posting each one, by one program or two on the same file, from before the
// books have loaded, beside short readers of other programs. While the burst
// lasts the log stays under a bound; once it ends, the disk is given back.
// Below the bound no unit of work checkpoints inside its commit, whichever
// controller's connection it runs on; short of disk room the shop sells on.
//
// A reader that holds an earlier state of the file makes no one wait, and
// what holds a log past its bound is said.
//
// The test executable is also the other programs: "--vendeur <file> <ms>"
// loads the books on the file and sells for that long at a counter's pace;
// "--lecteur <file>
// <ms>" reads the file a few milliseconds at a time; "--lecture-tenue
// <file> <ms>" holds one read that long; "--disque-court <dir> <sales>
// <readers>" sells on a file in <dir> and says how many were refused;
// "--journal-tenu <dir> <cause>" holds the log of a file in <dir> and prints
// what was said of it; "--ecrivain <file> <name> <ms>" writes the file
// without pause, as another program with its own checkpoints off; "--rafale-puis-
// lecture <file> <MB> <ms>" commits a burst, then holds a read of that state;
// "--jusqu-au-refus <dir> <0|1>" sells on a file in <dir> until the first
// refusal, with SQLite's checkpoints or the program's, and says how many;
// "--ventes-gardees <dir> <others> <ms> <us> <-|pendant|avant>" sells on a file in <dir>
// beside <others> programs of "--vendeur-garde <file> <n> <ms> <us>", every
// one with its books and its checkpoint thread, a checkpoint's window of
// SQLite's WAL-reset race widened by <us>, the lock file deleted meanwhile
// or not, and says what the file kept.
//
// Every process of it runs on the test's VFS (support/vfs_fenetre.h), which
// counts the checkpoints begun on a log all copied.
#include "core/db/borne_du_journal.h"
#include "core/db/config.h"
#include "core/db/session.h"
#include "core/db/verrou_des_points.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/logger_service.h"
#include "core/services/points_de_controle.h"
#include "core/signals/global_signals.h"
#include "support/descripteurs.h"
#include "support/evenements_boutique.h"
#include "support/journal_capture.h"
#include "support/lecteur_court.h"
#include "support/livres_boutique.h"
#include "support/programme_enfant.h"
#include "support/sqlite_brut.h"
#include "support/test_support.h"
#include "support/vfs_fenetre.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <sqlite3.h>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

using namespace test_support;

namespace {

constexpr qint64 MO = 1024 * 1024;
// What the log may reach while a burst lasts, and once it has ended: the
// file the checkpoints keep.
constexpr qint64 BORNE_PENDANT = 64 * MO;
const qint64 BORNE_APRES = PointsDeControle::Options{}.reste_octets;
constexpr int DUREE_RAFALE_MS = 6000;

qint64 taille_du_journal(const QString& fichier)
{
    return QFileInfo(fichier + QStringLiteral("-wal")).size();
}

// `operation` again and again for `duree_ms`, the posted signals handed to
// the books as the program's loop does; the largest log seen.
struct Rafale {
    int operations = 0;
    int refusees = 0;
    qint64 journal_max = 0;
};
Rafale rafale(const QString& fichier, int duree_ms, const std::function<bool()>& operation)
{
    Rafale r;
    QElapsedTimer chrono;
    chrono.start();
    while (chrono.elapsed() < duree_ms) {
        ++r.operations;
        if (!operation())
            ++r.refusees;
        QCoreApplication::processEvents();
        r.journal_max = std::max(r.journal_max, taille_du_journal(fichier));
    }
    return r;
}

// Between two sales of a counter: a cashier scans, takes the money, gives
// the change. A program that sells back to back takes the write lock again
// within a millisecond of its commit, and another program's sale may wait
// out its whole busy timeout for it.
constexpr int PAUSE_D_UN_COMPTOIR_MS = 300;

// The second program: the books on the same file, selling for `duree_ms`
// at a counter's pace; the file "<file>.pret" says its books are loaded.
int vendeur(const QString& fichier, int duree_ms)
{
    spdlog::set_level(spdlog::level::off);
    init_db(fichier);
    ProcessSignals signaux;
    const Boutique boutique = Boutique::existante();
    LivresBoutique livres;
    livres.integration().attendre_chargement();
    QFile pret(fichier + QStringLiteral(".pret"));
    pret.open(QIODevice::WriteOnly);
    const Rafale r = rafale(fichier, duree_ms, [&] {
        const bool vendue = boutique.vendre(100, QStringLiteral("ESPECES")) > 0;
        QThread::msleep(PAUSE_D_UN_COMPTOIR_MS);
        return vendue;
    });
    return r.refusees == 0 ? 0 : 1;
}

// This executable again with `arguments`, among `autres`; what it prints
// is kept only when asked (`sortie`).
QProcess* lancer(const QStringList& arguments, std::vector<std::unique_ptr<QProcess>>& autres, bool sortie = false)
{
    autres.push_back(std::make_unique<QProcess>());
    QProcess* p = autres.back().get();
    if (!sortie)
        p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    p->start(QCoreApplication::applicationFilePath(), arguments);
    return p;
}

// Waits up to `limite_ms` for `p` (which `qui` names) to end well: empty
// then, else what happened, in the words of a failure line; one still
// running at its bound is killed, and said to be.
QString fin_de(QProcess& p, int limite_ms, const QString& qui)
{
    if (p.state() != QProcess::NotRunning && !p.waitForFinished(limite_ms)) {
        p.kill();
        p.waitForFinished(5000);
        return QStringLiteral("%1 tué à sa limite de %2 s").arg(qui).arg(limite_ms / 1000);
    }
    if (p.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("%1 arrêté brutalement").arg(qui);
    if (p.exitCode() != 0)
        return QStringLiteral("%1 sorti avec le code %2").arg(qui).arg(p.exitCode());
    return QString();
}

// The shop's folders in `dossier` (a small file system of the test's own),
// its file made with every table; that file's path.
QString boutique_dans(const QString& dossier)
{
    qputenv("LOCALAPPDATA", dossier.toUtf8());
    init_db_location();
    init_db();
    return get_db_path();
}

// A shop in `dossier` (a small file system) selling `ventes` times without
// pause, the books on, beside `lecteurs` other programs reading its file;
// prints the sales refused.
int disque_court(const QString& dossier, int ventes, int lecteurs)
{
    spdlog::set_level(spdlog::level::off);
    // The shop's folders there, its books in its file.
    const QString fichier = boutique_dans(dossier);
    ProcessSignals signaux;
    const Boutique boutique = Boutique::preparer();
    LivresBoutique livres;
    livres.integration().attendre_chargement();
    std::vector<std::unique_ptr<QProcess>> autres;
    for (int i = 0; i < lecteurs; ++i)
        lancer({QStringLiteral("--lecteur"), fichier, QStringLiteral("600000")}, autres);
    int refusees = 0;
    for (int i = 0; i < ventes; ++i) {
        if (boutique.vendre(100, QStringLiteral("ESPECES")) <= 0)
            ++refusees;
        QCoreApplication::processEvents();
    }
    // Among the program's own console lines.
    std::printf("\nrefusées : %d sur %d\n", refusees, ventes);
    for (const auto& p : autres)
        p->kill();
    return 0;
}

// A commit of `mo` megabytes: the log holds it, the file not yet. On a
// connection that never checkpoints, or one that keeps the program's rule.
void lester(const QString& table, int mo, bool sans_point_de_controle = true)
{
    session_scope([&](Session& s) {
        if (sans_point_de_controle)
            s.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
        s.exec(QStringLiteral("CREATE TABLE %1 (b BLOB)").arg(table));
        for (int i = 0; i < mo; ++i)
            s.exec(QStringLiteral("INSERT INTO %1 VALUES (randomblob(1048576))").arg(table));
    });
}

// Whether this machine lets the test mount a small file system of its own,
// in a user and mount namespace.
bool petit_disque_possible()
{
    QProcess essai;
    essai.start(QStringLiteral("unshare"), {QStringLiteral("-Urm"), QStringLiteral("true")});
    return essai.waitForFinished(10000) && essai.exitStatus() == QProcess::NormalExit && essai.exitCode() == 0;
}

// What this executable printed when run with `arguments` where `dossier` is
// a file system of `taille` ("12m") of its own, in a namespace of the
// test's, or why it did not end well. Waited for as long as it sells (at
// the machine's pace: its entry's CTest limit bounds the wait).
struct SortieDuProgramme {
    QString texte;
    QString echec;   // empty when it ended well
};
SortieDuProgramme sur_un_petit_disque(const QString& dossier, const QString& taille, const QStringList& arguments)
{
    QDir().mkpath(dossier);
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QStringLiteral("unshare"),
            QStringList{QStringLiteral("-Urm"), QStringLiteral("sh"), QStringLiteral("-c"),
                        QStringLiteral("taille=$1 dossier=$2; shift 2; "
                                       "mount -t tmpfs -o size=\"$taille\" pelvor \"$dossier\" && exec \"$@\""),
                        QStringLiteral("sh"), taille, dossier, QCoreApplication::applicationFilePath()}
                + arguments);
    const QString echec = fin_de(p, -1, QStringLiteral("« %1 » sur un petit disque").arg(arguments.value(0)));
    return {QString::fromUtf8(p.readAllStandardOutput()), echec};
}

// The salts of the log's header: new ones each time the log starts again.
QByteArray sels_du_journal(const QString& fichier)
{
    QFile f(fichier + QStringLiteral("-wal"));
    return f.open(QIODevice::ReadOnly) ? f.read(24).mid(16) : QByteArray();
}

// Until the test says "go" ("<file>.va").
void attendre_le_depart(const QString& fichier)
{
    while (!QFileInfo::exists(fichier + QStringLiteral(".va")))
        QThread::usleep(200);
}

// SQLite's own busy timeout (its sleeps, growing, up to `TIMEOUT_MS` in
// all), which first says in the file "<file>.attend<name>" that this
// program waits for the write lock, then tries again only once the test's
// commit it waits for has returned ("<file>.commis"): when a retry lands
// is this program's sleeps' business, and one landing between that commit
// and its restart, SQLite having let the write lock go before it calls the
// commit's hook, would take the lock first.
struct AttenteNotee {
    QString marque;
    QString commis;
    bool dite = false;
};
int attendre_en_le_disant(void* contexte, int essais)
{
    static constexpr int PAUSES_MS[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int TIMEOUT_MS = 5000;
    constexpr int COMMIT_MS = 60000;
    auto& attente = *static_cast<AttenteNotee*>(contexte);
    if (!attente.dite) {
        QFile f(attente.marque);
        f.open(QIODevice::WriteOnly);
        attente.dite = true;
        QElapsedTimer chrono;
        chrono.start();
        while (!QFileInfo::exists(attente.commis) && chrono.elapsed() < COMMIT_MS)
            QThread::usleep(200);
    }
    constexpr int N = int(std::size(PAUSES_MS));
    int attendu = 0;
    for (int i = 0; i < std::min(essais, N); ++i)
        attendu += PAUSES_MS[i];
    attendu += std::max(0, essais - N) * PAUSES_MS[N - 1];
    if (attendu >= TIMEOUT_MS)
        return 0;
    QThread::msleep(static_cast<unsigned long>(PAUSES_MS[std::min(essais, N - 1)]));
    return 1;
}

// Another program writing the file without pause, as one with its own
// checkpoints off does: small transactions one after the other, a busy
// timeout of its own. "<file>.ecrivain<name>" says it is ready, it begins
// once "<file>.va" is there, "<file>.attend<name>" says it has waited for
// the write lock, and it tries again once "<file>.commis" is there.
int ecrire_sans_pause(const QString& fichier, const QString& nom, int duree_ms)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(fichier).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 2;
    AttenteNotee attente{fichier + QStringLiteral(".attend") + nom, fichier + QStringLiteral(".commis")};
    sqlite3_busy_handler(db, attendre_en_le_disant, &attente);
    sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
    QFile pret(fichier + QStringLiteral(".ecrivain") + nom);
    pret.open(QIODevice::WriteOnly);
    pret.close();
    attendre_le_depart(fichier);
    sqlite3_stmt* insertion = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO autre VALUES (randomblob(16384))", -1, &insertion, nullptr);
    QElapsedTimer chrono;
    chrono.start();
    int ecrites = 0;
    while (chrono.elapsed() < duree_ms) {
        ecrites += sqlite3_step(insertion) == SQLITE_DONE;
        sqlite3_reset(insertion);
    }
    sqlite3_finalize(insertion);
    sqlite3_close_v2(db);
    return ecrites > 0 ? 0 : 1;
}

// Another program committing `mo` megabytes in one transaction (its own
// checkpoints off), then at once reading that newest state for `duree_ms`;
// "<file>.finie" says the read has ended. It keeps the file open after.
int rafale_puis_lecture(const QString& fichier, int mo, int duree_ms)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(fichier).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 2;
    sqlite3_busy_timeout(db, 5000);
    QByteArray rafale = "PRAGMA wal_autocheckpoint=0; BEGIN; CREATE TABLE rafale (b BLOB);";
    for (int i = 0; i < mo; ++i)
        rafale += "INSERT INTO rafale VALUES (randomblob(1048576));";
    if (sqlite3_exec(db, rafale + "COMMIT; BEGIN; SELECT COUNT(*) FROM sqlite_master;", nullptr, nullptr, nullptr)
        != SQLITE_OK)
        return 1;
    QThread::msleep(static_cast<unsigned long>(duree_ms));
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    QFile finie(fichier + QStringLiteral(".finie"));
    finie.open(QIODevice::WriteOnly);
    finie.close();
    QThread::sleep(600);
    sqlite3_close_v2(db);
    return 0;
}

// A shop in `dossier` (a small file system) selling without pause, the books
// on, with the program's checkpoints (`fil`) or SQLite's, until the first
// sale refused; prints how many were made before it.
int jusqu_au_refus(const QString& dossier, bool fil)
{
    spdlog::set_level(spdlog::level::off);
    boutique_dans(dossier);
    ProcessSignals signaux;
    const Boutique boutique = Boutique::preparer();
    ComptabiliteIntegration::Options o;
    o.fil_de_points_de_controle = fil;
    LivresBoutique livres(o);
    livres.integration().attendre_chargement();
    int ventes = 0;
    qint64 journal_max = 0;
    // A cap far above what the disk takes, so that a disk that never fills
    // still ends.
    while (ventes < 200000 && boutique.vendre(100, QStringLiteral("ESPECES")) > 0) {
        ++ventes;
        QCoreApplication::processEvents();
        journal_max = std::max(journal_max, taille_du_journal(get_db_path()));
    }
    std::printf("\njournal au plus : %.1f Mo\nventes avant le refus : %d\n", double(journal_max) / MO, ventes);
    return 0;
}

// How long a condition the test waits for may take on a loaded machine,
// short of its entry's CTest limit: past it the test fails saying what.
constexpr int JUSQU_A_LA_LIMITE_MS = 200000;

bool attendre_que(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer chrono;
    chrono.start();
    while (!condition() && chrono.elapsed() < ms)
        QTest::qWait(20);
    return condition();
}

void executer(sqlite3* db, const QString& sql)
{
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        qWarning("%s : %s", qPrintable(sql), sqlite3_errmsg(db));
}

// 6 MB written into `fichier` by another program, on a connection of no
// rule (its checkpoints off), waiting for the write lock as a program does.
void ecrire_six_mo_ailleurs(const QString& fichier)
{
    sqlite3* ecrivain = test_support::ouvrir_comme_un_programme(fichier);
    QString rafale = QStringLiteral("PRAGMA wal_autocheckpoint=0; BEGIN; CREATE TABLE lest2 (b BLOB);");
    for (int i = 0; i < 6; ++i)
        rafale += QStringLiteral("INSERT INTO lest2 VALUES (randomblob(1048576));");
    executer(ecrivain, rafale + QStringLiteral("COMMIT;"));
    sqlite3_close_v2(ecrivain);
}

// What the checkpoint thread says while the log of `fichier`, 6 MB, is held
// past its bound of 2 MB by `cause`, then let go. "lecture": a read of
// another program begun before the burst; "ecritures": another program
// writing without a moment between its burst and its next transaction, left
// open; "disque": a disk that kept room for the log only, not for the file
// to take it (a small file system of the file's own). These three are set up
// whole before the thread follows the file, so that their cause alone holds
// the log from its first look: a burst still being written when the thread
// says the log's cause holds it itself (its uncommitted frames, which no
// copy takes, its write lock), and is rightly said as the writes ("ne lui
// laissent pas le moment") or, while its frames are being copied, as the
// writes outrunning the disk, whatever the row set up next to it;
// "verrou": a lock file
// that cannot be opened (its name a link into a folder that does not exist,
// which binds root too), the link removed once said; "verrou_refait": that
// lock file met by a writer's restart, then mended (the link removed) and
// taken by the thread, before a read holds the log while another program
// writes; "verrou_limite": writers' restarts met the process's limit of
// open files (nothing wrong with the lock file, which the thread holds
// open), then, descriptors free again and the thread's takes made, a read
// holds the log while another program writes; "verrou_rempli": content
// written into the lock file the thread holds, met so by a writer's restart,
// then a read holds the log while another program writes: the thread's takes
// go on through its old descriptor, which says nothing of the file now; the
// file is emptied once said.
QStringList journal_tenu(const QString& fichier, const QString& cause)
{
    JournalCapture capture(QStringLiteral("core.services.points_de_controle"));
    PointsDeControle::Options o;
    o.borne_octets = 2 * MO;
    o.borne_dure_octets = 4 * MO;
    // Long enough that the mended lock file's own burst is never said.
    o.signal_ms = cause == QStringLiteral("verrou_refait") || cause == QStringLiteral("verrou_limite")
                          || cause == QStringLiteral("verrou_rempli")
                      ? 2000
                      : 500;
    const QString verrou = verrou_des_points::fichier_du_verrou(fichier);
    if (cause == QStringLiteral("verrou") || cause == QStringLiteral("verrou_refait")) {
        QFile::remove(verrou);
        QFile::link(QFileInfo(fichier).absolutePath() + QStringLiteral("/absent/verrou"), verrou);
    }
    std::optional<PointsDeControle> points;
    const bool pris_une_fois_pret = cause == QStringLiteral("disque") || cause == QStringLiteral("lecture")
                                    || cause == QStringLiteral("ecritures");
    if (!pris_une_fois_pret)
        points.emplace(fichier, o);
    // Replaced once the thread has it open, as by a user tidying the folder.
    if (cause == QStringLiteral("verrou_remplace")) {
        QFile::remove(verrou);
        QFile::link(QFileInfo(fichier).absolutePath() + QStringLiteral("/absent/verrou"), verrou);
    }
    // It waits for the write lock as the program's connections do.
    sqlite3* autre = test_support::ouvrir_comme_un_programme(fichier);
    const auto fermer = qScopeGuard([&] { sqlite3_close_v2(autre); });
    QFile plein(QFileInfo(fichier).absolutePath() + QStringLiteral("/plein"));
    if (cause == QStringLiteral("lecture")) {
        executer(autre, QStringLiteral("BEGIN; SELECT COUNT(*) FROM sqlite_master;"));
        lester(QStringLiteral("lest"), 6, false);
    } else if (cause == QStringLiteral("ecritures")) {
        QString rafale = QStringLiteral("PRAGMA wal_autocheckpoint=0; BEGIN; CREATE TABLE lest (b BLOB);");
        for (int i = 0; i < 6; ++i)
            rafale += QStringLiteral("INSERT INTO lest VALUES (randomblob(1048576));");
        executer(autre, rafale + QStringLiteral("COMMIT; BEGIN IMMEDIATE; INSERT INTO lest VALUES (1);"));
    } else if (cause == QStringLiteral("verrou_refait")) {
        // A commit past the hard bound: its restart finds no lock file. Mended
        // at once, the file is made again by the thread's next take, which
        // copies the log and gives it back.
        lester(QStringLiteral("lest"), 6, false);
        const QByteArray sels = sels_du_journal(fichier);
        QFile::remove(verrou);
        attendre_que([&] { return QFileInfo(verrou).isFile() && sels_du_journal(fichier) != sels; }, JUSQU_A_LA_LIMITE_MS);
        // Then a read holds the log while another program, on a connection of
        // no rule, writes past the bound.
        executer(autre, QStringLiteral("BEGIN; SELECT COUNT(*) FROM sqlite_master;"));
        ecrire_six_mo_ailleurs(fichier);
    } else if (cause == QStringLiteral("verrou_rempli")) {
        QFile rempli(verrou);
        if (rempli.open(QIODevice::Append))
            rempli.write("contenu");
        rempli.close();
        lester(QStringLiteral("lest"), 6, false);
        QTest::qWait(500);   // the thread's takes, through the descriptor it opened first
        executer(autre, QStringLiteral("BEGIN; SELECT COUNT(*) FROM sqlite_master;"));
        ecrire_six_mo_ailleurs(fichier);
    } else if (cause == QStringLiteral("verrou_limite")) {
        {
            test_support::LimiteDeDescripteurs limite(0);
            lester(QStringLiteral("lest"), 6, false);
        }
        // The thread's takes, through the descriptor it kept, give the log back.
        const QByteArray sels = sels_du_journal(fichier);
        attendre_que([&] { return sels_du_journal(fichier) != sels; }, JUSQU_A_LA_LIMITE_MS);
        executer(autre, QStringLiteral("BEGIN; SELECT COUNT(*) FROM sqlite_master;"));
        ecrire_six_mo_ailleurs(fichier);
    } else if (cause.startsWith(QStringLiteral("verrou"))) {
        lester(QStringLiteral("lest"), 6, false);
    } else {
        plein.open(QIODevice::WriteOnly);
        const QByteArray mo(int(MO), '\0');
        while (QStorageInfo(plein.fileName()).bytesAvailable() > 7 * MO && plein.write(mo) == mo.size())
            plein.flush();
        plein.close();
        lester(QStringLiteral("lest"), 6, false);
    }
    if (pris_une_fois_pret)
        points.emplace(fichier, o);
    const auto dits = [&](const QString& texte) {
        int n = 0;
        for (const QString& ligne : capture.lignes())
            n += ligne.contains(texte);
        return n;
    };
    attendre_que([&] { return dits(QStringLiteral("dépasse")) > 0; }, JUSQU_A_LA_LIMITE_MS);
    // The log as large as it is once said (held, it only grows): what the
    // line may say of its size.
    const QString taille_vue = QStringLiteral("taille du journal vue : %1").arg(double(taille_du_journal(fichier)) / MO);
    // Said once, however long it lasts.
    QTest::qWait(1000);
    if (cause == QStringLiteral("disque"))
        plein.remove();
    else if (cause == QStringLiteral("verrou") || cause == QStringLiteral("verrou_remplace"))
        QFile::remove(verrou);
    else
        executer(autre, QStringLiteral("COMMIT"));
    if (cause == QStringLiteral("verrou_rempli"))
        QFile::resize(verrou, 0);
    session_scope([](Session& s) { s.exec(QStringLiteral("CREATE TABLE apres (x INTEGER)")); });
    attendre_que([&] { return dits(QStringLiteral("est revenu sous")) > 0; }, JUSQU_A_LA_LIMITE_MS);
    return capture.lignes() << taille_vue;
}

// `journal_tenu` in a shop of `dossier`, its lines printed.
int journal_tenu_ailleurs(const QString& dossier, const QString& cause)
{
    spdlog::set_level(spdlog::level::info);
    for (const QString& ligne : journal_tenu(boutique_dans(dossier), cause))
        std::printf("\njournal : %s", ligne.toUtf8().constData());
    std::printf("\n");
    return 0;
}

// Sales made without pause for `duree_ms`, the posted signals handed to the
// books: the ids of those the program said were made, and how many it refused.
struct VentesNotees {
    std::vector<qint64> ids;
    int refusees = 0;
};
VentesNotees vendre_en_notant(const Boutique& boutique, int duree_ms)
{
    VentesNotees v;
    QElapsedTimer chrono;
    chrono.start();
    while (chrono.elapsed() < duree_ms) {
        const qint64 id = boutique.vendre(100, QStringLiteral("ESPECES"));
        if (id > 0)
            v.ids.push_back(id);
        else
            ++v.refusees;
        QCoreApplication::processEvents();
    }
    return v;
}

// Another program beside `ventes_gardees`: its books loaded and its thread
// running ("<file>.pret<n>" says so), it sells once "<file>.va" is there;
// the ids of its sales go to "<file>.vendues<n>", and it prints what it
// refused and the window's openings it saw.
int vendeur_garde(const QString& fichier, const QString& n, int duree_ms, int sommeil_us)
{
    spdlog::set_level(spdlog::level::off);
    init_db(fichier);
    ProcessSignals signaux;
    const Boutique boutique = Boutique::existante();
    LivresBoutique livres;
    livres.integration().attendre_chargement();
    QFile pret(fichier + QStringLiteral(".pret") + n);
    pret.open(QIODevice::WriteOnly);
    pret.close();
    attendre_le_depart(fichier);
    vfs_fenetre::elargir(sommeil_us);
    const int debuts = vfs_fenetre::debuts();
    const VentesNotees v = vendre_en_notant(boutique, duree_ms);
    const int commences = vfs_fenetre::debuts() - debuts;
    QFile ids(fichier + QStringLiteral(".vendues") + n);
    ids.open(QIODevice::WriteOnly);
    for (const qint64 id : v.ids)
        ids.write(QByteArray::number(id) + '\n');
    ids.close();
    std::printf("\nrefusées : %d\nouvertures : %d\npoints commencés : %d\n", v.refusees, vfs_fenetre::ouvertures(),
                commences);
    return 0;
}

// The value after `marque` in `sortie`, up to the end of its line.
QString valeur(const QString& sortie, const QString& marque)
{
    return sortie.contains(marque) ? sortie.section(marque, -1).section(QLatin1Char('\n'), 0, 0).trimmed() : QString();
}

// A shop in `dossier` selling without pause for `duree_ms` beside `autres`
// other programs on its file, all with their books and their checkpoint
// threads, each checkpoint's window held open `sommeil_us` where it finds
// the log all copied. The file's checkpoint lock is deleted, as a user
// tidying the folder would, where `suppression` says: "pendant", a second
// into the sales of every program; "avant", once this program's thread runs
// and before the others start (they make it again). Then the file is read
// afresh: prints its integrity check, the acknowledged sales it lacks, those
// refused, the window's openings of every process, and the checkpoints they
// began while they sold.
int ventes_gardees(const QString& dossier, int autres, int duree_ms, int sommeil_us, const QString& suppression)
{
    spdlog::set_level(spdlog::level::off);
    const QString fichier = boutique_dans(dossier);
    ProcessSignals signaux;
    const Boutique boutique = Boutique::preparer();
    LivresBoutique livres;
    livres.integration().attendre_chargement();
    const auto supprimer_le_verrou = [fichier] { QFile::remove(verrou_des_points::fichier_du_verrou(fichier)); };
    if (suppression == QStringLiteral("avant"))
        supprimer_le_verrou();
    std::vector<std::unique_ptr<QProcess>> programmes;
    for (int i = 0; i < autres; ++i)
        lancer({QStringLiteral("--vendeur-garde"), fichier, QString::number(i), QString::number(duree_ms),
                QString::number(sommeil_us)},
               programmes, true);
    for (int i = 0; i < autres; ++i)
        while (!QFileInfo::exists(fichier + QStringLiteral(".pret") + QString::number(i)))
            QThread::msleep(5);
    QFile va(fichier + QStringLiteral(".va"));
    va.open(QIODevice::WriteOnly);
    va.close();
    vfs_fenetre::elargir(sommeil_us);
    if (suppression == QStringLiteral("pendant"))
        QTimer::singleShot(1000, supprimer_le_verrou);
    int commences = vfs_fenetre::debuts();
    VentesNotees toutes = vendre_en_notant(boutique, duree_ms);
    commences = vfs_fenetre::debuts() - commences;
    vfs_fenetre::elargir(0);
    int ouvertures = vfs_fenetre::ouvertures();
    for (int i = 0; i < autres; ++i) {
        QProcess& p = *programmes[size_t(i)];
        if (const QString fin = fin_de(p, duree_ms + 60000, QStringLiteral("programme %1").arg(i)); !fin.isEmpty()) {
            std::printf("\n%s\n", qPrintable(fin));
            return 1;
        }
        const QString sortie = QString::fromUtf8(p.readAllStandardOutput());
        toutes.refusees += valeur(sortie, QStringLiteral("\nrefusées : ")).toInt();
        ouvertures += valeur(sortie, QStringLiteral("\nouvertures : ")).toInt();
        commences += valeur(sortie, QStringLiteral("\npoints commencés : ")).toInt();
        QFile ids(fichier + QStringLiteral(".vendues") + QString::number(i));
        ids.open(QIODevice::ReadOnly);
        for (const QByteArray& ligne : ids.readAll().split('\n'))
            if (!ligne.isEmpty())
                toutes.ids.push_back(ligne.toLongLong());
    }
    // Read afresh, as the next start would.
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(fichier).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_busy_timeout(db, 5000);
    QString integrite;
    QSet<qint64> gardees;
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &q, nullptr) == SQLITE_OK) {
        while (sqlite3_step(q) == SQLITE_ROW)
            integrite += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 0))) + QLatin1Char(' ');
    } else {
        integrite = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(q);
    if (sqlite3_prepare_v2(db, "SELECT ID_Facture FROM Factures", -1, &q, nullptr) == SQLITE_OK)
        while (sqlite3_step(q) == SQLITE_ROW)
            gardees.insert(sqlite3_column_int64(q, 0));
    sqlite3_finalize(q);
    sqlite3_close_v2(db);
    const auto absentes = std::count_if(toutes.ids.begin(), toutes.ids.end(), [&](qint64 id) { return !gardees.contains(id); });
    std::printf("\nvendues : %zu\nrefusées : %d\nabsentes : %lld\nintégrité : %s\nouvertures : %d\npoints commencés : %d\n",
                toutes.ids.size(), toutes.refusees, qint64(absentes), integrite.trimmed().left(200).toUtf8().constData(),
                ouvertures, commences);
    return 0;
}

} // namespace

class TstPointsDeControle : public QObject {
    Q_OBJECT

    std::unique_ptr<TempShopDatabase> m_base;
    std::unique_ptr<ProcessSignals> m_signaux;

private slots:
    void initTestCase()
    {
        spdlog::set_level(spdlog::level::warn);
        m_signaux = std::make_unique<ProcessSignals>();
    }

    void init()
    {
        m_base.reset();
        m_base = std::make_unique<TempShopDatabase>();
    }

    void journal_borne_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("autres");            // the other programs on the file
        QTest::addColumn<bool>("pendant_le_chargement");
        QTest::newRow("ventes") << QStringLiteral("vente") << QString() << false;
        QTest::newRow("paiements de clients") << QStringLiteral("paiement") << QString() << false;
        QTest::newRow("deux programmes qui vendent") << QStringLiteral("vente") << QStringLiteral("vendeur") << false;
        QTest::newRow("ventes avant la fin du chargement") << QStringLiteral("vente") << QString() << true;
        QTest::newRow("ventes et lectures courtes d'autres programmes")
            << QStringLiteral("vente") << QStringLiteral("lecteurs") << false;
    }

    void journal_borne()
    {
        QFETCH(QString, operation);
        QFETCH(QString, autres);
        QFETCH(bool, pendant_le_chargement);
        const QString fichier = m_base->db_path();
        const Boutique boutique = Boutique::preparer();
        // A debt the payments take from, a franc at a time.
        if (operation == QStringLiteral("paiement"))
            QVERIFY(boutique.vendre(1'000'000'000, QStringLiteral("CREDIT"), 0) > 0);
        // Sales the books have not seen: the catch-up posts them while the
        // burst goes on, and the burst keeps it from its writes.
        if (pendant_le_chargement)
            for (int i = 0; i < 500; ++i)
                QVERIFY(boutique.vendre(100, QStringLiteral("ESPECES")) > 0);
        LivresBoutique livres;
        if (!pendant_le_chargement)
            livres.integration().attendre_chargement();

        std::vector<std::unique_ptr<QProcess>> programmes;
        const QString duree = QString::number(DUREE_RAFALE_MS);
        if (autres == QStringLiteral("vendeur")) {
            QVERIFY(lancer({QStringLiteral("--vendeur"), fichier, duree}, programmes)->waitForStarted(5000));
            // Its books loaded, it sells.
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(fichier + QStringLiteral(".pret")), 20000);
        } else if (autres == QStringLiteral("lecteurs")) {
            for (int i = 0; i < 3; ++i)
                QVERIFY(lancer({QStringLiteral("--lecteur"), fichier, duree}, programmes)->waitForStarted(5000));
        }
        const auto une = [&] {
            return operation == QStringLiteral("vente") ? boutique.vendre(100, QStringLiteral("ESPECES")) > 0
                                                        : boutique.payer_client(1, std::nullopt) > 0;
        };
        const Rafale r = rafale(fichier, DUREE_RAFALE_MS, une);
        for (const auto& p : programmes) {
            // It may have ended while the burst handed the events over.
            const QString fin = fin_de(*p, DUREE_RAFALE_MS + 20000, QStringLiteral("« %1 »").arg(p->arguments().value(0)));
            QVERIFY2(fin.isEmpty(), qPrintable(fin));
        }
        qInfo("%d opérations, journal au plus %lld Mo", r.operations, r.journal_max / MO);
        QCOMPARE(r.refusees, 0);
        QVERIFY2(r.journal_max < BORNE_PENDANT, qPrintable(QString::number(r.journal_max / MO) + " Mo"));
        QTRY_VERIFY2_WITH_TIMEOUT(taille_du_journal(fichier) < BORNE_APRES,
                                  qPrintable(QString::number(taille_du_journal(fichier) / MO) + " Mo"), 20000);
    }

    // A controller's own connection takes no checkpoint inside its commit
    // either: the log holds more than SQLite's own threshold, below the
    // bound, and the thread has no checkpoint due.
    void aucun_point_de_controle_au_commit_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("dépense") << QStringLiteral("depense");
        QTest::newRow("paiement de fournisseur") << QStringLiteral("fournisseur");
    }

    void aucun_point_de_controle_au_commit()
    {
        QFETCH(QString, operation);
        const QString fichier = m_base->db_path();
        const Boutique boutique = Boutique::preparer();
        const qint64 achat = boutique.acheter(50'000, QStringLiteral("CREDIT"), 0);
        QVERIFY(achat > 0);
        PointsDeControle::Options o;
        o.calme_ms = o.delai_max_ms = o.veille_ms = 3'600'000;
        o.croissance_octets = o.reste_octets = qint64(1) << 40;
        PointsDeControle points(fichier, o);

        lester(QStringLiteral("lest"), 6);
        QCOMPARE(lignes_sans_le_journal(fichier, QStringLiteral("lest")), qint64(-1));
        if (operation == QStringLiteral("depense"))
            QVERIFY(boutique.depenser(2'500, QStringLiteral("ESPECES")) > 0);
        else
            QVERIFY(boutique.payer_fournisseur(achat, 10'000));
        QCOMPARE(lignes_sans_le_journal(fichier, QStringLiteral("lest")), qint64(-1));
    }

    // After a burst the file is given back between two sales of a counter
    // that never pauses for a whole second.
    void fichier_rendu_entre_deux_ventes()
    {
        const QString fichier = m_base->db_path();
        const Boutique boutique = Boutique::preparer();
        LivresBoutique livres;
        livres.integration().attendre_chargement();
        lester(QStringLiteral("rafale"), 24, false);
        QVERIFY(taille_du_journal(fichier) > 20 * MO);
        QElapsedTimer chrono;
        chrono.start();
        qint64 plus_petit = taille_du_journal(fichier);
        while (chrono.elapsed() < 6000 && plus_petit >= BORNE_APRES) {
            QVERIFY(boutique.vendre(100, QStringLiteral("ESPECES")) > 0);
            QTest::qWait(PAUSE_D_UN_COMPTOIR_MS);
            plus_petit = std::min(plus_petit, taille_du_journal(fichier));
        }
        QVERIFY2(plus_petit < BORNE_APRES, qPrintable(QString::number(plus_petit / MO) + " Mo"));
    }

    // A read another program holds on the file as it was, with the log past
    // the hard bound: nobody waits for it. The sales' commits try no restart
    // that cannot be made (none fails), no try of the thread holds the
    // writers off (the write lock, taken between the sales, is never found
    // held), and once the read ends the file is given back.
    void lecture_tenue_sans_attente()
    {
        const QString fichier = m_base->db_path();
        const Boutique boutique = Boutique::preparer();
        PointsDeControle::Options o;
        o.borne_octets = 2 * MO;
        o.borne_dure_octets = 4 * MO;
        PointsDeControle points(fichier, o);
        const borne_du_journal::Regle& regle = borne_du_journal::regle(fichier);
        std::vector<std::unique_ptr<QProcess>> programmes;
        QProcess* lecteur = lancer({QStringLiteral("--lecture-tenue"), fichier, QStringLiteral("120000")}, programmes);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(fichier + QStringLiteral(".tenue")), 10000);
        lester(QStringLiteral("rafale"), 8, false);
        QVERIFY(taille_du_journal(fichier) > o.borne_dure_octets);
        // The burst's commit saw the reader; copies that still find it there
        // a while after know it holds the log.
        QVERIFY(boutique.vendre(100, QStringLiteral("ESPECES")) > 0);
        QTest::qWait(600);

        // No busy timeout on purpose: the probe counts the BEGIN IMMEDIATE
        // refused while the rule's writer holds the lock.
        sqlite3* sonde = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(fichier).constData(), &sonde, SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        const auto fermer = qScopeGuard([&] { sqlite3_close_v2(sonde); });
        const int echecs = regle.echecs;
        int tenu = 0;
        QElapsedTimer chrono;
        chrono.start();
        while (chrono.elapsed() < 3000) {
            QVERIFY(boutique.vendre(100, QStringLiteral("ESPECES")) > 0);
            QElapsedTimer pause;
            pause.start();
            while (pause.elapsed() < 300) {
                if (sqlite3_exec(sonde, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_BUSY)
                    ++tenu;
                else
                    sqlite3_exec(sonde, "ROLLBACK", nullptr, nullptr, nullptr);
                QThread::msleep(2);
            }
        }
        QCOMPARE(regle.echecs - echecs, 0);
        QCOMPARE(tenu, 0);

        lecteur->kill();
        QVERIFY(lecteur->waitForFinished(5000));
        QElapsedTimer apres;
        apres.start();
        while (taille_du_journal(fichier) >= BORNE_APRES && apres.elapsed() < 10000) {
            QVERIFY(boutique.vendre(100, QStringLiteral("ESPECES")) > 0);
            QTest::qWait(300);
        }
        QVERIFY2(taille_du_journal(fichier) < BORNE_APRES,
                 qPrintable(QString::number(taille_du_journal(fichier) / MO) + " Mo"));
    }

    // Other programs writing the file without pause (their own busy
    // timeout, small transactions, their checkpoints off) do not keep the
    // log past the hard bound: the commit of this program they wait for
    // makes the log start again all the same, before they wake.
    void borne_dure_a_cote_d_un_autre_ecrivain()
    {
        const QString fichier = m_base->db_path();
        session_scope([](Session& s) { s.exec(QStringLiteral("CREATE TABLE autre (b BLOB)")); });
        // Only the writers restart the log here: the thread copies nothing.
        PointsDeControle::Options o;
        o.calme_ms = o.delai_max_ms = o.veille_ms = 3'600'000;
        o.croissance_octets = o.reste_octets = o.borne_octets = qint64(1) << 40;
        o.borne_dure_octets = 4 * MO;
        PointsDeControle points(fichier, o);
        const borne_du_journal::Regle& regle = borne_du_journal::regle(fichier);
        const int echecs = regle.echecs;
        std::vector<std::unique_ptr<QProcess>> programmes;
        for (int i = 0; i < 2; ++i)
            lancer({QStringLiteral("--ecrivain"), fichier, QString::number(i), QStringLiteral("60000")}, programmes);
        const auto arreter = qScopeGuard([&] {
            for (const auto& p : programmes)
                p->kill();
        });
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(fichier + QStringLiteral(".ecrivain0"))
                                     && QFileInfo::exists(fichier + QStringLiteral(".ecrivain1")),
                                 10000);
        const QByteArray sels = sels_du_journal(fichier);

        // The log past the bound, written by a connection of no rule.
        sqlite3* lest = test_support::ouvrir_comme_un_programme(fichier);
        QVERIFY(lest);
        executer(lest, QStringLiteral("PRAGMA wal_autocheckpoint=0; CREATE TABLE rafale (b BLOB);"));
        for (int i = 0; i < 64; ++i)
            executer(lest, QStringLiteral("INSERT INTO rafale VALUES (randomblob(1048576))"));
        sqlite3_close_v2(lest);
        // The rule's commit: the other programs begin their writes meanwhile,
        // and it ends once both have said they wait for it. They try again
        // once it has returned, its restart made.
        const auto attendent = [&] {
            return QFileInfo::exists(fichier + QStringLiteral(".attend0"))
                   && QFileInfo::exists(fichier + QStringLiteral(".attend1"));
        };
        try {
            session_scope([&](Session& s) {
                s.exec(QStringLiteral("INSERT INTO autre VALUES (1)"));
                QFile va(fichier + QStringLiteral(".va"));
                va.open(QIODevice::WriteOnly);
                va.close();
                QElapsedTimer chrono;
                chrono.start();
                while (!attendent() && chrono.elapsed() < 20000)
                    QThread::usleep(200);
            });
        } catch (const std::exception& e) {
            QFAIL(qPrintable(QStringLiteral("commit refusé : ") + QString::fromUtf8(e.what())));
        }
        QFile commis(fichier + QStringLiteral(".commis"));
        commis.open(QIODevice::WriteOnly);
        commis.close();
        QVERIFY(attendent());
        // That commit's restart made, the log starts again at the other
        // programs' first write.
        QCOMPARE(regle.echecs - echecs, 0);
        QVERIFY2(attendre_que([&] { return sels_du_journal(fichier) != sels; }, 5000), "le journal n'a pas recommencé");
    }

    // A reader that has ended holds nothing: another program commits a
    // burst past the bound, reads that newest state for a second and ends;
    // nothing more is written. The file is given back soon after, and
    // nothing said after the read's end names a reader.
    void lecture_finie_rendue()
    {
        const QString fichier = m_base->db_path();
        JournalCapture capture(QStringLiteral("core.services.points_de_controle"));
        spdlog::set_level(spdlog::level::info);
        const auto niveau = qScopeGuard([] { spdlog::set_level(spdlog::level::warn); });
        PointsDeControle::Options o;
        o.borne_octets = 2 * MO;
        o.borne_dure_octets = 4 * MO;
        PointsDeControle points(fichier, o);
        std::vector<std::unique_ptr<QProcess>> programmes;
        QProcess* autre = lancer({QStringLiteral("--rafale-puis-lecture"), fichier, QStringLiteral("8"),
                                  QStringLiteral("1000")},
                                 programmes);
        const auto fermer = qScopeGuard([&] { autre->kill(); });
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(fichier + QStringLiteral(".finie")), 20000);
        const int avant = int(capture.lignes().size());
        QVERIFY(attendre_que([&] { return taille_du_journal(fichier) < BORNE_APRES; }, 2000));
        // Past the moment a log held since the burst would be said.
        QTest::qWait(o.signal_ms);
        const QStringList apres = capture.lignes().mid(avant);
        QVERIFY2(apres.filter(QStringLiteral("lecture")).isEmpty(), qPrintable(apres.join(QLatin1Char('\n'))));
    }

    // A log held past the bound is said once in the program's log, with its
    // size and what holds it then, and once when it is back under.
    void journal_tenu_dit_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("dite");
        QTest::newRow("une lecture") << QStringLiteral("lecture")
                                     << QStringLiteral("une lecture tient encore un état antérieur du fichier");
        QTest::newRow("des écritures sans pause")
            << QStringLiteral("ecritures")
            << QStringLiteral("les écritures et les lectures du fichier ne lui laissent pas le moment");
        QTest::newRow("le disque plein") << QStringLiteral("disque") << QStringLiteral("le disque est plein");
        const QString sans_verrou = QStringLiteral(
            "le fichier de verrou <verrou> ne s'ouvre pas, et aucun point de contrôle ne se fait sans lui : c'est un lien");
        QTest::newRow("un verrou qui ne s'ouvre pas") << QStringLiteral("verrou") << sans_verrou;
        QTest::newRow("un verrou remplacé par un lien une fois ouvert") << QStringLiteral("verrou_remplace") << sans_verrou;
        QTest::newRow("une lecture, le verrou réparé depuis")
            << QStringLiteral("verrou_refait") << QStringLiteral("une lecture tient encore un état antérieur du fichier");
        QTest::newRow("un verrou rempli une fois ouvert, une lecture")
            << QStringLiteral("verrou_rempli")
            << QStringLiteral("le fichier de verrou <verrou> ne s'ouvre pas, et aucun point de contrôle ne se fait sans "
                              "lui : c'est un fichier qui n'est pas vide");
        QTest::newRow("une lecture, après des écrivains à court de descripteurs")
            << QStringLiteral("verrou_limite") << QStringLiteral("une lecture tient encore un état antérieur du fichier");
    }

    void journal_tenu_dit()
    {
        QFETCH(QString, cause);
        QFETCH(QString, dite);
        dite.replace(QStringLiteral("<verrou>"), verrou_des_points::fichier_du_verrou(m_base->db_path()));
        QStringList lignes;
        if (cause == QStringLiteral("disque")) {
            if (!petit_disque_possible())
                QSKIP("Pas d'espace de noms utilisateur ici : aucun petit système de fichiers à monter.");
            const QString dossier = m_base->folder() + QStringLiteral("/petit_disque");
            const SortieDuProgramme sortie =
                sur_un_petit_disque(dossier, QStringLiteral("24m"), {QStringLiteral("--journal-tenu"), dossier, cause});
            QVERIFY2(sortie.echec.isEmpty(), qPrintable(sortie.echec));
            for (const QString& ligne : sortie.texte.split(QLatin1Char('\n')))
                if (ligne.startsWith(QStringLiteral("journal : ")))
                    lignes << ligne.mid(10);
        } else {
            spdlog::set_level(spdlog::level::info);
            const auto niveau = qScopeGuard([] { spdlog::set_level(spdlog::level::warn); });
            lignes = journal_tenu(m_base->db_path(), cause);
        }
        const auto dit = [&](const QString& texte) { return lignes.filter(texte); };
        const QString depasse = QStringLiteral("dépasse 2.0 Mo depuis");
        QCOMPARE(dit(depasse).size(), 1);
        QVERIFY2(dit(depasse).at(0).contains(dite), qPrintable(dit(depasse).at(0)));
        // Its size: the log's own when said, past the bound, no more than
        // the test saw it reach (the burst's pace decides where it stood).
        const QRegularExpressionMatch taille =
            QRegularExpression(QStringLiteral("\\((\\d+\\.\\d) Mo\\)")).match(dit(depasse).at(0));
        QVERIFY2(taille.hasMatch(), qPrintable(dit(depasse).at(0)));
        const double vue = lignes.filter(QStringLiteral("taille du journal vue : ")).value(0).section(QStringLiteral(": "), 1).toDouble();
        QVERIFY2(taille.captured(1).toDouble() > 2.0 && taille.captured(1).toDouble() <= vue + 0.05,
                 qPrintable(QStringLiteral("%1, le journal vu à %2 Mo").arg(dit(depasse).at(0)).arg(vue)));
        QCOMPARE(dit(QStringLiteral("est revenu sous 2.0 Mo")).size(), 1);
    }

    // Programs selling without pause on one file, each with its books and
    // its checkpoint thread: no checkpoint of any of them begins on a log
    // whose frames are all in the file, the window of SQLite's WAL-reset
    // race, so none is there to widen; held open wherever one begins, it
    // would damage the file within seconds. The file stays whole and keeps
    // every sale each program was told was made. On a RAM disk of the
    // test's own where the machine lets it mount one: sales there are fast
    // enough to pass the log's bounds every second.
    //
    // The checkpoints are made all the same, counted against the sales
    // made, not the wall clock (a loaded machine sells less in its five
    // seconds): at least one, and one per VENTES_PAR_POINT sales, so that
    // none is there to widen cannot hold by making none. A lock file deleted while they sell, or before a second
    // program starts, splits their lock for one hold at most.
    void ventes_gardees_data()
    {
        QTest::addColumn<int>("autres");
        QTest::addColumn<int>("sommeil_us");
        QTest::addColumn<QString>("suppression");   // of the lock file: "pendant" the sales, "avant" the others
        QTest::newRow("un programme, fenêtre tenue ouverte") << 0 << 800 << QString();
        QTest::newRow("deux programmes, fenêtre tenue ouverte") << 1 << 800 << QString();
        QTest::newRow("quatre programmes, fenêtre tenue ouverte") << 3 << 800 << QString();
        QTest::newRow("quatre programmes, fenêtre comptée") << 3 << 0 << QString();
        QTest::newRow("deux programmes, verrou supprimé, fenêtre tenue ouverte") << 1 << 800 << QStringLiteral("pendant");
        QTest::newRow("verrou supprimé avant le second programme, fenêtre tenue ouverte")
            << 1 << 800 << QStringLiteral("avant");
    }

    void ventes_gardees()
    {
        QFETCH(int, autres);
        QFETCH(int, sommeil_us);
        QFETCH(QString, suppression);
        constexpr int DUREE_MS = 5000;
        const QString dossier = m_base->folder() + QStringLiteral("/disque_des_ventes");
        const QStringList arguments{QStringLiteral("--ventes-gardees"), dossier,
                                    QString::number(autres),      QString::number(DUREE_MS),
                                    QString::number(sommeil_us),  suppression.isEmpty() ? QStringLiteral("-") : suppression};
        SortieDuProgramme lue;
        if (petit_disque_possible()) {
            lue = sur_un_petit_disque(dossier, QStringLiteral("1g"), arguments);
        } else {
            QDir().mkpath(dossier);
            QProcess p;
            p.setStandardErrorFile(QProcess::nullDevice());
            p.start(QCoreApplication::applicationFilePath(), arguments);
            lue.echec = fin_de(p, 120000, QStringLiteral("« --ventes-gardees »"));
            lue.texte = QString::fromUtf8(p.readAllStandardOutput());
        }
        QVERIFY2(lue.echec.isEmpty(), qPrintable(lue.echec));
        const QString& sortie = lue.texte;
        QVERIFY2(sortie.contains(QStringLiteral("\nintégrité : ")), qPrintable(sortie.right(500)));
        const auto lu = [&](const char* marque) { return valeur(sortie, QString::fromUtf8(marque)); };
        qInfo("%s ventes, %s refusées, %s absentes, %s points commencés dont %s sur un journal tout copié",
              qPrintable(lu("\nvendues : ")), qPrintable(lu("\nrefusées : ")), qPrintable(lu("\nabsentes : ")),
              qPrintable(lu("\npoints commencés : ")), qPrintable(lu("\nouvertures : ")));
        QCOMPARE(lu("\nintégrité : "), QStringLiteral("ok"));
        QCOMPARE(lu("\nabsentes : "), QStringLiteral("0"));
        QCOMPARE(lu("\nrefusées : "), QStringLiteral("0"));
        QCOMPARE(lu("\nouvertures : "), QStringLiteral("0"));
        QVERIFY(lu("\nvendues : ").toInt() > 0);
        // Measured: one begun per 44 to 73 sales, idle or loaded.
        constexpr int VENTES_PAR_POINT = 100;
        const int plancher = std::max(1, lu("\nvendues : ").toInt() / VENTES_PAR_POINT);
        QVERIFY2(lu("\npoints commencés : ").toInt() >= plancher,
                 qPrintable(lu("\npoints commencés : ") + QStringLiteral(" < ") + QString::number(plancher)));
    }

    // Short of disk room the log leaves the shop file the room to grow:
    // sales go on as long as there is room, as with SQLite's own checkpoint.
    // A small file system of its own, in a namespace of the test's.
    void disque_presque_plein_data()
    {
        QTest::addColumn<int>("lecteurs");
        QTest::newRow("seule") << 0;
        QTest::newRow("lue par d'autres programmes") << 3;
    }

    void disque_presque_plein()
    {
        QFETCH(int, lecteurs);
        if (!petit_disque_possible())
            QSKIP("Pas d'espace de noms utilisateur ici : aucun petit système de fichiers à monter.");
        const QString dossier = m_base->folder() + QStringLiteral("/petit_disque");
        const SortieDuProgramme sortie = sur_un_petit_disque(
            dossier, QStringLiteral("12m"),
            {QStringLiteral("--disque-court"), dossier, QStringLiteral("3000"), QString::number(lecteurs)});
        QVERIFY2(sortie.echec.isEmpty(), qPrintable(sortie.echec));
        QVERIFY(sortie.texte.contains(QStringLiteral("\nrefusées : ")));
        QCOMPARE(sortie.texte.section(QStringLiteral("\nrefusées : "), -1).trimmed(), QStringLiteral("0 sur 3000"));
    }
    // On a fresh small disk of its own each time, the shop selling without
    // pause makes at least as many sales before the first refusal with the
    // program's checkpoints as with SQLite's own.
    void disque_plein_pas_plus_tot()
    {
        if (!petit_disque_possible())
            QSKIP("Pas d'espace de noms utilisateur ici : aucun petit système de fichiers à monter.");
        // The sales made, and the largest log meanwhile.
        QStringList echecs;
        const auto vendre = [&](bool fil) {
            const QString dossier =
                m_base->folder() + (fil ? QStringLiteral("/disque_regle") : QStringLiteral("/disque_sqlite"));
            const SortieDuProgramme lue = sur_un_petit_disque(
                dossier, QStringLiteral("12m"), {QStringLiteral("--jusqu-au-refus"), dossier, QString::number(int(fil))});
            if (!lue.echec.isEmpty())
                echecs << lue.echec;
            const QString& sortie = lue.texte;
            const auto lu = [&](const QString& marque) {
                return sortie.contains(marque) ? sortie.section(marque, -1).section(QLatin1Char('\n'), 0, 0) : QString();
            };
            return std::pair{lu(QStringLiteral("\nventes avant le refus : ")).toInt(),
                             lu(QStringLiteral("\njournal au plus : "))};
        };
        const auto [sqlite, journal_sqlite] = vendre(false);
        const auto [regle, journal_regle] = vendre(true);
        qInfo("ventes avant le premier refus : %d avec les points de contrôle du programme (journal au plus %s), "
              "%d avec ceux de SQLite (%s)",
              regle, qPrintable(journal_regle), sqlite, qPrintable(journal_sqlite));
        QVERIFY2(echecs.isEmpty(), qPrintable(echecs.join(QLatin1Char('\n'))));
        QVERIFY(sqlite > 0);
        QVERIFY2(regle >= sqlite, qPrintable(QStringLiteral("%1 < %2").arg(regle).arg(sqlite)));
    }
};

int main(int argc, char** argv)
{
    if (!finir_avec_le_parent(argc, argv))
        return 1;
    // Before any connection, and before the checkpoints' own VFS wraps the default one.
    vfs_fenetre::installer();
    QCoreApplication app(argc, argv);
    if (argc >= 7 && QByteArray(argv[1]) == "--ventes-gardees")
        return ventes_gardees(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(), QByteArray(argv[4]).toInt(),
                              QByteArray(argv[5]).toInt(), QString::fromLatin1(argv[6]));
    if (argc >= 6 && QByteArray(argv[1]) == "--vendeur-garde")
        return vendeur_garde(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                             QByteArray(argv[4]).toInt(), QByteArray(argv[5]).toInt());
    if (argc >= 4 && QByteArray(argv[1]) == "--vendeur")
        return vendeur(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    if (argc >= 4 && QByteArray(argv[1]) == "--lecteur")
        return lire_a_petits_coups(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    if (argc >= 4 && QByteArray(argv[1]) == "--lecture-tenue")
        return tenir_une_lecture(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    if (argc >= 4 && QByteArray(argv[1]) == "--journal-tenu")
        return journal_tenu_ailleurs(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc >= 5 && QByteArray(argv[1]) == "--ecrivain")
        return ecrire_sans_pause(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                 QByteArray(argv[4]).toInt());
    if (argc >= 5 && QByteArray(argv[1]) == "--rafale-puis-lecture")
        return rafale_puis_lecture(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(),
                                   QByteArray(argv[4]).toInt());
    if (argc >= 4 && QByteArray(argv[1]) == "--jusqu-au-refus")
        return jusqu_au_refus(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]) == "1");
    if (argc >= 5 && QByteArray(argv[1]) == "--disque-court")
        return disque_court(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt(), QByteArray(argv[4]).toInt());
    // The rows' bursts log thousands of sales: a logger made in a row's shop
    // folder outlives it, and its file, rotated once that folder went, would
    // make the folder again. The run's logs have a folder of their own, made
    // before spdlog's loggers and so removed after them.
    static QTemporaryDir journaux(QDir::tempPath() + QStringLiteral("/tst_points_de_controle-journaux-XXXXXX"));
    static LoggerService service_des_journaux(journaux.path());
    LoggerService::set_instance(&service_des_journaux);
    TstPointsDeControle t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_points_de_controle.moc"
