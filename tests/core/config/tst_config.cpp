// The configuration file: first start, dotted keys, writes that keep the
// member order, and files that cannot be read (never overwritten).
#include "core/config/database.h"
#include "core/config/settings.h"
#include "core/exceptions.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <limits>

using config::Settings;

namespace {

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look the
// same to the caller.
QByteArray read_file(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write_file(const QString& path, const QByteArray& bytes)
{
    // The tests write the file before any Settings exists, so its folder may not be there yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

// Most slots put chosen bytes in config.json, build a Settings on them, then compare both what
// get() answers and the exact bytes left on disk. Comparing the bytes is what shows that a refused
// write touched nothing. A Settings built on an unreadable file keeps the error in
// erreur_chargement() and serves defaults, while load() and set() throw ConfigError.
class TestConfig : public QObject {
    Q_OBJECT

    test_support::TempAppFolder m_folder;

    // The place where Settings looks for its file; write_file() must use the same path or the
    // tests would read the defaults instead.
    QString config_path() const { return m_folder.path() + QStringLiteral("/KELTRIX/config/config.json"); }

private slots:
    // Qt Test runs this before each slot and before each data row, so every case starts with no
    // configuration file.
    void init()
    {
        QDir(m_folder.path()).removeRecursively();
        // removeRecursively() deletes the folder itself too, so it is made again under the same
        // path.
        QDir().mkpath(m_folder.path());
    }

    void first_start_writes_the_default_document()
    {
        Settings settings;
        QVERIFY(settings.erreur_chargement().isEmpty());
        // On Windows this gives backslashes, which JSON writes doubled; elsewhere the replacement
        // below finds nothing to change.
        const QString db = QDir::toNativeSeparators(m_folder.path() + QStringLiteral("/KELTRIX/data/comptabilite.db"));
        QString escaped = db;
        escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"));
        const QByteArray expected =
            "{\n"
            "  \"app\": {\n"
            "    \"name\": \"KELTRIX\",\n"
            "    \"version\": \"1.0.0\",\n"
            "    \"theme\": \"light\"\n"
            "  },\n"
            "  \"database\": {\n"
            "    \"path\": \"" + escaped.toUtf8() + "\",\n"
            "    \"backup_enabled\": true\n"
            "  },\n"
            "  \"logging\": {\n"
            "    \"level\": \"INFO\",\n"
            "    \"format\": \"%(asctime)s - %(name)s - %(levelname)s - %(message)s\"\n"
            "  }\n"
            "}";
        // Compares bytes, so the member order, the two-space indent and the missing final newline
        // are all part of the expected result.
        QCOMPARE(read_file(config_path()), expected);
        QVERIFY(QFileInfo(m_folder.path() + QStringLiteral("/KELTRIX/data")).isDir());

        // A later start reads it back.
        Settings again;
        QCOMPARE(again.get(QStringLiteral("app.theme")), QVariant(QStringLiteral("light")));
        QCOMPARE(again.get(QStringLiteral("database.backup_enabled")), QVariant(true));
        // Reading an existing file back leaves its bytes as they were.
        QCOMPARE(read_file(config_path()), expected);
    }

    void dotted_get_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");
        const QVariant def(QStringLiteral("défaut"));
        QTest::newRow("present text") << "app.name" << QVariant(QStringLiteral("Boutique"));
        QTest::newRow("absent last part") << "app.absent" << def;
        // "app.name" is a text, so there is no member "plus" to step into: the default is given,
        // not an error.
        QTest::newRow("runs through a text") << "app.name.plus" << def;
        QTest::newRow("empty key") << "" << def;
        // A stored null counts as absent. The next three rows show that false, 0 and an empty text
        // do not: they come back as stored.
        QTest::newRow("stored null") << "app.nul" << def;
        QTest::newRow("stored false") << "app.faux" << QVariant(false);
        QTest::newRow("stored zero") << "app.zero" << QVariant(qint64(0));
        QTest::newRow("stored empty text") << "app.vide" << QVariant(QString(""));
        // The key splits into "app", "" and "x". The empty part is looked up like any other name
        // and leads to the object holding 7.
        QTest::newRow("empty member name") << "app..x" << QVariant(qint64(7));
    }
    void dotted_get()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        write_file(config_path(),
                   R"({"app": {"name": "Boutique", "nul": null, "faux": false, "zero": 0, "vide": "", "": {"x": 7}}})");
        Settings settings;
        QCOMPARE(settings.get(key, QStringLiteral("défaut")), expected);
    }

    void set_keeps_order_and_creates_objects()
    {
        // Neither level is in alphabetical order, so a writer that sorted its members would fail
        // the comparison.
        write_file(config_path(), "{\"z\": 1, \"a\": {\"y\": 2, \"b\": 3}}");
        Settings settings;
        settings.set(QStringLiteral("a.y"), QStringLiteral("été"));
        // The parent "nouveau" does not exist yet: it is created and goes to the end.
        settings.set(QStringLiteral("nouveau.cle"), 1.5);
        QCOMPARE(read_file(config_path()),
                 QByteArray("{\n  \"z\": 1,\n  \"a\": {\n    \"y\": \"été\",\n    \"b\": 3\n  },\n"
                            "  \"nouveau\": {\n    \"cle\": 1.5\n  }\n}"));
        // A new Settings can know this value from the file alone, not from the memory of the first
        // one.
        QCOMPARE(Settings().get(QStringLiteral("nouveau.cle")), QVariant(1.5));
    }

    void set_through_a_text_changes_nothing()
    {
        Settings settings;
        const QByteArray before = read_file(config_path());
        // Going down to "majeure" would mean replacing the text "1.0.0" with an object. The call
        // is refused, and the two checks below cover memory and file separately.
        QVERIFY_THROWS_EXCEPTION(ConfigError, settings.set(QStringLiteral("app.version.majeure"), 2));
        QCOMPARE(settings.get(QStringLiteral("app.version")), QVariant(QStringLiteral("1.0.0")));
        QCOMPARE(read_file(config_path()), before);
    }

    // JSON has no text for an infinite number: the file is never rewritten
    // with one, so the next start can still read it.
    void non_finite_numbers_never_reach_the_file_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QVariant>("value");
        const QByteArray sain("{\"app\": {\"theme\": \"dark\"}}");
        // 1e999 is beyond the largest double, about 1.8e308, and reads as infinity. The value
        // being set is a harmless 2: the refusal comes from what the rest of the document holds.
        QTest::newRow("1e999 in the file") << QByteArray("{\"app\": {\"zoom\": 1e999}}") << QVariant(2);
        QTest::newRow("set infinity") << sain << QVariant(std::numeric_limits<double>::infinity());
        QTest::newRow("set -infinity") << sain << QVariant(-std::numeric_limits<double>::infinity());
        QTest::newRow("set NaN") << sain << QVariant(std::numeric_limits<double>::quiet_NaN());
        // The infinity sits inside a list, so looking at the top value alone would miss it.
        QTest::newRow("set a list holding infinity")
            << sain << QVariant(QVariantList{1, std::numeric_limits<double>::infinity()});
    }
    void non_finite_numbers_never_reach_the_file()
    {
        QFETCH(QByteArray, content);
        QFETCH(QVariant, value);
        write_file(config_path(), content);
        Settings settings;
        QVERIFY_THROWS_EXCEPTION(ConfigError, settings.set(QStringLiteral("app.valeur"), value));
        QCOMPARE(read_file(config_path()), content);
        // The refused write must leave a file that the next start reads without an error, also in
        // the row that holds 1e999.
        Settings relu;
        QVERIFY(relu.erreur_chargement().isEmpty());
    }

    void top_level_array_reads_defaults()
    {
        write_file(config_path(), "[1, 2]");
        Settings settings;
        // An array is valid JSON, so loading reports nothing; it simply has no members, and get()
        // falls back to the caller's default.
        QVERIFY(settings.erreur_chargement().isEmpty());
        QCOMPARE(settings.get(QStringLiteral("app.theme"), 5), QVariant(5));
        // Even a key of one part needs an object at the top to be stored in.
        QVERIFY_THROWS_EXCEPTION(ConfigError, settings.set(QStringLiteral("app"), 1));
        QCOMPARE(read_file(config_path()), QByteArray("[1, 2]"));
    }

    void unreadable_file_is_kept_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("damaged") << QByteArray("{\"app\": {\"theme\": \"dark\",}");
        // The content after the three mark bytes is valid JSON: the mark alone makes it
        // unreadable.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\"app\": {\"theme\": \"dark\"}}");
        // A lone \xE9 is an accented letter in Latin-1 but not a valid UTF-8 sequence.
        QTest::newRow("not UTF-8") << QByteArray("{\"app\": \"\xE9t\xE9\"}");
        QTest::newRow("trailing text") << QByteArray("{} {}");
        QTest::newRow("empty file") << QByteArray("");
    }
    void unreadable_file_is_kept()
    {
        QFETCH(QByteArray, content);
        write_file(config_path(), content);
        Settings settings;   // does not throw: the program goes on
        QVERIFY(!settings.erreur_chargement().isEmpty());
        // The default "light" is served even where the damaged text says "dark": nothing is
        // salvaged from it.
        QCOMPARE(settings.get(QStringLiteral("app.theme")), QVariant(QStringLiteral("light")));
        // The constructor records the error; an explicit load() throws it.
        QVERIFY_THROWS_EXCEPTION(ConfigError, settings.load());
        // Memory holds the defaults at this point, so saving would replace the user's own text
        // with them.
        QVERIFY_THROWS_EXCEPTION(ConfigError, settings.set(QStringLiteral("app.theme"), QStringLiteral("dark")));
        QCOMPARE(read_file(config_path()), content);
    }

    void folder_layouts()
    {
        const config::DatabaseConfig a(QStringLiteral("A")), b(QStringLiteral("B"));
        QVERIFY(a.get_data_dir() != b.get_data_dir());
        QCOMPARE(config::get_config_for_app(QStringLiteral("A")).get_logs_dir(), a.get_logs_dir());
        const QString db = a.get_db_path(QStringLiteral("autre.db"));
        QCOMPARE(QFileInfo(db).fileName(), QStringLiteral("autre.db"));
        // get_db_path() makes up the path and does not create the database file.
        QVERIFY(!QFileInfo::exists(db));
        QCOMPARE(a.get_db_url(QStringLiteral("autre.db")), QStringLiteral("sqlite:///") + db);

        // A tree removed while the program runs comes back at the next call.
        QDir(a.get_app_base_dir()).removeRecursively();
        QVERIFY(QFileInfo(a.get_export_dir()).isDir());
        QVERIFY(a.get_export_dir().endsWith(QStringLiteral("/A/exports")));

        config::init_framework_layout();
        // The folder name is the failure message, so a missing one is named.
        for (const char* sub : {"data", "assets", "logs", "config", "temp", "exports"})
            QVERIFY2(QFileInfo(m_folder.path() + QStringLiteral("/PelvorFramework/") + QLatin1String(sub)).isDir(), sub);
        // Compares the end of the path, as its start is the temporary folder.
        QVERIFY(config::DB_URL().endsWith(QStringLiteral("PelvorFramework/data/comptabilite.db")));
    }
};

QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
