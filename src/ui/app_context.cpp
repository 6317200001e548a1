#include "ui/app_context.h"

#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "core/app_startup.h"
#include "core/controllers/caisse_controller.h"
#include "core/config/database.h"
#include "core/db/models/client.h"
#include "core/db/models/parametre.h"
#include "core/db/config.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "core/utils/sound_manager.h"
#include "ui/app.h"
#include "ui/theme/style_manager.h"
#include "ui/views/login_view.h"
#include "ui/views/main_window.h"
#include "ui/views/vente_vendeur_widget.h"

#include <QApplication>
#include <QMessageBox>

AppContext::AppContext(int& argc, char** argv)
{
    // Folders and database before anything reads or writes the shop's data.
    init_db_location();
    config::init_framework_layout();
    init_db();
    session_scope([](Session& s) { Client::assurer_client_divers(s); });
    // Cash payments of customers and suppliers reach the till through it.
    installer_ecrivain_caisse();

    m_app = std::make_unique<Application>(QStringLiteral("PelvorPOS 360"), QStringLiteral("2.0.0"));
    m_app->init(argc, argv, true);

    try {
        m_signals = std::make_unique<ProcessSignals>();

        SoundManager::set_beep([] { QApplication::beep(); });
        m_sounds = std::make_unique<SoundManager>();
        SoundManager::set_instance(m_sounds.get());

        // The chosen theme lives in the settings; it is applied before the
        // first window so that the login already wears it.
        theme::set_theme_persistence(
            [] {
                return session_scope(
                    [](Session& s) {
                        return Parametre::get(s, QStringLiteral("app"), QStringLiteral("theme"),
                                              QStringLiteral("pelvor"))
                            .toString();
                    },
                    Verrou::Lecture);
            },
            [](const QString& t) {
                session_scope([&](Session& s) {
                    Parametre::set(s, QStringLiteral("app"), QStringLiteral("theme"), t);
                });
            });
        theme::StyleManager().apply_saved_theme(*m_app->qapp());

        // The books' tables and journals in the shop's file, ready for the
        // accounting integration that joins here once it exists. A failure
        // does not stop the shop: it is logged and selling goes on.
        try {
            comptabilite_pelvor::stockage::StockageSQLAlchemy stockage(get_db_path());
            stockage.initialiser();
            m_app->logger()->info("Stockage comptable prêt : tables et journaux vérifiés");
        } catch (const std::exception& e) {
            m_app->logger()->error("❌ Stockage comptable indisponible : {}", e.what());
        }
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
        if (!open_first_window())
            return 0;
    } catch (const std::exception& e) {
        signaler_echec(e);
        throw;
    }
    return m_app->qapp()->exec();
}

bool AppContext::open_first_window()
{
    LoginView login;
    m_app->finish_splash(&login);
    if (login.exec() != QDialog::Accepted)
        return false;
    const std::optional<QVariantMap> utilisateur = login.get_utilisateur();
    if (!utilisateur)
        return false;

    const ChoixFenetre choix = choisir_fenetre(*utilisateur);
    if (choix.fenetre == ChoixFenetre::Fenetre::Aucune) {
        QMessageBox::critical(nullptr, QStringLiteral("Erreur"), choix.motif);
        return false;
    }
    m_window = creer_fenetre(choix);
    m_window->show();
    return true;
}

std::unique_ptr<QWidget> AppContext::creer_fenetre(const ChoixFenetre& choix)
{
    const qint64 id = choix.id_utilisateur.toLongLong();
    if (choix.fenetre == ChoixFenetre::Fenetre::Vendeur) {
        return std::make_unique<VenteVendeurWidget>(id, choix.guichet, choix.fonds_initial,
                                                    choix.nom_utilisateur);
    }
    return std::make_unique<MainWindow>(id, choix.nom_utilisateur, choix.role_utilisateur);
}
