// The restart a writer makes past the log's bound, where the file's
// checkpoint lock cannot be used: it costs the commit no moment, and the
// connection leaves it with its own wait for the write lock, whichever try
// found the lock file gone. Each case stands on its own file and its own
// rule, with the bound at one byte, so that every commit makes a restart;
// none depends on the machine's cores or load.
#include "core/db/borne_du_journal.h"
#include "support/sqlite_brut.h"
#include "support/vfs_fenetre.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

using test_support::executer;

int attente_de(sqlite3* db)
{
    return test_support::entier(db, "PRAGMA busy_timeout");
}

// A connection to `base` in WAL mode that waits `attente_ms` for the write
// lock and follows the file's rule.
sqlite3* connexion(const QString& base, int attente_ms)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(base).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, attente_ms);
    executer(db, "PRAGMA journal_mode=WAL");
    borne_du_journal::suivre(db);
    return db;
}

// Every commit of the file's connections past its bound makes a restart,
// with no pause between one it could not make and the next.
void regler(const QString& base, int attente_ms)
{
    borne_du_journal::Regle& r = borne_du_journal::regle(base);
    r.placements = 1;
    r.borne_octets = 1;
    r.repos_ms = 0;
    r.attente_ms = attente_ms;
}

// The lock file's name made a link into a folder that does not exist.
bool lien_pendant(const QString& base)
{
    const QString verrou = verrou_des_points::fichier_du_verrou(base);
    QFile::remove(verrou);
    return QFile::link(QFileInfo(base).absolutePath() + QStringLiteral("/absent/verrou"), verrou);
}

} // namespace

class TstBorneDuJournal : public QObject {
    Q_OBJECT

    QTemporaryDir m_dossier;

private slots:
    // The lock file replaced by a link while the first try holds it, and
    // another writer there: the try is made again (other writers), and the
    // next take finds no lock file. The connection keeps its own wait.
    void verrou_perdu_entre_deux_essais()
    {
        const QString base = m_dossier.filePath(QStringLiteral("entre_deux_essais.db"));
        regler(base, 3000);
        sqlite3* a = connexion(base, 5000);
        sqlite3* b = connexion(base, 0);
        const auto fermer = qScopeGuard([&] {
            sqlite3_close(b);
            sqlite3_close(a);
        });
        QVERIFY(a && b);
        QVERIFY(executer(a, "CREATE TABLE t(x)"));

        bool crochet = false;
        bool b_ecrit = false;
        vfs_fenetre::au_prochain_debut([&] {
            crochet = true;
            b_ecrit = executer(b, "BEGIN IMMEDIATE");
            lien_pendant(base);
        });
        QVERIFY(executer(a, "INSERT INTO t VALUES (1)"));
        executer(b, "ROLLBACK");
        vfs_fenetre::au_prochain_debut(nullptr);
        QVERIFY(crochet);
        QVERIFY(b_ecrit);
        QCOMPARE(attente_de(a), 5000);
    }

    // No lock file to take: each commit past the bound ends at once.
    void sans_verrou_pas_d_attente()
    {
        const QString base = m_dossier.filePath(QStringLiteral("sans_verrou.db"));
        regler(base, 200);
        sqlite3* a = connexion(base, 5000);
        const auto fermer = qScopeGuard([&] { sqlite3_close(a); });
        QVERIFY(a);
        QVERIFY(executer(a, "CREATE TABLE t(x)"));
        QVERIFY(lien_pendant(base));
        for (int i = 0; i < 10; ++i) {
            QElapsedTimer duree;
            duree.start();
            QVERIFY(executer(a, "INSERT INTO t VALUES (1)"));
            QVERIFY2(duree.elapsed() < 100, qPrintable(QStringLiteral("vente %1 : %2 ms").arg(i).arg(duree.elapsed())));
        }
    }
};

int main(int argc, char** argv)
{
    // Before any connection opens.
    vfs_fenetre::installer();
    QCoreApplication app(argc, argv);
    TstBorneDuJournal t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_borne_du_journal.moc"
