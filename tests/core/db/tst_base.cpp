// The mapping layer: table creation, the registry helpers and row mapping.
#include "core/db/base.h"
#include "core/db/session.h"
#include "support/test_support.h"

#include <QtTest>

namespace {

// Runs the mapping layer against real SQLite files, with two small records whose mappers describe
// a parent table and a child table that refers to it. initTestCase puts both tables in the
// process-wide registry, and the table helpers work from that registry, so a later creer_tables
// makes both. Cases that need a database take a new file from fresh(), so no row or table passes
// from one case to the next. The last two tests need no database: they check the text form of
// stored dates and times, written and read.
struct Parent {
    qint64 id = 0;
    QString nom;
};

struct Enfant {
    qint64 id = 0;
    std::optional<qint64> parent_id;
    QString libelle;
    double montant = 0;
    bool actif = true;
    QDate jour;
    QDateTime cree_le;
};

const Mapper<Parent>& parent_mapper()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid wherever it is held.
    static const Mapper<Parent> m = [] {
        Mapper<Parent> m(QStringLiteral("Parents_Test"));
        // AUTOINCREMENT is what autoincrement_never_gives_an_id_again relies on, and what makes
        // SQLite add the sqlite_sequence table that table_helpers expects to be left out.
        m.column(QStringLiteral("id"), &Parent::id, SqlType::Integer).primary_key().autoincrement();
        m.column(QStringLiteral("nom"), &Parent::nom, SqlType::Varchar).varchar(20).not_null();
        return m;
    }();
    return m;
}

const Mapper<Enfant>& enfant_mapper()
{
    static const Mapper<Enfant> m = [] {
        Mapper<Enfant> m(QStringLiteral("enfant_test"));
        // A plain primary key, without the parent's AUTOINCREMENT, so the two mappers cover both
        // forms of the DDL.
        m.column(QStringLiteral("id"), &Enfant::id, SqlType::Integer).primary_key();
        // The field is optional: an empty one is stored as NULL and comes back empty.
        m.column(QStringLiteral("parent_id"), &Enfant::parent_id, SqlType::Integer).index();
        m.column(QStringLiteral("libelle"), &Enfant::libelle, SqlType::Text);
        m.column(QStringLiteral("montant"), &Enfant::montant, SqlType::Float);
        m.column(QStringLiteral("actif"), &Enfant::actif, SqlType::Boolean);
        // Fills a null date at insert; the record itself receives the value, as saved.jour shows
        // further down.
        m.column(QStringLiteral("jour"), &Enfant::jour, SqlType::Date).program_default([] { return today_for_db(); });
        // Two defaults for two kinds of writer. A record inserted through the mapper gets the
        // program's local time; a row inserted by plain SQL that omits the column gets
        // CURRENT_TIMESTAMP, which SQLite gives in UTC.
        m.column(QStringLiteral("cree_le"), &Enfant::cree_le, SqlType::DateTime)
            .server_default(QStringLiteral("CURRENT_TIMESTAMP"))
            .program_default([] { return now_for_db(); });
        m.foreign_key(QStringLiteral("parent_id"), QStringLiteral("Parents_Test"), QStringLiteral("id"),
                      QStringLiteral("CASCADE"));
        m.check(QStringLiteral("check_montant"), QStringLiteral("montant >= 0"));
        return m;
    }();
    return m;
}

QStringList columns_of(Session& s, const QString& table)
{
    QStringList cols;
    QSqlQuery q = s.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quote_ident(table)));
    while (q.next())
        cols << q.value(1).toString();
    return cols;
}

} // namespace

class TestBase : public QObject {
    Q_OBJECT

private:
    test_support::TempAppFolder m_folder;
    int m_n = 0;

    std::unique_ptr<SessionManager> fresh()
    {
        // The counter rises on each call, so two calls never share a file. init() makes no table:
        // table_helpers finds the list empty just after it.
        auto m = std::make_unique<SessionManager>(
            QStringLiteral("sqlite:///%1/base_%2.db").arg(m_folder.path()).arg(++m_n));
        m->init();
        return m;
    }

private slots:
    void initTestCase()
    {
        // Children registered first: creation must still put the parent first.
        Registry::instance().add(enfant_mapper().table());
        Registry::instance().add(parent_mapper().table());
    }

    void creation_order_puts_parents_first()
    {
        QStringList names;
        for (const auto& t : Registry::instance().creation_order())
            names << t.name;
        QVERIFY(names.indexOf(QStringLiteral("Parents_Test")) < names.indexOf(QStringLiteral("enfant_test")));
    }

    void creation_is_idempotent_and_leaves_existing_tables_alone()
    {
        auto m = fresh();
        Session s = m->get_session();
        // A table made by an older version, lacking columns the record declares.
        s.exec(QStringLiteral("CREATE TABLE enfant_test (id INTEGER PRIMARY KEY, libelle TEXT)"));
        s.exec(QStringLiteral("INSERT INTO enfant_test (libelle) VALUES ('ancien')"));

        QVERIFY(creer_tables(m->engine()));
        // The second call finds every table present and must still report success.
        QVERIFY(creer_tables(m->engine()));
        // The old table keeps its two columns: creation skips a table that exists and does not add
        // what the record declares since.
        QCOMPARE(columns_of(s, QStringLiteral("enfant_test")), (QStringList{"id", "libelle"}));
        QSqlQuery q = s.exec(QStringLiteral("SELECT libelle FROM enfant_test"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ancien"));
        QVERIFY(table_existe(m->engine(), QStringLiteral("Parents_Test")));

        // The first statement that needs the missing column fails, nothing else.
        Enfant e;
        // The insert names columns such as montant that the old table lacks, so SQLite refuses the
        // statement and the error leaves session_scope as a DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, m->session_scope([&](Session& w) { enfant_mapper().insert(w, e); }));
    }

    void table_helpers()
    {
        auto m = fresh();
        QCOMPARE(get_tables_list(m->engine()), QStringList());
        QVERIFY(supprimer_tables(m->engine())); // nothing to drop
        QVERIFY(creer_tables(m->engine()));
        Session s = m->get_session();
        s.exec(QStringLiteral("CREATE TABLE autre (x INTEGER)"));

        const QStringList names = get_tables_list(m->engine());
        QVERIFY(!names.contains(QStringLiteral("sqlite_sequence"))); // AUTOINCREMENT made it
        QVERIFY(names.contains(QStringLiteral("autre")));
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end());
        // QString's order goes by character code, so capitals come first: Parents_Test, autre,
        // enfant_test.
        QCOMPARE(names, sorted);

        QVERIFY(table_existe(m->engine(), QStringLiteral("Parents_Test")));
        // The helper tells case apart, although SQLite itself would take both spellings for the
        // same table in a statement.
        QVERIFY(!table_existe(m->engine(), QStringLiteral("parents_test")));

        QVERIFY(supprimer_tables(m->engine()));
        // Only registered tables are dropped. The table autre was made by hand and is not in the
        // registry, so it stays.
        QCOMPARE(get_tables_list(m->engine()), QStringList{QStringLiteral("autre")});
    }

    void ddl_carries_the_declared_constraints()
    {
        const QString sql = enfant_mapper().table().create_sql();
        QVERIFY(sql.contains(QStringLiteral("\"id\" INTEGER NOT NULL PRIMARY KEY")));
        QVERIFY(sql.contains(QStringLiteral("\"cree_le\" DATETIME DEFAULT CURRENT_TIMESTAMP")));
        QVERIFY(sql.contains(QStringLiteral("CONSTRAINT \"check_montant\" CHECK (montant >= 0)")));
        QVERIFY(sql.contains(QStringLiteral("FOREIGN KEY(\"parent_id\") REFERENCES \"Parents_Test\" (\"id\") ON DELETE CASCADE")));
        QVERIFY(parent_mapper().table().create_sql().contains(QStringLiteral("PRIMARY KEY AUTOINCREMENT")));
    }

    void rows_map_to_values_and_back()
    {
        auto m = fresh();
        QVERIFY(creer_tables(m->engine()));
        // One second of margin, so that a stamp slightly coarser than the clock still passes the
        // comparison below.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        Enfant saved = m->session_scope([](Session& s) {
            Parent p;
            p.nom = QStringLiteral("Épicerie");
            // The parent goes first because insert writes the new id into p, and the child needs
            // that id.
            parent_mapper().insert(s, p);
            Enfant e;
            e.parent_id = p.id;
            e.libelle = QStringLiteral("Riz 25 kg « brisure »");
            e.montant = 12500;
            e.actif = false;
            enfant_mapper().insert(s, e);
            // The copy is taken after the insert, so it carries the id and the two defaults that
            // the checks below read.
            return e;
        });
        QVERIFY(saved.id > 0);
        QVERIFY(saved.cree_le >= before); // local time stamped by the program
        QCOMPARE(saved.jour, QDate::currentDate());

        auto read = m->session_scope([&](Session& s) { return enfant_mapper().get(s, saved.id); });
        QVERIFY(read.has_value());
        QCOMPARE(read->libelle, saved.libelle);
        QCOMPARE(read->montant, 12500.0);
        QCOMPARE(read->actif, false);
        QVERIFY(read->parent_id.has_value());
        // Compared to the millisecond, the finest step a QDateTime holds.
        QCOMPARE(read->cree_le.toString(Qt::ISODateWithMs), saved.cree_le.toString(Qt::ISODateWithMs));

        read->parent_id.reset();
        read->montant = 10;
        m->session_scope([&](Session& s) { enfant_mapper().update(s, *read); });
        // Read again in a new unit of work, so the values come from the database and not from the
        // record changed in memory.
        auto again = m->session_scope([&](Session& s) { return enfant_mapper().get(s, saved.id); });
        QVERIFY(!again->parent_id.has_value());
        QCOMPARE(again->montant, 10.0);

        // A negative amount breaks the declared check.
        again->montant = -1;
        QVERIFY_THROWS_EXCEPTION(DbError, m->session_scope([&](Session& s) { enfant_mapper().update(s, *again); }));
    }

    void autoincrement_never_gives_an_id_again()
    {
        auto m = fresh();
        QVERIFY(creer_tables(m->engine()));
        // Without AUTOINCREMENT, SQLite takes the highest id present plus one: once row 1 is
        // removed the table is empty and 1 would be given again. With it, sqlite_sequence
        // remembers 1 and the next row gets 2.
        const qint64 first = m->session_scope([](Session& s) {
            Parent p;
            p.nom = QStringLiteral("a");
            parent_mapper().insert(s, p);
            parent_mapper().remove(s, p.id);
            return p.id;
        });
        const qint64 second = m->session_scope([](Session& s) {
            Parent p;
            p.nom = QStringLiteral("b");
            parent_mapper().insert(s, p);
            return p.id;
        });
        QVERIFY(second > first);
    }

    // The one writer of the stored stamps: every record and sale goes
    // through it, and the readers above and other programs expect this form.
    void stored_time_forms_written_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("stored");
        QTest::newRow("evening") << QDateTime(QDate(2026, 12, 26), QTime(18, 45, 10, 123))
                                 << "2026-12-26 18:45:10.123000";
        // Milliseconds are padded to three digits, then three zeros fill the microseconds: 7 ms
        // gives .007000, not .7.
        QTest::newRow("midnight, small fraction") << QDateTime(QDate(2026, 1, 5), QTime(0, 0, 0, 7))
                                                  << "2026-01-05 00:00:00.007000";
        // The year is padded to four digits, which keeps the text in date order and the date part
        // at ten characters.
        QTest::newRow("three-digit year") << QDateTime(QDate(999, 3, 4), QTime(1, 2, 3)) << "0999-03-04 01:02:03.000000";
    }
    void stored_time_forms_written()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, stored);
        QCOMPARE(datetime_to_db(moment), stored);
        // The first ten characters are the date, so a date column and a timestamp column agree on
        // that part.
        QCOMPARE(date_to_db(moment.date()), stored.left(10));
        QCOMPARE(datetime_from_db(stored), moment);
    }

    void stored_time_forms_read_back_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDateTime>("expected");
        const QDate d(2026, 12, 26);
        // The last three of the six digits are lost on reading: .123456 comes back as 123 ms.
        QTest::newRow("microseconds") << "2026-12-26 18:45:10.123456" << QDateTime(d, QTime(18, 45, 10, 123));
        QTest::newRow("seconds") << "2026-12-26 18:45:10" << QDateTime(d, QTime(18, 45, 10));
        QTest::newRow("iso T") << "2026-12-26T18:45:10" << QDateTime(d, QTime(18, 45, 10));
        QTest::newRow("date only") << "2026-12-26" << QDateTime(d, QTime(0, 0));
        // Text that is no date gives a null QDateTime, without an exception.
        QTest::newRow("garbage") << "hier" << QDateTime();
    }
    void stored_time_forms_read_back()
    {
        QFETCH(QString, stored);
        QFETCH(QDateTime, expected);
        QCOMPARE(datetime_from_db(stored), expected);
    }
};

QTEST_GUILESS_MAIN(TestBase)
#include "tst_base.moc"
