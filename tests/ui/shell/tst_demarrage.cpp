// Start-up that cannot go on: the user gets a French message naming the
// file, the log gets the line, and the file is left exactly as it was.
#include "core/config/database.h"
#include "core/db/base.h"
#include "core/db/config.h"
#include "core/db/session.h"
#include "core/services/auth_service.h"
#include "core/controllers/auth_controller.h"
#include "support/test_support.h"
#include "ui/app_context.h"
#include "ui/views/login_view.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <unistd.h>

namespace {

// The SHA-256 digest followed by the size in decimal. A file that cannot be opened gives "absent",
// so a deleted file differs from an empty one, whose result ends in "0".
QByteArray empreinte(const QString& chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return "absent";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) + QByteArray::number(f.size());
}

// Creates the folder if needed and replaces the old content; empty bytes leave a file of 0 bytes.
// A failed QVERIFY leaves only this helper: the test is marked as failed, but its caller goes on.
void ecrire(const QString& chemin, const QByteArray& octets)
{
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    QFile f(chemin);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}

// n must be at least 1, because the first byte is overwritten.
QByteArray octets_au_hasard(int n)
{
    QByteArray b(n, '\0');
    for (char& c : b)
        c = char(QRandomGenerator::global()->bounded(256));
    b[0] = 'X';   // never the SQLite header by chance
    return b;
}

// Names of the shop file's tables and indexes, read apart from the program.
QSet<QString> objets_du_fichier(const QString& chemin)
{
    QSet<QString> noms;
    {
        // The inner block destroys the query and the handle before removeDatabase(), which Qt
        // requires of a connection no longer in use. If the file does not open, the set stays
        // empty and every declared name then counts as missing.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lecture_objets"));
        db.setDatabaseName(chemin);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'index')"));
            while (q.next())
                noms << q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("lecture_objets"));
    return noms;
}

// What the shop file must hold once started: every declared table and index.
QSet<QString> objets_declares()
{
    QSet<QString> noms;
    for (const TableDef& t : Registry::instance().tables()) {
        noms << t.name;
        // An indexed column has no index name of its own here, so the name is rebuilt: column
        // "jour" of table "ventes" gives "ix_ventes_jour". This pattern has to match the one used
        // when the indexes are created.
        for (const ColumnDef& c : t.columns)
            if (c.index)
                noms << QStringLiteral("ix_%1_%2").arg(t.name, c.name);
        for (const IndexDef& i : t.indexes)
            noms << i.name;
    }
    return noms;
}

// A log that is missing or cannot be read gives an empty string, so a later contains() fails
// instead of passing by accident.
QString journal_application(const QString& dossier)
{
    QFile log(dossier + QStringLiteral("/PelvorPOS/logs/PelvorPOS 360.log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll());
}

} // namespace

// Each test puts a file or its folder into a bad state, runs start-up or opens the login window,
// then checks what the user is told and what became of the file. The folder is shared, so each
// test first rewrites or deletes the file it works on. Tests that must undo something keep the
// exit code and clean up before their checks, because a failed check returns at once.
class TestDemarrage : public QObject {
    Q_OBJECT

    test_support::TempAppFolder m_dossier;
    // One "title|text" entry per box of the latest demarrer() run.
    QStringList m_boites;

    // Runs start-up as main does; the boxes are recorded instead of shown.
    int demarrer()
    {
        m_boites.clear();
        set_afficheur_echec([this](const QString& titre, const QString& texte) { m_boites << titre + u'|' + texte; });
        int argc = 1;
        char nom[] = "pelvorpos";
        char* argv[] = {nom, nullptr};
        // On success the context is destroyed as the function returns, so the checks run after the
        // program has shut down. On failure it never existed, which is why the report is given
        // argc and argv instead.
        try {
            AppContext contexte(argc, argv);
            return 0;
        } catch (const std::exception& e) {
            signaler_echec_demarrage(argc, argv, e);
            return 1;
        }
    }

private slots:
    void fichier_de_la_boutique_data()
    {
        QTest::addColumn<QByteArray>("contenu");
        QTest::addColumn<QString>("attendu");
        // The two rows expect different messages: an empty file is reported as empty, not as
        // unreadable.
        QTest::newRow("octets au hasard") << octets_au_hasard(8192) << "n'est pas une base de données lisible";
        QTest::newRow("fichier vide") << QByteArray() << "est vide (0 octet)";
    }
    void fichier_de_la_boutique()
    {
        QFETCH(QByteArray, contenu);
        QFETCH(QString, attendu);
        const QString chemin = DB_PATH();
        ecrire(chemin, contenu);
        // Taken before start-up and compared after it, so a change to the bytes or the length
        // shows.
        const QByteArray avant = empreinte(chemin);

        QCOMPARE(demarrer(), 1);
        QCOMPARE(m_boites.size(), 1);
        const QString boite = m_boites.first();
        QVERIFY2(boite.contains(attendu), qPrintable(boite));
        // The box shows the path with the platform's separators, so the expected path is converted
        // too.
        QVERIFY2(boite.contains(QDir::toNativeSeparators(chemin)), qPrintable(boite));
        QVERIFY2(boite.contains(QStringLiteral("n'a pas été modifié")), qPrintable(boite));
        QVERIFY2(journal_application(m_dossier.path()).contains(attendu), "no log line");
        QCOMPARE(empreinte(chemin), avant);
        // A leftover -wal file would mean that SQLite had begun working on the refused file.
        QVERIFY(!QFile::exists(chemin + QStringLiteral("-wal")));
        QFile::remove(chemin);
    }

    void dossier_en_lecture_seule()
    {
        // Permission bits do not stop root, so the start would succeed and prove nothing.
        if (::geteuid() == 0)
            QSKIP("root writes into read-only folders");
        const QString dossier = QFileInfo(DB_PATH()).absolutePath();
        // With no file there, start-up has to create one, which needs the right to write in the
        // folder.
        QFile::remove(DB_PATH());
        // The execute right stays, since without it the folder could not be entered at all and the
        // failure would be a different one.
        QFile::setPermissions(dossier, QFile::ReadOwner | QFile::ExeOwner);
        const int code = demarrer();
        // Restored before the first check; otherwise a failure would leave the folder locked for
        // the tests that follow.
        QFile::setPermissions(dossier, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(code, 1);
        QCOMPARE(m_boites.size(), 1);
        QVERIFY2(m_boites.first().contains(QStringLiteral("le droit d'y écrire")), qPrintable(m_boites.first()));
        QVERIFY(!journal_application(m_dossier.path()).isEmpty());
    }

    // What a start killed while it made the shop file can leave behind: the
    // next start completes it instead of refusing it.
    void fichier_interrompu_data()
    {
        QTest::addColumn<QString>("etat");
        QTest::newRow("en-tête seul") << "entete";
        QTest::newRow("une table sur deux, sans index") << "moitie";
        QTest::newRow("tables sans index") << "sans_index";
        QTest::newRow("fichier provisoire laissé") << "provisoire";
    }
    void fichier_interrompu()
    {
        QFETCH(QString, etat);
        const QString chemin = DB_PATH();
        get_manager().init();   // this thread's connection to the file goes with the old engine
        // The side files go too, as a -wal from the previous database does not belong to the new
        // one.
        for (const char* suffixe : {"", "-wal", "-shm"})
            QFile::remove(chemin + QLatin1String(suffixe));
        // Here the shop file itself does not exist, only a provisional one full of random bytes.
        // Start-up must build the real file and leave no .creation behind.
        if (etat == QLatin1String("provisoire")) {
            ecrire(chemin + QStringLiteral(".creation"), octets_au_hasard(100));
        } else {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("interrompu"));
            db.setDatabaseName(chemin);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // Switching a new database to WAL writes its header, which is all the "entete" case
            // needs.
            QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
            int rang = 0;
            if (etat != QLatin1String("entete"))
                for (const TableDef& t : Registry::instance().creation_order())
                    if (etat == QLatin1String("sans_index") || rang++ % 2 == 0)
                        QVERIFY2(q.exec(t.create_sql()), qPrintable(t.name));
            q.finish();
            db.close();
            // Resetting the handle drops its hold on the connection before the name is removed.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("interrompu"));
        }

        QCOMPARE(demarrer(), 0);
        QVERIFY2(m_boites.isEmpty(), qPrintable(m_boites.join(u'\n')));
        get_manager().init();
        // What is left is declared but not in the file. Extra names, such as the indexes SQLite
        // makes by itself, do not matter.
        const QSet<QString> manquants = objets_declares() - objets_du_fichier(chemin);
        QVERIFY2(manquants.isEmpty(), qPrintable(QStringList(manquants.begin(), manquants.end()).join(u' ')));
        QVERIFY(!QFile::exists(chemin + QStringLiteral(".creation")));
    }

    // Another program holds the write lock for the whole start-up.
    void verrou_tenu_par_un_autre_programme()
    {
        QFile::remove(DB_PATH());
        init_db();   // a sound shop file
        QSqlDatabase autre = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("autre"));
        autre.setDatabaseName(DB_PATH());
        QVERIFY(autre.open());
        {
            QSqlQuery q(autre);
            // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the
            // first write. The table created next is never committed.
            QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE verrou_test (x)")));
        }
        const QByteArray avant = empreinte(DB_PATH());
        get_manager().init();   // this process's old connection goes with the old engine

        // The code is kept and the other connection rolled back and closed before any check, so a
        // failure cannot leave the lock held for later tests.
        const int code = demarrer();
        {
            QSqlQuery q(autre);
            q.exec(QStringLiteral("ROLLBACK"));
        }
        autre.close();
        autre = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("autre"));

        QCOMPARE(code, 1);
        QCOMPARE(m_boites.size(), 1);
        QVERIFY2(m_boites.first().contains(QStringLiteral("occupée par un autre programme")), qPrintable(m_boites.first()));
        // The driver's English word must stay out of the user's box, while the log keeps it for
        // diagnosis.
        QVERIFY2(!m_boites.first().contains(QStringLiteral("locked")), qPrintable(m_boites.first()));
        QVERIFY2(journal_application(m_dossier.path()).contains(QStringLiteral("locked")), "the driver's words in the log");
        QCOMPARE(empreinte(DB_PATH()), avant);
    }

    void fichier_des_comptes_data()
    {
        QTest::addColumn<QByteArray>("contenu");
        QTest::newRow("octets au hasard") << octets_au_hasard(4096);
        QTest::newRow("fichier vide") << QByteArray();
    }
    // The login window says it; the administrator is not seeded over the file.
    void fichier_des_comptes()
    {
        QFETCH(QByteArray, contenu);
        // config::DB_PATH() is the accounts file; the unqualified DB_PATH() of the tests above is
        // the shop file.
        const QString chemin = config::DB_PATH();
        ecrire(chemin, contenu);
        const QByteArray avant = empreinte(chemin);

        LoginView vue(std::make_unique<AuthController>(std::make_unique<AuthService>()));
        // The view is never shown, so isVisible() would be false in any case; isHidden() tells
        // whether the label itself was hidden.
        QVERIFY(!vue.erreur_label->isHidden());
        QVERIFY2(vue.erreur_label->text().startsWith(QStringLiteral("Base des comptes illisible : ")),
                 qPrintable(vue.erreur_label->text()));
        QVERIFY(vue.erreur_label->text().contains(QDir::toNativeSeparators(chemin)));
        // Even the login attempt must fail and write nothing, so the fingerprint is compared after
        // it rather than right after the window is built.
        const ResultatAuth r = vue.auth_controller().auth_service().login(QStringLiteral("admin"),
                                                                          QStringLiteral("kelp7304"));
        QVERIFY(!r.success);
        QCOMPARE(empreinte(chemin), avant);
        QFile::remove(chemin);
    }
};

QTEST_MAIN(TestDemarrage)
#include "tst_demarrage.moc"
