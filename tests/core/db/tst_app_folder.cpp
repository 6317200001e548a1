// Where the shop's folder and database end up, whatever LOCALAPPDATA holds.
#include "core/db/config.h"
#include "core/platform/app_data.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class TestAppFolder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void root_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("used");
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
        QVERIFY(QFileInfo(base + QStringLiteral("/data")).isDir());
        QVERIFY(!QFileInfo::exists(DB_PATH())); // the engine creates the file

        // The picture folder comes back when deleted.
        const QString assets = get_assets_dir();
        QCOMPARE(assets, base + QStringLiteral("/assets/images/produits"));
        QVERIFY(QDir(base + QStringLiteral("/assets")).removeRecursively());
        QCOMPARE(get_assets_dir(), assets);
        QVERIFY(QFileInfo(assets).isDir());

        // A later change of the variable moves the folders, not the database.
        QTemporaryDir second;
        qputenv("LOCALAPPDATA", second.path().toUtf8());
        QCOMPARE(get_app_base_dir(), second.path() + QStringLiteral("/PelvorPOS"));
        QCOMPARE(DB_PATH(), base + QStringLiteral("/data/pelvorpos.db"));
    }

    void folder_blocked_by_a_file_is_an_error()
    {
        QTemporaryDir dir;
        QFile blocker(dir.path() + QStringLiteral("/PelvorPOS"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("LOCALAPPDATA", dir.path().toUtf8());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, get_app_base_dir());
    }
};

QTEST_GUILESS_MAIN(TestAppFolder)
#include "tst_app_folder.moc"
