#include "ui/app_context.h"

#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "comptabilite_pelvor/utils/console.h"
#include "core/app_startup.h"
#include "core/config/database.h"
#include "core/controllers/auth_controller.h"
#include "core/controllers/caisse_controller.h"
#include "core/controllers/paiement_client_controller.h"
#include "core/db/config.h"
#include "core/db/erreurs_db.h"
#include "core/db/models/client.h"
#include "core/db/models/parametre.h"
#include "core/db/session.h"
#include "core/db/verification.h"
#include "core/installation_manager.h"
#include "core/platform/app_data.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/logger_service.h"
#include "core/signals/global_signals.h"
#include "core/utils/sound_manager.h"
#include "ui/app.h"
#include "ui/theme/style_manager.h"
#include "ui/views/login_view.h"
#include "ui/views/main_window.h"
#include "ui/views/premier_demarrage.h"
#include "ui/views/vente_vendeur_widget.h"
#include "ui/widgets/boite_texte.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMessageBox>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <cstdio>

namespace {

AfficheurEchec& afficheur()
{
    static AfficheurEchec a;
    return a;
}

bool& deja_signale()
{
    static bool b = false;
    return b;
}

const QString TITRE_ECHEC = QStringLiteral("PelvorPOS 360 — démarrage impossible");

void afficher(const QString& titre, const QString& texte)
{
    if (afficheur())
        afficheur()(titre, texte);
    else
        boite::critical(nullptr, titre, texte);
}

void journaliser_echec(const std::exception& e)
{
    std::fprintf(stderr, "❌ Erreur au démarrage : %s\n", e.what());
    try {
        get_logger(QStringLiteral("PelvorPOS 360"))->critical("❌ Erreur au démarrage : {}", e.what());
    } catch (const std::exception& autre) {
        std::fprintf(stderr, "❌ Journal indisponible : %s\n", autre.what());
    }
}

} // namespace

// The quick integrity check of the shop file, on a worker thread once the
// login window is up; a failure is told to the user on the GUI thread.
class VerificationDemarrage {
public:
    explicit VerificationDemarrage(const QString& chemin)
    {
        QObject::connect(&m_watcher, &QFutureWatcher<QString>::finished, &m_watcher, [this] {
            const QString probleme = m_watcher.result();
            if (probleme.isEmpty())
                return;
            boite::warning(QApplication::activeWindow(), QStringLiteral("Base de données endommagée"),
                                 probleme);
        });
        m_watcher.setFuture(QtConcurrent::run([chemin] { return verifier_integrite_rapide(chemin); }));
    }
    ~VerificationDemarrage() { m_watcher.waitForFinished(); }

private:
    QFutureWatcher<QString> m_watcher;
};

namespace {

// The shop file's path without creating its folder (which may be the failure).
QString chemin_base()
{
    try {
        return DB_PATH();
    } catch (const std::exception&) {
        return platform::user_data_root() + QStringLiteral("/PelvorPOS/data/pelvorpos.db");
    }
}

} // namespace

QString texte_echec_demarrage(const std::exception& e)
{
    const QString chemin = chemin_base();
    const QString fichier = QDir::toNativeSeparators(chemin);
    const QString dossier = QDir::toNativeSeparators(QFileInfo(chemin).absolutePath());
    if (dynamic_cast<const FichierBaseEndommage*>(&e))
        return QStringLiteral("Le programme n'a pas pu démarrer.\n\n") + QString::fromUtf8(e.what());

    QString conseil;
    if (est_erreur_pilote(e)) {
        const auto* db = dynamic_cast<const DbError*>(&e);
        switch (nature_erreur_db(db->code_sqlite(), db->message())) {
        case NatureErreurDb::LectureSeule:
        case NatureErreurDb::Ouverture:
            conseil = QStringLiteral("Vérifiez que le dossier %1 existe et que votre compte a le droit d'y écrire, "
                                     "puis relancez le programme.").arg(dossier);
            break;
        case NatureErreurDb::Verrouillee:
            conseil = QStringLiteral("Un autre programme (peut-être une autre copie de PelvorPOS) utilise ce "
                                     "fichier. Fermez-le, puis relancez le programme.");
            break;
        case NatureErreurDb::DisquePlein:
            conseil = QStringLiteral("Libérez de la place sur le disque, puis relancez le programme.");
            break;
        case NatureErreurDb::Corrompue:
            conseil = QStringLiteral("Le fichier n'a pas été modifié. Restaurez une sauvegarde ou faites appel à "
                                     "votre support.");
            break;
        default:
            conseil = QStringLiteral("Relancez le programme ; si l'erreur revient, faites appel à votre support "
                                     "(le détail est dans le journal).");
            break;
        }
    } else {
        conseil = QStringLiteral("Vérifiez que le dossier %1 existe et que votre compte a le droit d'y écrire, puis "
                                 "relancez le programme.").arg(dossier);
    }
    return QStringLiteral("Le programme n'a pas pu démarrer.\n\n%1\nFichier : %2\n\n%3")
        .arg(phrase_pour_exception(e), fichier, conseil);
}

bool echec_demarrage_signale()
{
    return deja_signale();
}

void set_afficheur_echec(AfficheurEchec a)
{
    afficheur() = std::move(a);
    deja_signale() = false;
}

void signaler_echec_demarrage(int& argc, char** argv, const std::exception& e)
{
    if (deja_signale())
        return;
    deja_signale() = true;
    journaliser_echec(e);
    std::unique_ptr<QApplication> propre;
    if (!QCoreApplication::instance()) {
#ifdef Q_OS_LINUX
        // Without any display Qt would abort: the stderr line and the log
        // are then all there is, and the status stays 1.
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
            && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !afficheur())
            return;
#endif
        propre = std::make_unique<QApplication>(argc, argv);
    }
    afficher(TITRE_ECHEC, texte_echec_demarrage(e));
}

AppContext::AppContext(int& argc, char** argv)
{
    // Folders and database before anything reads or writes the shop's data.
    init_db_location();
    config::init_framework_layout();
    // An earlier version's file gets, with the tables it lacks, what they hold.
    installer_reprise_parts_clients();
    init_db();
    // Files made before an index was declared got it with the tables.
    session_scope([](Session& s) { Client::assurer_client_divers(s); });
    // Cash payments of customers and suppliers reach the till through it.
    installer_ecrivain_caisse();

    m_app = std::make_unique<Application>(QStringLiteral("PelvorPOS 360"), QStringLiteral("2.0.0"));
    // The splash image is decoded on a worker while the Qt application is
    // made (sooner, it slows the opening of the shop file down as much).
    m_app->precharger_splash();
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
        // Read by the books' worker, off the GUI thread, while the login shows.
        auto chargeur = std::make_shared<syscohada::ChargeurPlanComptable>();
        auto stockage = std::make_shared<stockage::StockageSQLAlchemy>(get_db_path());
        m_comptabilite = std::make_unique<ComptabiliteIntegration>(stockage, chargeur);
        ComptabiliteIntegration::definir_instance(m_comptabilite.get());
        m_comptabilite->demarrer(true);
        m_comptabilite->connecter_signaux(global_signals());
        m_app->logger()->info("Stockage comptable prêt : tables et journaux vérifiés");
    } catch (const stockage::ErreurStockage& e) {
        // A driver's failure, for the start-up box's French sentence and advice.
        m_app->logger()->error("❌ Comptabilité indisponible : {}", e.what());
        const bool verrou = dynamic_cast<const stockage::ErreurBaseVerrouillee*>(&e) != nullptr;
        throw DbError(e.message(), verrou ? 5 : -1, true);
    }
}

void AppContext::signaler_echec(const std::exception& e)
{
    if (deja_signale())
        return;
    deja_signale() = true;
    m_app->logger()->critical("❌ Erreur au démarrage : {}", e.what());
    if (m_app->splash())
        m_app->finish_splash(nullptr);
    afficher(TITRE_ECHEC, texte_echec_demarrage(e));
}

AppContext::~AppContext()
{
    m_window.reset();
    AuthController::definir_session_courante(nullptr);
    m_auth.reset();
    m_verification.reset();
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
    // The window first: the splash then closes as soon as the login shows
    // instead of waiting out its own delay.
    login.show();
    m_app->finish_splash(&login);
    m_app->logger()->info("🔑 Fenêtre de connexion affichée");
    m_verification = std::make_unique<VerificationDemarrage>(DB_PATH());
    if (login.exec() != QDialog::Accepted)
        return false;
    const std::optional<QVariantMap> utilisateur = login.get_utilisateur();
    if (!utilisateur)
        return false;

    // The session's accounts are changed through the service the user
    // logged in with: it is kept for as long as the program runs.
    m_auth = login.prendre_auth_controller();
    AuthController::definir_session_courante(m_auth.get());
    const ChoixFenetre choix = choisir_fenetre(*utilisateur);
    if (choix.fenetre == ChoixFenetre::Fenetre::Aucune) {
        boite::critical(nullptr, QStringLiteral("Erreur"), choix.motif);
        return false;
    }
    m_window = creer_fenetre(choix);
    m_window->show();
    if (choix.fenetre == ChoixFenetre::Fenetre::Principale) {
        // Once the window is up, so the question sits over it.
        QTimer::singleShot(0, m_window.get(), [fenetre = m_window.get(), role = choix.role_utilisateur,
                                               auth = m_auth.get()] {
            // The accounts are read through the service of the login.
            InstallationManager manager([auth] { return auth->get_comptes_connexion(); });
            premier_demarrage::proposer_initialisation(fenetre, role, manager);
        });
    }
    return true;
}

std::unique_ptr<QWidget> AppContext::creer_fenetre(const ChoixFenetre& choix)
{
    const qint64 id = choix.id_utilisateur.toLongLong();
    if (choix.fenetre == ChoixFenetre::Fenetre::Vendeur) {
        return std::make_unique<VenteVendeurWidget>(id, choix.guichet, choix.fonds_initial,
                                                    choix.nom_utilisateur, choix.role_utilisateur);
    }
    return std::make_unique<MainWindow>(id, choix.nom_utilisateur, choix.role_utilisateur);
}
