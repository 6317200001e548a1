// The application object: start line, app_started, configuration loaded,
// and no splash without its image.
#include "core/config/settings.h"
#include "support/test_support.h"
#include "ui/app.h"
#include "ui/theme/boites.h"
#include "ui/theme/style_manager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QSplashScreen>
#include <QSignalSpy>
#include <QtTest>

// Each test builds its own Application and checks one stage of its life: what exists before
// init(), what init() sets up, and how the splash, the message boxes and the translations behave
// afterwards. QTEST_MAIN has already created the process's QApplication, and Qt allows only one,
// so init() has to work with that one. The tests share one temporary folder, where the
// configuration and the log are looked for.
class TestApplication : public QObject {
    Q_OBJECT

    test_support::TempAppFolder m_folder;

private slots:
    // qapp() stays null here even though a QApplication already exists, so the constructor must
    // not pick it up. The start line needs only the two strings: "2.0.0" comes out as "v2.0.0".
    void constructor_alone_makes_nothing()
    {
        Application app(QStringLiteral("PelvorPOS 360"), QStringLiteral("2.0.0"));
        QVERIFY(!app.qapp());
        QVERIFY(!app.splash());
        QVERIFY(!app.settings());
        QVERIFY(!app.logger());
        QCOMPARE(app.start_line(), QStringLiteral("🚀 PelvorPOS 360 v2.0.0 démarré"));
    }

    void init_loads_configuration_and_announces_the_start()
    {
        Application app(QStringLiteral("PelvorPOS 360"), QStringLiteral("2.0.0"));
        // The spy records only what is emitted after it is connected, and init() emits the signal,
        // so it has to be made first. app_signals() must therefore be usable before init().
        QSignalSpy started(&app.app_signals(), &AppSignals::app_started);
        int argc = 1;
        char name[] = "tst_application";
        char* argv[] = {name, nullptr};
        // init() returns the object itself, so the addresses are compared.
        QCOMPARE(&app.init(argc, argv, true), &app);
        QCOMPARE(app.qapp(), qApp);
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("PelvorPOS 360"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("2.0.0"));
        QVERIFY(!app.splash());   // no assets/splash.png beside the test
        QCOMPARE(started.count(), 1);
        QVERIFY(app.settings());
        QCOMPARE(&config::Settings::get_instance(), app.settings());
        QVERIFY(QFile::exists(m_folder.path() + QStringLiteral("/KELTRIX/config/config.json")));

        app.logger()->flush();   // an info line reaches the file on a timer
        QFile log(m_folder.path() + QStringLiteral("/PelvorPOS/logs/PelvorPOS 360.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll())
                    .contains(QStringLiteral(" - PelvorPOS 360 - INFO - 🚀 PelvorPOS 360 v2.0.0 démarré")));
    }

    void splash_until_the_first_window()
    {
        // The image lies beside the executable; this test's own folder here.
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/assets");
        // Remembered so that the clean-up removes the folder only when this test made it.
        const bool had_dir = QDir(dir).exists();
        QDir().mkpath(dir);
        QPixmap image(120, 60);
        image.fill(Qt::blue);
        QVERIFY(image.save(dir + QStringLiteral("/splash.png")));

        Application app(QStringLiteral("PelvorPOS 360"), QStringLiteral("2.0.0"));
        int argc = 1;
        char name[] = "tst_application";
        char* argv[] = {name, nullptr};
        app.init(argc, argv, true);
        // Removed before the first check on the splash: a failing check leaves the function at
        // once, and an image left behind would give other tests a splash.
        QFile::remove(dir + QStringLiteral("/splash.png"));
        if (!had_dir)
            QDir().rmdir(dir);

        QSplashScreen* splash = app.splash();
        QVERIFY(splash);
        QVERIFY(splash->isVisible());
        // The mask keeps just these two bits, since windowFlags() also carries the window type.
        QCOMPARE(splash->windowFlags() & (Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint),
                 Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
        QMainWindow window;
        window.show();
        app.finish_splash(&window);
        // Polls while events run, as the splash may close a little later. The pointer is read
        // again after finish_splash(), so the splash must be hidden there, not deleted.
        QTRY_VERIFY(!splash->isVisible());
    }

    // A box shown once the application is up, as the program starts it
    // (the wheel's filter, then the theme), carries the theme's boxes' style:
    // the filters of the application must each find their own.
    void message_boxes_carry_the_theme()
    {
        Application app(QStringLiteral("PelvorPOS 360"), QStringLiteral("2.0.0"));
        int argc = 1;
        char name[] = "tst_application";
        char* argv[] = {name, nullptr};
        app.init(argc, argv, false);
        // The StyleManager is a temporary, gone at the end of this statement, so the styling of
        // later boxes cannot depend on it staying alive.
        theme::StyleManager().apply_saved_theme(*app.qapp());
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Erreur"), QStringLiteral("Le montant est invalide"));
        // show() returns at once, where exec() would block the test until somebody closed the box.
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.styleSheet(), QString::fromLatin1(theme::style_des_boites()));
    }

    void qt_dialogs_speak_french()
    {
        // Only where Qt's French catalogue is installed.
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_fr.qm")))
            QSKIP("qtbase_fr.qm absent");
        Application app(QStringLiteral("PelvorPOS 360"), QStringLiteral("2.0.0"));
        int argc = 1;
        char name[] = "tst_application";
        char* argv[] = {name, nullptr};
        app.init(argc, argv, false);
        // Without a loaded translator, translate() hands back its source text, "Cancel".
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
    }
};

QTEST_MAIN(TestApplication)
#include "tst_application.moc"
