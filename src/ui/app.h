#pragma once
// The application object: wraps the process's QApplication, shows the splash
// screen, loads the configuration file, prepares the application's logger and
// announces the start on its own AppSignals.
#include "core/config/settings.h"
#include "core/services/logger_service.h"
#include "core/signals/app_signals.h"

#include <QFuture>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QApplication;
class QSplashScreen;
class QTranslator;
class QWidget;

class Application {
public:
    explicit Application(QString name = QStringLiteral("Application"),
                         QString version = QStringLiteral("1.0.0"));
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Creates the QApplication over the command line (or takes the one that
    // already exists), loads Qt's French translation, shows the splash when
    // assets/splash.png lies beside the executable, loads config.json,
    // prepares the logger named after the application, logs the start line
    // and emits app_started. `argc` must outlive the application object.
    Application& init(int& argc, char** argv, bool with_splash = true);

    // Starts reading the splash image on a worker, so that its decoding (and
    // Qt's first look at its image plugins) overlaps the making of the Qt
    // application by init(). show_splash() then takes it.
    void precharger_splash();
    // Shows the splash when its image exists; does nothing otherwise.
    void show_splash();
    // Closes the splash once `window` is shown (immediately without window).
    void finish_splash(QWidget* window);

    // Builds the window, shows it, closes the splash after 2000 ms and runs
    // the event loop; returns the loop's result.
    int run(const std::function<std::unique_ptr<QWidget>()>& make_window);

    // Emits app_closing, asks the Qt application to quit and ends the
    // process with `code`.
    [[noreturn]] void exit(int code = 0);

    const QString& name() const { return m_name; }
    const QString& version() const { return m_version; }
    QApplication* qapp() const { return m_qapp; }
    QSplashScreen* splash() const { return m_splash.get(); }
    config::Settings* settings() const { return m_settings.get(); }
    const std::shared_ptr<spdlog::logger>& logger() const { return m_logger; }
    AppSignals& app_signals() { return m_signals; }

    // The start line: "🚀 <name> v<version> démarré".
    QString start_line() const;

private:
    QString m_name;
    QString m_version;
    std::unique_ptr<QApplication> m_owned_qapp;
    QApplication* m_qapp = nullptr;
    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<QSplashScreen> m_splash;
    QFuture<QImage> m_image_splash;
    std::unique_ptr<config::Settings> m_settings;
    std::unique_ptr<LoggerService> m_logger_service;
    std::shared_ptr<spdlog::logger> m_logger;
    AppSignals m_signals;
};
