// Where the shop's folder and database end up, whatever LOCALAPPDATA holds.
#include "core/db/config.h"
#include "core/platform/app_data.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Checks how the application's folders, its database path and the starting point of save dialogs
// follow from the environment. The tests set LOCALAPPDATA or HOME themselves, point them at
// temporary folders and compare the paths returned. These variables belong to the whole process
// and LOCALAPPDATA is not put back, so a test that depends on it has to set it before its first
// call. init_db_location must run before DB_PATH is read, since it fixes the path that later calls
// return.
class TestAppFolder : public QObject {
    Q_OBJECT

private slots:
    // Test mode turns the QStandardPaths locations towards test folders, so the fallback cases do
    // not resolve to the user's real data folder.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void root_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("used");
        // ABS is a marker: the temporary folder does not exist yet when the rows are built, so
        // root() puts its path in later.
        QTest::newRow("absolute") << QByteArray("ABS") << true;
        QTest::newRow("unset") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray("") << false;
        QTest::newRow("relative") << QByteArray("donnees/pelvor") << false;
    }
    void root()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, used);
        QTemporaryDir dir;
        if (value == "ABS")
            value = dir.path().toUtf8();
        // isNull, not isEmpty, keeps two rows apart: QByteArray() removes the variable, while
        // QByteArray("") sets it to an empty value. Both must lead to the fallback.
        if (value.isNull())
            qunsetenv("LOCALAPPDATA");
        else
            qputenv("LOCALAPPDATA", value);

        const QString root = platform::user_data_root();
        QVERIFY(QDir::isAbsolutePath(root));
        if (used)
            QCOMPARE(root, QDir::cleanPath(dir.path()));
        else
            QCOMPARE(root, QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
    }

    void folders_and_fixed_database_path()
    {
        QTemporaryDir first;
        qputenv("LOCALAPPDATA", first.path().toUtf8());
        init_db_location();
        const QString base = first.path() + QStringLiteral("/PelvorPOS");
        QCOMPARE(get_app_base_dir(), base);
        QCOMPARE(DB_PATH(), base + QStringLiteral("/data/pelvorpos.db"));
        QCOMPARE(DB_URL(), QStringLiteral("sqlite:///") + DB_PATH());
        // init_db_location has to create the data folder, because SQLite creates a missing
        // database file but not a missing directory.
        QVERIFY(QFileInfo(base + QStringLiteral("/data")).isDir());
        QVERIFY(!QFileInfo::exists(DB_PATH())); // the engine creates the file

        // The picture folder comes back when deleted.
        const QString assets = get_assets_dir();
        QCOMPARE(assets, base + QStringLiteral("/assets/images/produits"));
        // Removes the whole assets tree, so the next call has to rebuild every level of it and not
        // just the last folder.
        QVERIFY(QDir(base + QStringLiteral("/assets")).removeRecursively());
        QCOMPARE(get_assets_dir(), assets);
        QVERIFY(QFileInfo(assets).isDir());

        // A later change of the variable moves the folders, not the database.
        QTemporaryDir second;
        // get_app_base_dir reads the variable at each call, whereas DB_PATH keeps what
        // init_db_location found. The database therefore cannot change place while the program
        // runs.
        qputenv("LOCALAPPDATA", second.path().toUtf8());
        QCOMPARE(get_app_base_dir(), second.path() + QStringLiteral("/PelvorPOS"));
        QCOMPARE(DB_PATH(), base + QStringLiteral("/data/pelvorpos.db"));
    }

    // Save dialogs start in the user's documents (their home without one),
    // never in the folder the program was started from, on a file name only.
    void save_dialog_start_data()
    {
        QTest::addColumn<bool>("documents");   // the home has a Documents folder
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // below the home folder
        QTest::newRow("documents") << true << QStringLiteral("journal_2026-12-27.xlsx")
                                   << QStringLiteral("Documents/journal_2026-12-27.xlsx");
        QTest::newRow("no documents folder") << false << QStringLiteral("bilan_2026-12-27.pdf")
                                             << QStringLiteral("bilan_2026-12-27.pdf");
        // Only the last part of the name survives, so ../../etc/liste.pdf cannot lead out of
        // Documents.
        QTest::newRow("folder part dropped") << true << QStringLiteral("../../etc/liste.pdf")
                                             << QStringLiteral("Documents/liste.pdf");
        // Without a name the proposal is the folder itself.
        QTest::newRow("no name") << true << QString() << QStringLiteral("Documents");
    }
    void save_dialog_start()
    {
        QFETCH(bool, documents);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QTemporaryDir home;
        const QByteArray old_home = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        if (documents)
            QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Documents")));
        const QString start = platform::proposed_save_path(name);
        // Restored before the comparison, because a failing QCOMPARE leaves the method at once and
        // would keep HOME on the temporary folder for the tests that follow.
        qputenv("HOME", old_home);
        QCOMPARE(start, QDir::cleanPath(QDir(home.path()).filePath(expected)));
    }

    void folder_blocked_by_a_file_is_an_error()
    {
        QTemporaryDir dir;
        // A plain file takes the name the base folder needs, so the directory cannot be created.
        // The failure has to surface as an exception rather than as a path that nothing can be
        // written to.
        QFile blocker(dir.path() + QStringLiteral("/PelvorPOS"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("LOCALAPPDATA", dir.path().toUtf8());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, get_app_base_dir());
    }
};

QTEST_GUILESS_MAIN(TestAppFolder)
#include "tst_app_folder.moc"
