#pragma once
// Everything the running program owns, built in start-up order: the shop's
// folders and database, the application object (Qt application, French
// translation, splash, configuration, logging), the signals, the sounds,
// the accounting integration and the first window. Members are released in
// the reverse order, the Qt application last.
#include <exception>
#include <memory>

class Application;
class ComptabiliteIntegration;
struct ChoixFenetre;
class ProcessSignals;
class QWidget;
class SoundManager;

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
    std::unique_ptr<QWidget> m_window;
};
