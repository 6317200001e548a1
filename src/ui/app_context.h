#pragma once
// Everything the running program owns, built in start-up order: the shop's
// folders and database, the application object (Qt application, French
// translation, splash, configuration, logging), the signals, the sounds,
// the accounting integration and the first window. Members are released in
// the reverse order, the Qt application last.
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class Application;
class ComptabiliteIntegration;
struct ChoixFenetre;
class ProcessSignals;
class QWidget;
class SoundManager;

// What a user reads when start-up fails: what happened in French, the file
// concerned and what to do. The driver's words stay in the log.
QString texte_echec_demarrage(const std::exception& e);

// Logs a start-up failure (the application's log file, and stderr) and shows
// it in a message box, making a Qt application for it when none exists yet
// (a failure before the application object). Shown once per process.
void signaler_echec_demarrage(int& argc, char** argv, const std::exception& e);
bool echec_demarrage_signale();

// Where the box goes; tests put a recorder here (unset: QMessageBox). Setting
// it arms the once-per-process guard again.
using AfficheurEchec = std::function<void(const QString& titre, const QString& texte)>;
void set_afficheur_echec(AfficheurEchec afficheur);

class AppContext {
public:
    AppContext(int& argc, char** argv);
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // Opens the first window and runs the event loop; returns the exit status.
    int run();

    Application& application() { return *m_app; }

private:
    // Runs the login; false when it was refused or no window fits the user.
    bool open_first_window();
    std::unique_ptr<QWidget> creer_fenetre(const ChoixFenetre& choix);
    void demarrer_comptabilite();
    // Logs a start-up failure and tells the user before the process ends.
    void signaler_echec(const std::exception& e);

    std::unique_ptr<Application> m_app;
    std::unique_ptr<ProcessSignals> m_signals;
    std::unique_ptr<SoundManager> m_sounds;
    std::unique_ptr<ComptabiliteIntegration> m_comptabilite;
    std::unique_ptr<class AuthController> m_auth;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<class VerificationDemarrage> m_verification;
};
