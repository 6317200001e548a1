#include "ui/app_context.h"

#include "core/config/database.h"
#include "core/db/config.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "core/utils/sound_manager.h"
#include "ui/app.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

AppContext::AppContext(int& argc, char** argv)
{
    // Folders and database before anything reads or writes the shop's data.
    init_db_location();
    config::init_framework_layout();
    init_db();

    m_app = std::make_unique<Application>(QStringLiteral("PelvorPOS 360"), QStringLiteral("2.0.0"));
    m_app->init(argc, argv, true);

    try {
        m_signals = std::make_unique<ProcessSignals>();

        SoundManager::set_beep([] { QApplication::beep(); });
        m_sounds = std::make_unique<SoundManager>();
        SoundManager::set_instance(m_sounds.get());

        // The accounting integration joins here once it exists.
        m_app->logger()->info("Intégration comptable non disponible : étape ignorée");
    } catch (const std::exception& e) {
        signaler_echec(e);
        throw;
    }
}

void AppContext::signaler_echec(const std::exception& e)
{
    m_app->logger()->critical("❌ Erreur au démarrage : {}", e.what());
    if (m_app->splash())
        m_app->finish_splash(nullptr);
    QMessageBox::critical(nullptr, QStringLiteral("Erreur"),
                          QStringLiteral("Le programme n'a pas pu démarrer :\n%1").arg(QString::fromUtf8(e.what())));
}

AppContext::~AppContext()
{
    m_window.reset();
    SoundManager::set_instance(nullptr);
    m_sounds.reset();
    m_signals.reset();
    m_app.reset();
}

int AppContext::run()
{
    try {
        open_first_window();
    } catch (const std::exception& e) {
        signaler_echec(e);
        throw;
    }
    return m_app->qapp()->exec();
}

void AppContext::open_first_window()
{
    // Until the login window exists, start-up opens a bare main window.
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(QStringLiteral("PelvorPOS 360"));
    window->resize(1024, 700);
    window->show();
    m_app->finish_splash(window.get());
    m_window = std::move(window);
}
