// Unit of work and connections: what is committed, what is rolled back, and
// how two connections on one file share it.
#include "core/db/base.h"
#include "core/db/session.h"
#include "support/programme_enfant.h"
#include "support/test_support.h"
#include "support/programme_lu.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <sqlite3.h>

#include <stdexcept>
#include <thread>

namespace {

struct Article {
    qint64 id = 0;
    QString nom;
    double prix = 0;
};

const Mapper<Article>& article_mapper()
{
    static const Mapper<Article> m = [] {
        Mapper<Article> m(QStringLiteral("article_test"));
        m.column(QStringLiteral("id"), &Article::id, SqlType::Integer).primary_key();
        m.column(QStringLiteral("nom"), &Article::nom, SqlType::Varchar).varchar(50).not_null().unique();
        m.column(QStringLiteral("prix"), &Article::prix, SqlType::Float).server_default(QStringLiteral("0"));
        return m;
    }();
    return m;
}

struct Boom : std::runtime_error {
    Boom() : std::runtime_error("boom") {}
};

// A unit of work nested in the open one: its row, then its own blocks, then
// its failure when it fails.
struct Bloc {
    QString nom;
    bool echoue = false;
    std::vector<Bloc> dedans;
};
using Blocs = std::vector<Bloc>;

// SQLite asks its authorizer while it compiles a statement, never when it
// runs a prepared one again: counts the savepoint statements compiled.
int compter_points_de_reprise(void* compte, int action, const char*, const char*, const char*, const char*)
{
    if (action == SQLITE_SAVEPOINT)
        ++*static_cast<int*>(compte);
    return SQLITE_OK;
}

// The child of `fil_du_pool_apres_la_fin`: one article written from a thread
// of Qt's pool on the process's own manager, then the program ends at once.
int ecrire_depuis_le_pool(const QString& url)
{
    Registry::instance().add(article_mapper().table());
    init_db(url);
    QThreadPool::globalInstance()->start([] {
        get_manager().session_scope([](Session& s) {
            Article a;
            a.nom = QStringLiteral("depuis le pool %1").arg(QCoreApplication::applicationPid());
            article_mapper().insert(s, a);
            // A log its connection's close copies into the file, as at a
            // shop's end of day: the close takes a while.
            s.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS lest (x BLOB)"));
            s.exec(QStringLiteral("INSERT INTO lest VALUES (zeroblob(4000000))"));
        });
    });
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}

} // namespace

Q_DECLARE_METATYPE(Blocs)

class TestSession : public QObject {
    Q_OBJECT

private:
    test_support::TempAppFolder m_folder;
    std::unique_ptr<SessionManager> m_manager;

    qint64 count_articles()
    {
        return m_manager->session_scope([](Session& s) { return article_mapper().count(s); }, Verrou::Lecture);
    }
    void add(Session& s, const QString& nom)
    {
        Article a;
        a.nom = nom;
        article_mapper().insert(s, a);
    }
    // Each block in a unit of work of its own inside the open one; a
    // failing block's error stops at its caller.
    void executer(Session& s, const Blocs& blocs, const QString& suffixe)
    {
        for (const Bloc& b : blocs) {
            try {
                unit_of_work(s, [&] {
                    add(s, b.nom + suffixe);
                    executer(s, b.dedans, suffixe);
                    if (b.echoue)
                        throw Boom();
                });
            } catch (const Boom&) {
            }
        }
    }

private slots:
    void initTestCase()
    {
        Registry::instance().add(article_mapper().table());
    }

    void init()
    {
        static int n = 0;
        m_manager = std::make_unique<SessionManager>(
            QStringLiteral("sqlite:///%1/uow_%2.db").arg(m_folder.path()).arg(++n));
        m_manager->create_all_tables();
    }

    void normal_end_commits_and_early_return_too()
    {
        m_manager->session_scope([&](Session& s) { add(s, QStringLiteral("a")); });
        const int r = m_manager->session_scope([&](Session& s) {
            add(s, QStringLiteral("b"));
            if (article_mapper().count(s) == 2)
                return 7; // early return: still committed
            add(s, QStringLiteral("never"));
            return 0;
        });
        QCOMPARE(r, 7);
        QCOMPARE(count_articles(), qint64(2));
    }

    void exception_rolls_back_and_reaches_caller()
    {
        QVERIFY_THROWS_EXCEPTION(Boom, m_manager->session_scope([&](Session& s) {
            add(s, QStringLiteral("a"));
            add(s, QStringLiteral("b"));
            throw Boom();
        }));
        QCOMPARE(count_articles(), qint64(0));
        // The manager keeps working afterwards.
        m_manager->session_scope([&](Session& s) { add(s, QStringLiteral("c")); });
        QCOMPARE(count_articles(), qint64(1));
    }

    void constraint_failure_rolls_back_whole_block()
    {
        m_manager->session_scope([&](Session& s) { add(s, QStringLiteral("dup")); });
        QVERIFY_THROWS_EXCEPTION(DbError, m_manager->session_scope([&](Session& s) {
            add(s, QStringLiteral("other"));
            add(s, QStringLiteral("dup"));
        }));
        QCOMPARE(count_articles(), qint64(1));
    }

    void nested_scope_joins_outer()
    {
        // The inner block's writes stand or fall with the outer transaction.
        QVERIFY_THROWS_EXCEPTION(Boom, m_manager->session_scope([&](Session& s) {
            add(s, QStringLiteral("outer"));
            m_manager->session_scope([&](Session& inner) {
                QCOMPARE(inner.depth(), 2);
                add(inner, QStringLiteral("inner"));
            });
            throw Boom();
        }));
        QCOMPARE(count_articles(), qint64(0));

        // A failing inner block undoes only its own writes.
        m_manager->session_scope([&](Session& s) {
            add(s, QStringLiteral("kept"));
            try {
                m_manager->session_scope([&](Session& inner) {
                    add(inner, QStringLiteral("dropped"));
                    throw Boom();
                });
            } catch (const Boom&) {
            }
        });
        QCOMPARE(count_articles(), qint64(1));
        const auto rows = m_manager->session_scope([](Session& s) { return article_mapper().select(s); });
        QCOMPARE(rows.front().nom, QStringLiteral("kept"));
    }

    // Nested units of work, one after another at one depth and one inside
    // another, some failing: each keeps or undoes its own rows, and their
    // savepoints are compiled once per connection, not once per use.
    void points_de_reprise_data()
    {
        QTest::addColumn<Blocs>("blocs");
        QTest::addColumn<QStringList>("gardes");
        QTest::newRow("annulé puis gardé au même niveau")
            << Blocs{{"a", true, {}}, {"b", false, {}}} << QStringList{"b", "externe"};
        QTest::newRow("gardé puis annulé au même niveau")
            << Blocs{{"a", false, {}}, {"b", true, {}}} << QStringList{"a", "externe"};
        QTest::newRow("annulé dedans, puis gardé au même niveau dedans")
            << Blocs{{"a", false, {{"a1", true, {}}, {"a2", false, {}}}}, {"b", true, {{"b1", false, {}}}}}
            << QStringList{"a", "a2", "externe"};
        QTest::newRow("trois niveaux")
            << Blocs{{"a", false, {{"a1", false, {{"a11", true, {}}, {"a12", false, {}}}}, {"a2", true, {}}}},
                     {"b", false, {{"b1", true, {{"b11", false, {}}}}}}}
            << QStringList{"a", "a1", "a12", "b", "externe"};
    }

    void points_de_reprise()
    {
        QFETCH(Blocs, blocs);
        QFETCH(QStringList, gardes);
        Session s = m_manager->get_session();
        sqlite3* db = *static_cast<sqlite3* const*>(s.database().driver()->handle().constData());
        int compilees = 0;
        sqlite3_set_authorizer(db, compter_points_de_reprise, &compilees);
        const auto sans_compte = qScopeGuard([db] { sqlite3_set_authorizer(db, nullptr, nullptr); });
        const auto tour = [&](const QString& suffixe) {
            m_manager->session_scope([&](Session& t) {
                add(t, QStringLiteral("externe") + suffixe);
                executer(t, blocs, suffixe);
            });
        };
        // A new authorizer makes SQLite compile every statement again once.
        tour(QStringLiteral("-1"));
        QVERIFY(compilees > 0);
        compilees = 0;
        tour(QStringLiteral("-2"));
        QCOMPARE(compilees, 0);
        QStringList attendus;
        for (const char* suffixe : {"-1", "-2"})
            for (const QString& nom : gardes)
                attendus << nom + QLatin1String(suffixe);
        attendus.sort();
        QStringList lus;
        for (const Article& a : m_manager->session_scope([](Session& t) { return article_mapper().select(t); }))
            lus << a.nom;
        lus.sort();
        QCOMPARE(lus, attendus);
    }

    void reinit_keeps_earlier_sessions_working()
    {
        Session before = m_manager->get_session();
        const auto first_engine = m_manager->engine();
        m_manager->init();
        QVERIFY(m_manager->engine() != first_engine);
        add(before, QStringLiteral("old-engine"));
        QCOMPARE(count_articles(), qint64(1));
    }

    // A backup writes its copy only while no unit of work of the program
    // writes: the count must rise for a writer's whole block, never for a
    // reader, and fall back however the block ends (an exception, a thread
    // that ends with its transaction open).
    void writers_counted_until_they_end_data()
    {
        QTest::addColumn<bool>("ecriture");
        QTest::addColumn<bool>("echoue");
        QTest::newRow("écriture validée") << true << false;
        QTest::newRow("écriture annulée par une exception") << true << true;
        QTest::newRow("lecture") << false << false;
    }
    void writers_counted_until_they_end()
    {
        QFETCH(bool, ecriture);
        QFETCH(bool, echoue);
        QCOMPARE(ecritures_en_cours(), 0);
        int vu = -1;
        int vu_imbrique = -1;
        const auto bloc = [&](Session& s) {
            vu = ecritures_en_cours();
            m_manager->session_scope([&](Session& interne) {
                vu_imbrique = ecritures_en_cours();
                if (ecriture)
                    add(interne, QStringLiteral("imbriqué"));
            });
            if (ecriture)
                add(s, QStringLiteral("externe"));
            if (echoue)
                throw Boom();
        };
        const Verrou mode = ecriture ? Verrou::Ecriture : Verrou::Lecture;
        if (echoue)
            QVERIFY_THROWS_EXCEPTION(Boom, m_manager->session_scope(bloc, mode));
        else
            m_manager->session_scope(bloc, mode);
        QCOMPARE(vu, ecriture ? 1 : 0);
        QCOMPARE(vu_imbrique, vu);
        QCOMPARE(ecritures_en_cours(), 0);
        QCOMPARE(count_articles(), ecriture && !echoue ? 2 : 0);
    }

    void writer_of_an_ended_thread_no_longer_counted()
    {
        const QString url = m_manager->url();
        int vu = -1;
        // Joined, not waited for: a thread's own data go after its function.
        std::thread fil([&] {
            SessionManager mgr(url);
            Session s = mgr.get_session();
            s.begin(true);
            add(s, QStringLiteral("jamais validé"));
            vu = ecritures_en_cours();
        });
        fil.join();
        QCOMPARE(vu, 1);
        QCOMPARE(ecritures_en_cours(), 0);
        QCOMPARE(count_articles(), 0);
    }

    void connections_are_configured()
    {
        Session s = m_manager->get_session();
        QSqlQuery q = s.exec(QStringLiteral("PRAGMA journal_mode"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
        q = s.exec(QStringLiteral("PRAGMA synchronous"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2); // FULL
        q = s.exec(QStringLiteral("PRAGMA foreign_keys"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }

    void writer_not_refused_while_other_connection_reads()
    {
        m_manager->session_scope([&](Session& s) { add(s, QStringLiteral("x")); });
        SessionManager other(m_manager->url());
        Session reader = other.get_session();
        reader.begin(false);
        QSqlQuery q = reader.exec(QStringLiteral("SELECT COUNT(*) FROM article_test"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);

        m_manager->session_scope([&](Session& s) { add(s, QStringLiteral("y")); });
        reader.rollback();
        QCOMPARE(count_articles(), qint64(2));
    }

    void second_writer_waits_for_the_first()
    {
        const QString url = m_manager->url();
        QElapsedTimer clock;
        clock.start();
        qint64 writer_waited = -1;
        bool writer_ok = false;
        std::atomic<bool> holding{false};

        QThread* holder = QThread::create([&] {
            SessionManager mgr(url);
            mgr.session_scope([&](Session& s) {
                add(s, QStringLiteral("first"));
                holding = true;
                QThread::msleep(400);
            });
        });
        holder->start();
        while (!holding)
            QThread::msleep(5);
        QThread* writer = QThread::create([&] {
            SessionManager mgr(url);
            QElapsedTimer t;
            t.start();
            try {
                mgr.session_scope([&](Session& s) { add(s, QStringLiteral("second")); });
                writer_ok = true;
            } catch (const std::exception&) {
            }
            writer_waited = t.elapsed();
        });
        writer->start();
        QVERIFY(holder->wait(10000));
        QVERIFY(writer->wait(10000));
        delete holder;
        delete writer;
        QVERIFY(writer_ok);
        QVERIFY2(writer_waited >= 200, qPrintable(QString::number(writer_waited)));
        QCOMPARE(count_articles(), qint64(2));
    }

    // A thread of Qt's pool ends its thread-local objects after the pool has
    // seen it finish, while the ending program may already be destroying
    // Qt's list of connections: the program died on it at its exit, once in
    // a few runs, more often when the thread's connection had a log to copy
    // as it closed.
    void fil_du_pool_apres_la_fin()
    {
        const QString url = m_manager->url();
        for (int i = 0; i < 30; ++i) {
            QProcess enfant;
            enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            enfant.setStandardOutputFile(QProcess::nullDevice());
            enfant.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--fil-du-pool"), url});
            const QString fin = test_support::fin_du_programme(enfant);
            QVERIFY2(fin.isEmpty(), qPrintable(fin));
        }
        QCOMPARE(count_articles(), qint64(30));
    }
};

int main(int argc, char** argv)
{
    if (!test_support::finir_avec_le_parent(argc, argv))
        return 1;
    QCoreApplication app(argc, argv);
    if (argc >= 3 && QByteArray(argv[1]) == "--fil-du-pool")
        return ecrire_depuis_le_pool(QString::fromLocal8Bit(argv[2]));
    TestSession t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_session.moc"
