// The stylesheet file manager: reading, cache, applying and listing.
#include "support/test_support.h"
#include "ui/styles/style_manager.h"
#include "ui/theme/style_manager.h"
#include "ui/ui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sstream>
#include <type_traits>

namespace {

// Truncate makes a second write to the same path replace the whole content, which apply_and_cache
// relies on when it writes light.qss three times. The local QFile closes on return, so the bytes
// are on disk before the caller has a manager read them.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

// The tests share one folder and one log buffer. init() empties both before every test function
// and data row, so a test starts with no stylesheet files in m_dir and no earlier records.
class TestStyleFiles : public QObject {
    Q_OBJECT

    test_support::TempAppFolder m_folder;
    // The sink registered in initTestCase() keeps a reference to this stream, so records can be
    // logged only while this object lives.
    std::ostringstream m_log;
    QTemporaryDir m_dir;

    // Reading also drains: a call returns just the records written since the previous one. A
    // caller that checks the same records twice has to keep the returned text, as failures() does.
    QString logged()
    {
        const QString s = QString::fromStdString(m_log.str());
        m_log.str({});
        return s;
    }

private slots:
    void initTestCase()
    {
        // Records of the manager's logger land in m_log.
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(m_log);
        // spdlog finds loggers by name, and registering a name twice throws, so this belongs in
        // the once-per-run setup, not in init().
        auto logger = std::make_shared<spdlog::logger>("ui.styles.style_manager", sink);
        // A record is stored as its level, a space and its text, which is why the expected
        // messages start with "info", "warning", "error" or "debug".
        logger->set_pattern("%l %v");
        // A new logger starts at info level; without this the debug record of clear_cache() would
        // be dropped.
        logger->set_level(spdlog::level::debug);
        spdlog::register_logger(logger);
    }
    void init()
    {
        qApp->setStyleSheet(QString());
        // Subfolders need their own branch because QFile::remove() does not delete folders, and
        // some tests create folders, one of them named dark.qss.
        for (const QString& f : QDir(m_dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
            QFileInfo(m_dir.filePath(f)).isDir() ? void(QDir(m_dir.filePath(f)).removeRecursively())
                                                  : void(QFile::remove(m_dir.filePath(f)));
        logged();
    }

    void package_fronts_keep_the_two_managers_apart()
    {
        // Checked at compile time: both names must denote one type. The theme namespace has a
        // separate class, told apart here by its starting theme.
        static_assert(std::is_same_v<ui::StyleManager, styles::StyleManager>);
        QCOMPARE(ui::StyleManager(m_dir.path()).current_theme, QStringLiteral("light"));
        QCOMPARE(theme::StyleManager().current_theme, QStringLiteral("pelvor"));
    }

    void apply_and_cache()
    {
        styles::StyleManager m(m_dir.path());
        write(m_dir.filePath("light.qss"), "QLabel { color: red; }");
        QVERIFY(m.apply_theme("light"));
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QLabel { color: red; }"));
        QVERIFY(logged().contains("info Thème 'light' appliqué avec succès"));
        // An edit is not seen until the entry is dropped.
        write(m_dir.filePath("light.qss"), "QLabel { color: blue; }");
        QVERIFY(m.apply_theme("light"));
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QLabel { color: red; }"));
        // Reloading bypasses the cached red text and reads the file again, whereas clear_cache()
        // below leaves the reading to the next apply_theme().
        QVERIFY(m.reload_current_theme());
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QLabel { color: blue; }"));
        write(m_dir.filePath("light.qss"), "QLabel { color: green; }");
        m.clear_cache();
        QVERIFY(logged().contains("debug Cache des styles vidé"));
        QVERIFY(!m.is_cached("light"));
        QVERIFY(m.apply_theme("light"));
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QLabel { color: green; }"));
    }

    // The messages stop where the path or the error detail begins, so they are matched with
    // contains(). An empty file is read successfully and its text is cached even though applying
    // it fails; the other three cases leave no entry.
    void failures_data()
    {
        QTest::addColumn<QString>("setup");   // "missing", "folder", "empty", "utf8"
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("cached");
        QTest::newRow("missing file") << "missing" << "warning Fichier de style introuvable : " << false;
        QTest::newRow("folder named dark.qss") << "folder" << "warning Le chemin n'est pas un fichier : " << false;
        QTest::newRow("empty file") << "empty" << "warning Style vide pour le thème 'dark'" << true;
        QTest::newRow("not utf8") << "utf8" << "error Erreur lors de l'application du thème 'dark' : " << false;
    }
    void failures()
    {
        QFETCH(QString, setup);
        QFETCH(QString, message);
        QFETCH(bool, cached);
        styles::StyleManager m(m_dir.path());
        // "missing" needs no branch, since init() has already emptied the folder. The bytes FF and
        // FE of the "utf8" case cannot occur in valid UTF-8.
        if (setup == "folder")
            QDir(m_dir.path()).mkdir("dark.qss");
        else if (setup == "empty")
            write(m_dir.filePath("dark.qss"), "");
        else if (setup == "utf8")
            write(m_dir.filePath("dark.qss"), "QLabel { \xff\xfe }");
        // A recognisable stylesheet is set first, so that the checks below can show that a failed
        // apply leaves both it and current_theme as they were.
        qApp->setStyleSheet("QLabel {}");
        QVERIFY(!m.apply_theme("dark"));
        const QString log = logged();
        QVERIFY2(log.contains(message), qPrintable(log));
        if (setup == "missing" || setup == "folder")
            QVERIFY(log.contains(QDir::toNativeSeparators(m_dir.filePath("dark.qss"))));
        QCOMPARE(m.is_cached("dark"), cached);
        QCOMPARE(m.current_theme, QStringLiteral("light"));
        QCOMPARE(qApp->styleSheet(), QStringLiteral("QLabel {}"));
        if (setup == "empty") {
            // Served from the cache: removing the file changes nothing.
            QFile::remove(m_dir.filePath("dark.qss"));
            // The result is still a failure, but without a "not found" record, which shows that
            // the disk was not consulted.
            QVERIFY(!m.apply_theme("dark"));
            QVERIFY(!logged().contains("introuvable"));
        }
    }

    void theme_names_keep_their_case()
    {
        styles::StyleManager m(m_dir.path());
        write(m_dir.filePath("Bleu.qss"), "A {}");
        write(m_dir.filePath("bleu.qss"), "B {}");
        QCOMPARE(m.load_style("Bleu"), QStringLiteral("A {}"));
        QCOMPARE(m.load_style("bleu"), QStringLiteral("B {}"));
    }

    void available_themes()
    {
        styles::StyleManager m(m_dir.path());
        write(m_dir.filePath("b.qss"), "");
        write(m_dir.filePath("A.qss"), "");
        write(m_dir.filePath("a.QSS"), "");
        write(m_dir.filePath("notes.txt"), "");
        QDir(m_dir.path()).mkpath("sous/c.qss");
        QDir(m_dir.path()).mkdir("dark.qss");
        // The extension matches in either case (a.QSS) and a folder named dark.qss counts too,
        // while notes.txt and what lies inside "sous" are left out. The order of the list is
        // checked as well.
        QCOMPARE(m.get_available_themes(), (QStringList{"A", "a", "b", "dark"}));
        QVERIFY(styles::StyleManager(m_dir.filePath("absent")).get_available_themes().isEmpty());
    }

    void default_folder_is_the_theme_managers()
    {
        // Emptying the folder first makes the writer below create the four default files afresh,
        // so it has to be built before the list is read.
        QDir(theme::default_styles_dir()).removeRecursively();
        theme::StyleManager writer;
        styles::StyleManager m;
        QCOMPARE(m.styles_dir(), writer.styles_dir());
        QCOMPARE(m.get_available_themes(), (QStringList{"base", "dark", "light", "pelvor"}));
        QVERIFY(m.apply_theme("light"));
        // This manager applies the theme's file as it is, without base.qss in front, unlike
        // theme::StyleManager.
        QCOMPARE(qApp->styleSheet(), theme::default_qss("light.qss"));
    }
};

QTEST_MAIN(TestStyleFiles)
#include "tst_style_files.moc"
