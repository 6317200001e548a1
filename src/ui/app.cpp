/*
 * Brings up the process-wide services in a fixed order and takes them down in reverse of their
 * needs. init() makes or adopts the QApplication, then installs the input guards and translation,
 * shows the splash, and publishes the logger and the settings as global instances.
 * precharger_splash() may run before init(), handing its image over through m_image_splash. run()
 * and exit() are two ways to end: the first returns the loop's result, the second never returns.
 */
#include "ui/app.h"

#include "core/utils/helpers.h"
#include "ui/widgets/buttons/garde_entree.h"
#include "ui/widgets/inputs/molette.h"

#include <QApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPixmap>
#include <QSplashScreen>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdlib>

Application::Application(QString name, QString version)
    : m_name(std::move(name)), m_version(std::move(version))
{
}

Application::~Application()
{
    // A default-made future is not valid, so this waits only for a preload that show_splash()
    // never took.
    if (m_image_splash.isValid())
        m_image_splash.waitForFinished();
    // Widgets and the translator go before the QApplication they need.
    m_splash.reset();
    if (m_translator && m_qapp)
        QCoreApplication::removeTranslator(m_translator.get());
    m_translator.reset();
    // The global pointer is cleared only while it still points at this object's instance, so one
    // set by someone else stays in place.
    if (config::Settings::get_instance_if_set() == m_settings.get())
        config::Settings::set_instance(nullptr);
    if (m_logger_service && LoggerService::get_instance_if_set() == m_logger_service.get())
        LoggerService::set_instance(nullptr);
}

QString Application::start_line() const
{
    return QStringLiteral("🚀 ") + m_name + QStringLiteral(" v") + m_version + QStringLiteral(" démarré");
}

Application& Application::init(int& argc, char** argv, bool with_splash)
{
    // An adopted application leaves m_owned_qapp empty, so the destructor does not delete what its
    // creator still owns.
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        m_qapp = existing;
    } else {
        m_owned_qapp = std::make_unique<QApplication>(argc, argv);
        m_qapp = m_owned_qapp.get();
    }
    QCoreApplication::setApplicationName(m_name);
    QCoreApplication::setApplicationVersion(m_version);
    // Before any window: a wheel scrolling a form never steps a field it
    // passes, and a Return presses no button that did not ask for it.
    inputs::installer_garde_molette(*m_qapp);
    boutons::installer_garde_entree(*m_qapp);

    // Qt's own texts (dialog buttons) in French.
    m_translator = std::make_unique<QTranslator>();
    // A translator that loaded nothing is dropped, and the destructor then has none to remove.
    if (m_translator->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_translator.get());
    else
        m_translator.reset();

    if (with_splash)
        show_splash();

    // The logger first, so that a configuration file that cannot be read is
    // reported in the application's log as well.
    m_logger_service = std::make_unique<LoggerService>();
    LoggerService::set_instance(m_logger_service.get());
    m_logger = m_logger_service->get_logger(m_name);
    m_logger_service->set_default(m_name);

    m_settings = std::make_unique<config::Settings>();
    config::Settings::set_instance(m_settings.get());
    // The settings keep their load error as text, so it can be logged here, once the logger
    // exists.
    if (!m_settings->erreur_chargement().isEmpty())
        m_logger->warn("⚠️ {} ; configuration par défaut utilisée", to_log(m_settings->erreur_chargement()));

    m_logger->info(to_log(start_line()));
    emit m_signals.app_started();
    return *this;
}

namespace {

QImage lire_image_splash()
{
    const QString path = get_resource_path(QStringLiteral("assets/splash.png"));
    if (!QFileInfo::exists(path))
        return {};
    return QImage(path);
}

} // namespace

void Application::precharger_splash()
{
    // A second call while an image is pending starts no second read.
    if (!m_image_splash.isValid())
        m_image_splash = QtConcurrent::run(&lire_image_splash);
}

void Application::show_splash()
{
    // result() blocks until the worker is done; without a preload the image is read here, on the
    // calling thread.
    const QImage image = m_image_splash.isValid() ? m_image_splash.result() : lire_image_splash();
    // Forgetting the future lets a later preload start afresh and leaves the destructor nothing to
    // wait for.
    m_image_splash = QFuture<QImage>();
    if (image.isNull())
        return;
    // The worker delivers a QImage because a QPixmap belongs to the GUI thread.
    const QPixmap pixmap = QPixmap::fromImage(image);
    m_splash = std::make_unique<QSplashScreen>(pixmap);
    m_splash->setWindowFlags(Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
    m_splash->show();
    // The event loop is not running yet, so the splash gets its paint events from this call.
    QCoreApplication::processEvents();
}

void Application::finish_splash(QWidget* window)
{
    if (!m_splash)
        return;
    if (window)
        m_splash->finish(window);
    else
        m_splash->close();
}

int Application::run(const std::function<std::unique_ptr<QWidget>()>& make_window)
{
    if (m_splash) {
        QSplashScreen* splash = m_splash.get();
        // The splash is the timer's context object: if it is destroyed within the 2000 ms, the
        // closing call is cancelled.
        QTimer::singleShot(2000, splash, [splash] { splash->close(); });
    }
    // Held by this function, so the window is destroyed on return, while the QApplication still
    // exists.
    std::unique_ptr<QWidget> window = make_window();
    window->show();
    return m_qapp ? m_qapp->exec() : 0;
}

void Application::exit(int code)
{
    // Emitted first, while everything is still alive: std::exit() ends the process without
    // unwinding the stack, and the event loop gets no further turn to deliver queued slots.
    emit m_signals.app_closing();
    if (m_qapp)
        m_qapp->quit();
    std::exit(code);
}
