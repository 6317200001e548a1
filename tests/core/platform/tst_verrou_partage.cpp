// The lock that every program on a shop file takes for its checkpoints,
// against what users do to its file: deleted or replaced while a holder
// keeps its descriptor open (as the checkpoint thread does), a take holds
// only on the file the path names, and the waiters' marks follow it; made
// under a strict umask, it gets the rights of the file it guards. Whatever
// else stands at its name (a link, to the shop file above all, a folder, a
// pipe, a file with content) is neither taken nor given rights, and nothing
// opened to look at it is left open: not when the name changes between the
// look and the open, nor when the process is out of descriptors.
//
// The test executable is also the other programs: "--lire <file>" opens,
// reads and closes a shop file; "--sous-limite <dir> <present> <free>"
// opens a lock in <dir> with only <free> descriptors left to it, and prints
// what the holder and the checkpoint thread said.
#include "core/platform/verrou_partage.h"
#include "core/services/points_de_controle.h"
#include "support/descripteurs.h"
#include "support/journal_capture.h"
#include "support/programme_enfant.h"
#include "support/sqlite_brut.h"
#include "support/programme_lu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

using platform::VerrouPartage;

namespace {

struct stat etat(const QString& chemin)
{
    struct stat s{};
    ::stat(QFile::encodeName(chemin).constData(), &s);
    return s;
}

using test_support::executer;
using test_support::descripteurs;
using test_support::descripteurs_ouverts;
using test_support::limite_laissant;

int compter(sqlite3* db)
{
    return test_support::entier(db, "SELECT count(*) FROM t");
}

// Another program's short look at the shop file: opened, read, closed. The
// last connection of the machine to close checkpoints the log and deletes
// the -wal and -shm: it must see this process's connection still there.
int lire_et_fermer(const QString& base)
{
    sqlite3* db = test_support::ouvrir_comme_un_programme(base);
    if (!db)
        return 1;
    const int n = compter(db);
    sqlite3_close(db);
    return n >= 0 ? 0 : 1;
}

// A construction that may hang (an ordinary account's open of a pipe waits
// for a writer): after two seconds the pipe at `tube` is made writable and
// opened for writing, which ends the wait, and `debloque` says so.
class GardeDuTube {
public:
    explicit GardeDuTube(const QString& tube)
        : m_fil([this, nom = QFile::encodeName(tube)] {
              std::unique_lock l(m_mutex);
              if (m_fin.wait_for(l, std::chrono::seconds(2), [this] { return m_fini; }))
                  return;
              m_debloque = true;
              ::chmod(nom.constData(), 0644);
              const int fd = ::open(nom.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
              if (fd >= 0)
                  ::close(fd);
          })
    {
    }
    ~GardeDuTube()
    {
        {
            std::lock_guard l(m_mutex);
            m_fini = true;
        }
        m_fin.notify_one();
        m_fil.join();
    }
    GardeDuTube(const GardeDuTube&) = delete;
    GardeDuTube& operator=(const GardeDuTube&) = delete;
    bool debloque() const { return m_debloque; }

private:
    std::mutex m_mutex;
    std::condition_variable m_fin;
    bool m_fini = false;
    std::atomic<bool> m_debloque{false};
    std::thread m_fil;
};

// What the test does after each look of a holder at the lock's name, for as
// long as it lives.
class AuRegard {
public:
    explicit AuRegard(std::function<void(const QString&)> action)
    {
        s_action = std::move(action);
        VerrouPartage::apres_chaque_regard([](const QString& chemin) { s_action(chemin); });
    }
    ~AuRegard()
    {
        VerrouPartage::apres_chaque_regard(nullptr);
        s_action = nullptr;
    }
    AuRegard(const AuRegard&) = delete;
    AuRegard& operator=(const AuRegard&) = delete;

    // Once, at the first look only.
    static std::function<void(const QString&)> une_fois(std::function<void(const QString&)> action)
    {
        return [action, fait = false](const QString& chemin) mutable {
            if (!std::exchange(fait, true))
                action(chemin);
        };
    }

private:
    static inline std::function<void(const QString&)> s_action;
};

// `source` put at `nom` in one step, over whatever stands there, as a user's
// tool that saves a file does.
void mettre_a_la_place(const QString& source, const QString& nom)
{
    ::rename(QFile::encodeName(source).constData(), QFile::encodeName(nom).constData());
}

// A fresh empty file put at `nom`.
void remplacer_par_un_fichier_vide(const QString& nom)
{
    const QString neuf = nom + QStringLiteral(".neuf");
    QFile f(neuf);
    if (f.open(QIODevice::WriteOnly))
        f.close();
    mettre_a_la_place(neuf, nom);
}

// A lock of a shop file in `dossier`, its file there (`present`) or not,
// opened and taken with `libres` descriptors left; then the checkpoint
// thread of that file started under the same limit. Prints whether a take
// held, why the holder is not open, the descriptors before and after, and
// what the thread's log said.
int sous_limite(const QString& dossier, bool present, int libres)
{
    const QString base = dossier + QStringLiteral("/boutique.db");
    const QString nom = base + QStringLiteral("-verrou");
    for (const QString& fichier : present ? QStringList{base, nom} : QStringList{base}) {
        QFile f(fichier);
        if (!f.open(QIODevice::WriteOnly))
            return 2;
    }
    test_support::JournalCapture capture(QStringLiteral("core.services.points_de_controle"));
    struct rlimit avant_la_limite{};
    ::getrlimit(RLIMIT_NOFILE, &avant_la_limite);
    const int avant = descripteurs_ouverts();
    struct rlimit limite = avant_la_limite;
    limite.rlim_cur = limite_laissant(libres);
    ::setrlimit(RLIMIT_NOFILE, &limite);
    bool pris = false;
    bool ouvert = false;
    VerrouPartage::Refus refus{};
    {
        VerrouPartage verrou(nom, base);
        pris = verrou.prendre();
        ouvert = verrou.ouvert();
        refus = verrou.refus();
    }
    { PointsDeControle points(base); }
    ::setrlimit(RLIMIT_NOFILE, &avant_la_limite);
    std::printf("\npris : %d\nouvert : %d\nrefus : %d\ndescripteurs : %d %d\n", int(pris), int(ouvert), int(refus),
                avant, descripteurs_ouverts());
    for (const QString& ligne : capture.lignes())
        std::printf("journal : %s\n", ligne.toUtf8().constData());
    return 0;
}

// A group this process may give a file it owns, other than its own: as root
// any; otherwise one of its supplementary groups; -1: none.
gid_t autre_groupe()
{
    if (::geteuid() == 0)
        return ::getegid() + 4242;
    std::vector<gid_t> groupes(size_t(std::max(0, ::getgroups(0, nullptr))));
    const int n = ::getgroups(int(groupes.size()), groupes.data());
    for (int i = 0; i < n; ++i)
        if (groupes[size_t(i)] != ::getegid())
            return groupes[size_t(i)];
    return gid_t(-1);
}

// The process's umask, set to `masque` for as long as it lives.
class Umask {
public:
    explicit Umask(mode_t masque) : m_avant(::umask(masque)) {}
    ~Umask() { ::umask(m_avant); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t m_avant;
};

} // namespace

class TstVerrouPartage : public QObject {
    Q_OBJECT

    QTemporaryDir m_dossier;
    QString m_chemin;

private slots:
    void init()
    {
        m_chemin = m_dossier.filePath(QStringLiteral("boutique.db-verrou"));
        QFile::remove(m_chemin);
    }

    // A holder that keeps its descriptor, the lock file deleted (and made
    // again by another holder, or by the first one's own next take): none
    // of the first one's takes holds while another holds the file the path
    // names, and from then on both meet on that file.
    void fichier_supprime_data()
    {
        QTest::addColumn<bool>("refait_par_un_autre");
        QTest::newRow("refait par un autre détenteur") << true;
        QTest::newRow("refait par le détenteur lui-même") << false;
    }

    void fichier_supprime()
    {
        QFETCH(bool, refait_par_un_autre);
        VerrouPartage fil(m_chemin);
        QVERIFY(fil.prendre());
        fil.rendre();
        QVERIFY(QFile::remove(m_chemin));

        if (!refait_par_un_autre) {
            // Held on a file no path names any more: let go, and made again.
            QVERIFY(!fil.prendre());
            QVERIFY(QFileInfo::exists(m_chemin));
            QVERIFY(fil.prendre());
            VerrouPartage ecrivain(m_chemin);
            QVERIFY(!ecrivain.prendre());
            fil.rendre();
            QVERIFY(ecrivain.prendre());
            QVERIFY(!fil.prendre());
            return;
        }
        VerrouPartage ecrivain(m_chemin);
        QVERIFY(ecrivain.prendre());
        for (int tour = 0; tour < 3; ++tour)
            QVERIFY2(!fil.prendre(), qPrintable(QStringLiteral("prise %1 pendant que l'autre le tient").arg(tour)));
        ecrivain.rendre();
        QVERIFY(fil.prendre());
        QVERIFY(!ecrivain.prendre());
        VerrouPartage nouveau(m_chemin);
        QVERIFY(!nouveau.prendre());
        fil.rendre();
        QVERIFY(nouveau.prendre());
        QVERIFY(!fil.prendre());
    }

    // A waiter that marks the file made after the deletion: the holder that
    // kept its descriptor sees the mark once it has taken again.
    void marque_apres_la_suppression()
    {
        VerrouPartage fil(m_chemin);
        QVERIFY(fil.prendre());
        fil.rendre();
        QVERIFY(QFile::remove(m_chemin));
        VerrouPartage attente(m_chemin);
        attente.marquer(true);
        fil.prendre();
        QVERIFY(!fil.tenu());
        QVERIFY(fil.attendu());
        attente.marquer(false);
        QVERIFY(!fil.attendu());
    }

    // A waiter that had marked before the deletion marks the file the path
    // names at its next wait (a failed take, then its mark).
    void marque_avant_la_suppression()
    {
        VerrouPartage fil(m_chemin);
        QVERIFY(fil.prendre());
        VerrouPartage attente(m_chemin);
        QVERIFY(!attente.prendre());
        attente.marquer(true);
        QVERIFY(fil.attendu());
        fil.rendre();
        QVERIFY(QFile::remove(m_chemin));

        QVERIFY(!attente.prendre());
        attente.marquer(true);
        QVERIFY(attente.marque());
        VerrouPartage nouveau(m_chemin);
        QVERIFY(nouveau.attendu());
        fil.prendre();
        QVERIFY(!fil.tenu());
        QVERIFY(fil.attendu());
    }

    // The lock file gets the guarded file's permission bits whatever the
    // umask, and its group (as root, its owner too), when made and when an
    // earlier one is found with other rights.
    void droits_du_fichier_data()
    {
        QTest::addColumn<bool>("existant");
        QTest::addColumn<bool>("autre_proprietaire");
        QTest::newRow("fait sous un umask 077") << false << false;
        QTest::newRow("fait avant, en 0600") << true << false;
        QTest::newRow("boutique d'un autre propriétaire (root)") << false << true;
    }

    void droits_du_fichier()
    {
        QFETCH(bool, existant);
        QFETCH(bool, autre_proprietaire);
        if (autre_proprietaire && ::geteuid() != 0)
            QSKIP("Seul root peut donner la boutique à un autre propriétaire.");
        const QString boutique = m_dossier.filePath(QStringLiteral("boutique.db"));
        QFile::remove(boutique);
        QFile f(boutique);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QCOMPARE(::chmod(QFile::encodeName(boutique).constData(), 0660), 0);
        const gid_t groupe = autre_groupe();
        const uid_t proprietaire = autre_proprietaire ? ::geteuid() + 4243 : uid_t(-1);
        if (groupe != gid_t(-1) || autre_proprietaire)
            QCOMPARE(::chown(QFile::encodeName(boutique).constData(), proprietaire, groupe), 0);
        if (existant) {
            Umask strict(077);
            QFile ancien(m_chemin);
            QVERIFY(ancien.open(QIODevice::WriteOnly));
        }
        QCOMPARE(etat(boutique).st_mode & 0777, mode_t(0660));

        {
            Umask strict(077);
            VerrouPartage verrou(m_chemin, boutique);
            QVERIFY(verrou.ouvert());
            QVERIFY(verrou.prendre());
        }
        const struct stat v = etat(m_chemin);
        QCOMPARE(v.st_mode & 0777, mode_t(0660));
        if (autre_proprietaire)
            QCOMPARE(v.st_uid, proprietaire);
        if (groupe == gid_t(-1))
            QSKIP("Aucun groupe autre que le sien à donner ici : le groupe du verrou n'est pas vérifié.");
        QCOMPARE(v.st_gid, groupe);
    }

    // Something else than a plain, empty file of its own at the lock's
    // name: never taken, and its rights (or the rights of what a link
    // leads to) stay as they were. A link to the shop file above all: a
    // descriptor of it closed by the holder (at every writer's restart and
    // every backup's copy) would drop the SQLite locks this process holds
    // on it, and another program's next look would delete the -wal and
    // -shm under this process's connection, which loses its next commit. A
    // lock file with a second name elsewhere is taken, with its rights.
    void nom_occupe_data()
    {
        using Refus = VerrouPartage::Refus;
        QTest::addColumn<QString>("quoi");
        QTest::addColumn<int>("refus");
        QTest::addColumn<bool>("pris");
        QTest::newRow("un lien vers la boutique") << QStringLiteral("lien_boutique") << int(Refus::Lien) << false;
        QTest::newRow("un lien dur vers la boutique") << QStringLiteral("lien_dur") << int(Refus::Garde) << false;
        QTest::newRow("un lien vers un fichier du compte") << QStringLiteral("lien_fichier") << int(Refus::Lien) << false;
        QTest::newRow("un lien pendant dans un dossier qui existe")
            << QStringLiteral("lien_pendant") << int(Refus::Lien) << false;
        QTest::newRow("un dossier") << QStringLiteral("dossier") << int(Refus::Dossier) << false;
        QTest::newRow("un tube") << QStringLiteral("tube") << int(Refus::Tube) << false;
        QTest::newRow("un fichier qui n'est pas vide") << QStringLiteral("non_vide") << int(Refus::NonVide) << false;
        QTest::newRow("un verrou qui a un second nom") << QStringLiteral("second_nom") << int(Refus::Aucun) << true;
        QTest::newRow("un lien vers un fichier de root (root)") << QStringLiteral("lien_root") << int(Refus::Lien) << false;
    }

    void nom_occupe()
    {
        QFETCH(QString, quoi);
        QFETCH(int, refus);
        QFETCH(bool, pris);
        const bool root = ::geteuid() == 0;
        if (quoi == QStringLiteral("lien_root") && !root)
            QSKIP("Seul root peut donner la boutique à un autre propriétaire.");
        QTemporaryDir dossier;
        const QString base = dossier.filePath(QStringLiteral("boutique.db"));
        const QString nom = base + QStringLiteral("-verrou");
        const auto chemin = [](const QString& c) { return QFile::encodeName(c); };

        // The shop file held in WAL mode, as a program's connection holds it.
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(chemin(base).constData(), &db), SQLITE_OK);
        const auto fermer = qScopeGuard([&] { sqlite3_close(db); });
        QVERIFY(executer(db, "PRAGMA journal_mode=WAL") && executer(db, "CREATE TABLE t(x)")
                && executer(db, "INSERT INTO t VALUES (1)"));
        QCOMPARE(::chmod(chemin(base).constData(), 0660), 0);
        const gid_t groupe = autre_groupe();
        const uid_t proprietaire = quoi == QStringLiteral("lien_root") ? ::geteuid() + 4243 : uid_t(-1);
        if (groupe != gid_t(-1) || proprietaire != uid_t(-1))
            QCOMPARE(::chown(chemin(base).constData(), proprietaire, groupe), 0);
        if (groupe == gid_t(-1))
            qInfo("Aucun groupe autre que le sien ici : seuls les bits et le propriétaire de la cible sont vérifiés.");

        // What stands at the lock's name, and the file whose rights must stay.
        QString cible = nom;
        QString rien_ici;   // where nothing may be made
        if (quoi == QStringLiteral("lien_boutique")) {
            QVERIFY(QFile::link(base, nom));
            cible = base;
        } else if (quoi == QStringLiteral("lien_dur")) {
            QCOMPARE(::link(chemin(base).constData(), chemin(nom).constData()), 0);
            cible = base;
        } else if (quoi == QStringLiteral("lien_fichier") || quoi == QStringLiteral("lien_root")) {
            const QString coffre = dossier.filePath(QStringLiteral("coffre"));
            QVERIFY(QDir().mkpath(coffre));
            QCOMPARE(::chmod(chemin(coffre).constData(), 0700), 0);
            cible = coffre + QStringLiteral("/secret");
            QFile f(cible);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            QCOMPARE(::chmod(chemin(cible).constData(), 0600), 0);
            QVERIFY(QFile::link(cible, nom));
        } else if (quoi == QStringLiteral("lien_pendant")) {
            QVERIFY(QDir().mkpath(dossier.filePath(QStringLiteral("ailleurs"))));
            rien_ici = dossier.filePath(QStringLiteral("ailleurs/verrou"));
            QVERIFY(QFile::link(rien_ici, nom));
            cible = base;
        } else if (quoi == QStringLiteral("dossier")) {
            QCOMPARE(::mkdir(chemin(nom).constData(), 0755), 0);
        } else if (quoi == QStringLiteral("tube")) {
            QCOMPARE(::mkfifo(chemin(nom).constData(), 0444), 0);
        } else if (quoi == QStringLiteral("non_vide")) {
            // What a copy of a shop file begins with: reading the shop file
            // itself here would close a descriptor of it, and drop this
            // process's locks on it as the holder must never do.
            QFile f(nom);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write("SQLite format 3", 16), qint64(16));
            f.close();
        } else if (quoi == QStringLiteral("second_nom")) {
            Umask strict(077);
            QFile f(nom);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            QVERIFY(QDir().mkpath(dossier.filePath(QStringLiteral("copie"))));
            QCOMPARE(::link(chemin(nom).constData(), chemin(dossier.filePath(QStringLiteral("copie/verrou"))).constData()), 0);
        }
        const struct stat avant = etat(cible);
        const int ouverts = descripteurs_ouverts();

        {
            // An ordinary account's open of a pipe would wait for a writer.
            std::optional<GardeDuTube> garde;
            if (quoi == QStringLiteral("tube"))
                garde.emplace(nom);
            VerrouPartage verrou(nom, base);
            QVERIFY2(!garde || !garde->debloque(), "L'ouverture du verrou a attendu un écrivain du tube.");
            QCOMPARE(verrou.ouvert(), pris);
            QCOMPARE(verrou.prendre(), pris);
            QCOMPARE(int(verrou.refus()), refus);
        }
        QCOMPARE(descripteurs_ouverts(), ouverts);

        // Once the holder has closed what it opened, another program looks
        // at the file, and this process's connection commits again.
        QCOMPARE(QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--lire"), base}), 0);
        QVERIFY(QFileInfo::exists(base + QStringLiteral("-wal")));
        QVERIFY(QFileInfo::exists(base + QStringLiteral("-shm")));
        QVERIFY(executer(db, "INSERT INTO t VALUES (2)"));
        sqlite3* nouvelle = nullptr;
        QCOMPARE(sqlite3_open(chemin(base).constData(), &nouvelle), SQLITE_OK);
        const int lignes = compter(nouvelle);
        sqlite3_close(nouvelle);
        QCOMPARE(lignes, 2);

        const struct stat apres = etat(cible);
        QCOMPARE(apres.st_mode & 07777, avant.st_mode & 07777);
        QCOMPARE(apres.st_uid, avant.st_uid);
        QCOMPARE(apres.st_gid, avant.st_gid);
        if (!rien_ici.isEmpty())
            QVERIFY(!QFileInfo::exists(rien_ici));
    }

    // The name replaced by a fresh empty file between each look and the
    // open, a thousand times, as a tool saving files there in a loop would:
    // no take holds on a file the name no longer names, and nothing is left
    // open; nor by a thousand holders made, taken and destroyed.
    void nom_remplace_a_chaque_regard()
    {
        QFile(m_chemin).open(QIODevice::WriteOnly);
        const int avant = descripteurs_ouverts();
        {
            const AuRegard remplacer(remplacer_par_un_fichier_vide);
            VerrouPartage verrou(m_chemin);
            for (int prise = 0; prise < 1000; ++prise)
                QVERIFY2(!verrou.prendre(), qPrintable(QStringLiteral("prise %1").arg(prise)));
        }
        QCOMPARE(descripteurs_ouverts(), avant);
        for (int detenteur = 0; detenteur < 1000; ++detenteur) {
            VerrouPartage verrou(m_chemin);
            QVERIFY(verrou.prendre());
        }
        QCOMPARE(descripteurs_ouverts(), avant);
    }

    // The lock file replaced, between the look and the open, by a hard link
    // to the shop file that this process holds in WAL mode: once the holder
    // is gone, another program's look at the shop file leaves its -wal and
    // -shm to this process's connection, and its next commit is kept.
    void nom_remplace_par_la_boutique()
    {
        QTemporaryDir dossier;
        const QString base = dossier.filePath(QStringLiteral("boutique.db"));
        const QString nom = base + QStringLiteral("-verrou");
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(base).constData(), &db), SQLITE_OK);
        const auto fermer = qScopeGuard([&] { sqlite3_close(db); });
        QVERIFY(executer(db, "PRAGMA journal_mode=WAL") && executer(db, "CREATE TABLE t(x)")
                && executer(db, "INSERT INTO t VALUES (1)"));
        QFile(nom).open(QIODevice::WriteOnly);
        {
            const AuRegard remplacer(AuRegard::une_fois([base](const QString& chemin) {
                const QString second = chemin + QStringLiteral(".lien");
                ::link(QFile::encodeName(base).constData(), QFile::encodeName(second).constData());
                mettre_a_la_place(second, chemin);
            }));
            VerrouPartage verrou(nom, base);
            QVERIFY(!verrou.prendre());
            QCOMPARE(int(verrou.refus()), int(VerrouPartage::Refus::Garde));
        }
        QCOMPARE(QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--lire"), base}), 0);
        QVERIFY(QFileInfo::exists(base + QStringLiteral("-wal")));
        QVERIFY(QFileInfo::exists(base + QStringLiteral("-shm")));
        QVERIFY(executer(db, "INSERT INTO t VALUES (2)"));
        sqlite3* nouvelle = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(base).constData(), &nouvelle), SQLITE_OK);
        const int lignes = compter(nouvelle);
        sqlite3_close(nouvelle);
        QCOMPARE(lignes, 2);
    }

    // Another program makes the lock file between this holder's look (which
    // found nothing) and its own make: the file is looked at again and used.
    void fait_par_un_autre_entre_le_regard_et_la_creation()
    {
        const AuRegard faire(AuRegard::une_fois([](const QString& chemin) { QFile(chemin).open(QIODevice::WriteOnly); }));
        VerrouPartage verrou(m_chemin);
        QVERIFY(verrou.ouvert());
        QVERIFY(verrou.prendre());
    }

    // A process out of descriptors (its limit reached at the look, the make
    // or the open for locking) takes no lock, keeps nothing open, and the
    // checkpoint thread's log says why.
    void limite_de_descripteurs_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("libres");
        QTest::newRow("absent, aucun descripteur libre") << false << 0;
        QTest::newRow("présent, aucun descripteur libre") << true << 0;
        QTest::newRow("présent, un descripteur libre") << true << 1;
    }

    void limite_de_descripteurs()
    {
        QFETCH(bool, present);
        QFETCH(int, libres);
        QTemporaryDir dossier;
        QProcess p;
        // Its logs in the test's folder.
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        environnement.insert(QStringLiteral("LOCALAPPDATA"), dossier.path());
        p.setProcessEnvironment(environnement);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--sous-limite"), dossier.path(), QString::number(int(present)), QString::number(libres)});
        const QString fin = test_support::fin_du_programme(p);
        QVERIFY2(fin.isEmpty(), qPrintable(fin));
        const QString sortie = QString::fromUtf8(p.readAllStandardOutput());
        const auto lu = [&](const QString& marque) {
            return sortie.section(marque, 1, 1).section(QLatin1Char('\n'), 0, 0).trimmed();
        };
        QCOMPARE(lu(QStringLiteral("\npris : ")), QStringLiteral("0"));
        QCOMPARE(lu(QStringLiteral("\nouvert : ")), QStringLiteral("0"));
        QCOMPARE(lu(QStringLiteral("\nrefus : ")), QString::number(int(VerrouPartage::Refus::Limite)));
        const QStringList descripteurs = lu(QStringLiteral("\ndescripteurs : ")).split(QLatin1Char(' '));
        QCOMPARE(descripteurs.size(), 2);
        QCOMPARE(descripteurs.at(1), descripteurs.at(0));
        QVERIFY2(sortie.contains(QStringLiteral("aucun point de contrôle ne se fait sans lui : le programme a trop de "
                                                "fichiers ouverts")),
                 qPrintable(sortie));
    }

    // A lock file that cannot be opened (its name a link into a folder that
    // does not exist, which binds root too) is tried again at each take,
    // and taken once it can be.
    void fichier_qui_ne_s_ouvre_pas()
    {
        const QString absent = m_dossier.filePath(QStringLiteral("absent/verrou"));
        QVERIFY(QFile::link(absent, m_chemin));
        VerrouPartage verrou(m_chemin);
        QVERIFY(!verrou.ouvert());
        QVERIFY(!verrou.prendre());
        verrou.marquer(true);
        QVERIFY(!verrou.marque());
        QVERIFY(QFile::remove(m_chemin));
        QVERIFY(verrou.prendre());
        QVERIFY(verrou.ouvert());
        VerrouPartage autre(m_chemin);
        QVERIFY(!autre.prendre());
    }
};

int main(int argc, char** argv)
{
    if (!test_support::finir_avec_le_parent(argc, argv))
        return 1;
    QCoreApplication app(argc, argv);
    if (argc >= 3 && QByteArray(argv[1]) == "--lire")
        return lire_et_fermer(QString::fromLocal8Bit(argv[2]));
    if (argc >= 5 && QByteArray(argv[1]) == "--sous-limite")
        return sous_limite(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]) == "1", QByteArray(argv[4]).toInt());
    TstVerrouPartage t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_verrou_partage.moc"
