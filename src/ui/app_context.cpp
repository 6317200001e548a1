#include "ui/app_context.h"

#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "comptabilite_pelvor/utils/console.h"
#include "core/db/erreurs_db.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/logger_service.h"
#include "core/app_startup.h"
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

        demarrer_comptabilite();
    } catch (const std::exception& e) {
        signaler_echec(e);
        throw;
    }
}

// The books: the one engine and store of the process, opened on the shop's
// file. The worker loads them while the login shows; a failure here ends the
// start-up with its box, as the books would otherwise miss every sale.
void AppContext::demarrer_comptabilite()
{
    using namespace comptabilite_pelvor;
    utils::definir_sortie_console([](const QString& texte) {
        const QString ligne = texte.trimmed();
        if (!ligne.isEmpty())
            get_logger(QStringLiteral("comptabilite_pelvor"))->info(ligne.toStdString());
    });
    try {
        auto chargeur = std::make_shared<syscohada::ChargeurPlanComptable>();
        chargeur->charger();
        auto stockage = std::make_shared<stockage::StockageSQLAlchemy>(get_db_path());
        m_comptabilite = std::make_unique<ComptabiliteIntegration>(stockage, chargeur);
        ComptabiliteIntegration::definir_instance(m_comptabilite.get());
        m_comptabilite->demarrer(true);
        m_comptabilite->connecter_signaux(global_signals());
        m_app->logger()->info("Stockage comptable prêt : tables et journaux vérifiés");
    } catch (const stockage::ErreurBaseVerrouillee& e) {
        m_app->logger()->error("❌ Comptabilité indisponible : {}", e.what());
        throw std::runtime_error(phrase_erreur_db(NatureErreurDb::Verrouillee).toStdString());
    } catch (const stockage::ErreurStockage& e) {
        m_app->logger()->error("❌ Comptabilité indisponible : {}", e.what());
        throw std::runtime_error(
            phrase_erreur_db(nature_erreur_db(-1, QString::fromUtf8(e.what()))).toStdString());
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
    ComptabiliteIntegration::definir_instance(nullptr);
    m_comptabilite.reset();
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
