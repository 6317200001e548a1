// What the user reads when the database refuses a write: one French
// sentence per kind of failure, the driver's words and the SQL in the log only.
#include "core/db/erreurs_db.h"
#include "core/db/session.h"
#include "core/services/logger_service.h"
#include "support/journal_capture.h"
#include "support/test_support.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <spdlog/spdlog.h>

// Provokes real write failures on a shop database and checks both sides of the result: the
// sentence the user reads and the lines the log receives. traduction opens a second connection to
// play the other program, makes one insert fail in a chosen way, then translates the exception.
// Failures that can't be provoked here, such as a full disk, are checked from their code and text
// alone. The last test keeps the program's own refusals apart from the driver's errors.
class TestErreursDb : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;

private slots:
    void initTestCase()
    {
        // The log lines must go to the logger that JournalCapture names in traduction, otherwise
        // the capture would have nothing to compare.
        spdlog::set_default_logger(get_logger(QStringLiteral("erreurs_test")));
        session_scope([](Session& s) {
            s.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS essai (id INTEGER PRIMARY KEY, nom TEXT UNIQUE NOT NULL)"));
            // Leaves exactly one row, Riz, once the insert below has run. The UNIQUE column then
            // refuses the second Riz of the constraint case.
            s.exec(QStringLiteral("DELETE FROM essai"));
            s.exec(QStringLiteral("INSERT INTO essai (nom) VALUES ('Riz')"));
        });
    }

    // A real failure of each kind, as the driver reports it.
    void traduction_data()
    {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("texte_pilote");
        QTest::addColumn<QString>("sql");   // the statement that failed, for the log
        // The unit of work fails as it opens, so the log must show BEGIN IMMEDIATE; the insert is
        // never reached. The locked case stops at the same place.
        QTest::newRow("lecture seule") << "lecture_seule"
                                       << "La base de données est en lecture seule : la vente n'a pas été enregistrée."
                                       << "readonly" << "BEGIN IMMEDIATE";
        QTest::newRow("verrouillée") << "verrou"
                                     << "La base de données est occupée par un autre programme : la vente n'a pas "
                                        "été enregistrée."
                                     << "locked" << "BEGIN IMMEDIATE";
        // Here the transaction opens normally and the insert itself is refused, so that is the
        // statement the log must show.
        QTest::newRow("contrainte") << "contrainte"
                                    << "Les données sont refusées par la base (valeur en double, manquante ou hors "
                                       "limites) : la vente n'a pas été enregistrée."
                                    << "UNIQUE constraint failed" << "INSERT INTO essai";
    }
    void traduction()
    {
        QFETCH(QString, cas);
        QFETCH(QString, phrase);
        QFETCH(QString, texte_pilote);
        QFETCH(QString, sql);

        // Another program's write lock, held past the (shortened) wait.
        QSqlDatabase autre = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("autre"));
        autre.setDatabaseName(m_db.db_path());
        QVERIFY(autre.open());
        QSqlQuery verrou(autre);
        // IMMEDIATE takes the write lock at once; a plain BEGIN would take none until the first
        // write.
        if (cas == QLatin1String("verrou"))
            QVERIFY(verrou.exec(QStringLiteral("BEGIN IMMEDIATE")));

        test_support::JournalCapture journal(QStringLiteral("erreurs_test"));
        QString lue;
        try {
            Session s = get_manager().get_session();
            // SQLite then refuses every write on this connection, whatever the file's permissions.
            if (cas == QLatin1String("lecture_seule"))
                s.exec(QStringLiteral("PRAGMA query_only=1"));
            // Waits 50 ms instead of the 5000 put back below, so the case fails quickly.
            if (cas == QLatin1String("verrou"))
                s.exec(QStringLiteral("PRAGMA busy_timeout=50"));
            try {
                unit_of_work(s, [](Session& s) {
                    s.exec(QStringLiteral("INSERT INTO essai (nom) VALUES ('Riz')"));
                });
            } catch (...) {
                s.exec(QStringLiteral("PRAGMA query_only=0"));
                s.exec(QStringLiteral("PRAGMA busy_timeout=5000"));
                throw;
            }
            QFAIL("the write should have failed");
        } catch (const std::exception& e) {
            QVERIFY(est_erreur_pilote(e));
            // The caller gives only the end of the sentence; the translation puts the cause before
            // it, then " : ", and closes with a full stop.
            lue = traduire_erreur_db(e, QStringLiteral("la vente n'a pas été enregistrée"));
        }
        if (cas == QLatin1String("verrou"))
            verrou.exec(QStringLiteral("ROLLBACK"));
        // The order counts: the query is finished, the connection closed and the handle emptied
        // before removeDatabase, since Qt warns when a connection is removed while a handle still
        // refers to it. The next row can then use the name again.
        verrou.finish();
        autre.close();
        autre = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("autre"));

        QCOMPARE(lue, phrase);
        QVERIFY2(!lue.contains(sql), qPrintable(lue));
        const QString log = journal.lignes().join(QLatin1Char('\n'));
        // The driver's words are looked for without regard to case; the SQL on the next line must
        // match exactly.
        QVERIFY2(log.contains(texte_pilote, Qt::CaseInsensitive), qPrintable(log));
        QVERIFY2(log.contains(sql), qPrintable(log));
    }

    // Codes and texts that cannot be produced on demand here.
    void nature_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("nature");
        QTest::newRow("disque plein") << 13 << "database or disk is full" << int(NatureErreurDb::DisquePlein);
        // Same code as the next row, 10: the text decides, and a full disk wins over a plain I/O
        // error.
        QTest::newRow("plein par E/S") << 10 << "disk I/O error: database or disk is full" << int(NatureErreurDb::DisquePlein);
        QTest::newRow("E/S") << 10 << "disk I/O error" << int(NatureErreurDb::Disque);
        QTest::newRow("endommagée") << 11 << "database disk image is malformed" << int(NatureErreurDb::Corrompue);
        QTest::newRow("pas une base") << 26 << "file is not a database" << int(NatureErreurDb::Corrompue);
        // An extended SQLite code holds its primary code in the low byte: 2067 is 8 × 256 + 19, so
        // it counts as 19, a constraint. In the next row, 1032 is 4 × 256 + 8, read-only.
        QTest::newRow("code étendu unique") << 2067 << "UNIQUE constraint failed" << int(NatureErreurDb::Contrainte);
        QTest::newRow("lecture seule étendu") << 1032 << "attempt to write a readonly database" << int(NatureErreurDb::LectureSeule);
        // No usable code, so the text alone must be enough.
        QTest::newRow("texte seul, verrou") << -1 << "database is locked" << int(NatureErreurDb::Verrouillee);
        QTest::newRow("inconnu") << 1 << "near \"SELEC\": syntax error" << int(NatureErreurDb::Autre);
    }
    void nature()
    {
        QFETCH(int, code);
        QFETCH(QString, texte);
        QFETCH(int, nature);
        QCOMPARE(int(nature_erreur_db(code, texte)), nature);
    }

    void les_refus_du_programme_restent_tels_quels()
    {
        // Built from a text alone, the error is the program's own refusal, already written for the
        // user, and passes unchanged.
        QCOMPARE(phrase_pour_exception(DbError(QStringLiteral("Stock insuffisant pour Riz."))),
                 QStringLiteral("Stock insuffisant pour Riz."));
        // The same type marked as a driver error: the table name and the SQL must not reach the
        // user, so a general sentence takes their place, ending with the caller's words.
        QCOMPARE(phrase_pour_exception(DbError(QStringLiteral("no such table: Factures [SELECT 1]"), 1, true),
                                       QStringLiteral("rien n'a été enregistré")),
                 QStringLiteral("Erreur de la base de données : rien n'a été enregistré."));
    }

};

QTEST_GUILESS_MAIN(TestErreursDb)
#include "tst_erreurs_db.moc"
