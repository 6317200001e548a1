// Launch to login window, as the user sees it: starts the program on the X
// display and waits until the X server maps its login window ("PelvorPOS
// 360 - Connexion"), then ends it. Fresh runs get an empty data folder, warm
// runs reuse one. The baseline is a bare Qt application (this program with
// --dialogue-nu) whose empty dialog is waited for the same way. Prints the
// mean, the worst and the ratio to the baseline.
//
//   xvfb-run -s "-screen 0 1366x768x24" bench_demarrage
#include "support/mesure.h"

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/select.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int ESSAIS = 10;

// The X server's word that a top-level window is mapped. Without a window
// manager (Xvfb) a program's windows are children of the root window, so
// watching the root's substructure sees each one appear.
class GuetteurX {
public:
    GuetteurX()
    {
        m_cnx = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_cnx))
            return;
        m_racine = xcb_setup_roots_iterator(xcb_get_setup(m_cnx)).data->root;
        const uint32_t masque = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_cnx, m_racine, XCB_CW_EVENT_MASK, &masque);
        xcb_flush(m_cnx);
        m_ok = true;
    }
    ~GuetteurX() { xcb_disconnect(m_cnx); }
    bool ok() const { return m_ok; }

    // Forgets the windows mapped before a launch.
    void vider()
    {
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_cnx))
            std::free(e);
    }

    // True when a window titled `titre` was mapped since the last look.
    bool vu(const QByteArray& titre)
    {
        bool trouve = false;
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_cnx)) {
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY && !trouve)
                trouve = titre_de(reinterpret_cast<xcb_map_notify_event_t*>(e)->window) == titre;
            std::free(e);
        }
        return trouve;
    }

    int descripteur() const { return xcb_get_file_descriptor(m_cnx); }

private:
    QByteArray titre_de(xcb_window_t w)
    {
        const xcb_get_property_cookie_t c =
            xcb_get_property(m_cnx, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
        xcb_get_property_reply_t* r = xcb_get_property_reply(m_cnx, c, nullptr);
        QByteArray t;
        if (r) {
            t = QByteArray(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
            std::free(r);
        }
        return t;
    }

    xcb_connection_t* m_cnx = nullptr;
    xcb_window_t m_racine = 0;
    bool m_ok = false;
};

// Milliseconds from launch to the window titled `titre` mapped, -1 when it
// never came. The program is ended `reste_ms` after that.
double lancer(GuetteurX& x, const QString& programme, const QStringList& arguments, const QString& dossier,
              const QByteArray& titre, int reste_ms = 0)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LOCALAPPDATA"), dossier);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    x.vider();
    QElapsedTimer t;
    t.start();
    p.start(programme, arguments);
    double ms = -1;
    while (t.elapsed() < 20000) {
        if (x.vu(titre)) {
            ms = double(t.nsecsElapsed()) / 1e6;
            break;
        }
        if (p.state() == QProcess::NotRunning && t.elapsed() > 1000)
            break;
        // Wait for the X server's next word (or a quarter of a second).
        fd_set lecture;
        FD_ZERO(&lecture);
        FD_SET(x.descripteur(), &lecture);
        timeval delai{0, 250000};
        select(x.descripteur() + 1, &lecture, nullptr, nullptr, &delai);
    }
    if (reste_ms > 0)
        p.waitForFinished(reste_ms);
    p.kill();
    p.waitForFinished(5000);
    return ms;
}

struct Serie {
    std::vector<double> ms;
    double moyenne() const
    {
        double s = 0;
        for (double v : ms)
            s += v;
        return ms.empty() ? 0 : s / double(ms.size());
    }
    double pire() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

void afficher(const char* nom, const Serie& s, const Serie* base = nullptr)
{
    std::printf("%s moyenne %7.1f ms, pire %7.1f ms (%zu essais)", bench::libelle(nom, 34).c_str(), s.moyenne(),
                s.pire(), s.ms.size());
    if (base && base->moyenne() > 0)
        std::printf(", rapport %.2f", s.moyenne() / base->moyenne());
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--dialogue-nu") {
        QApplication app(argc, argv);
        QDialog d;
        d.setWindowTitle(QStringLiteral("Dialogue nu"));
        d.resize(400, 480);
        d.show();
        return app.exec();
    }
    QCoreApplication app(argc, argv);
    const QString moi = QCoreApplication::applicationFilePath();
    QString programme = qEnvironmentVariable("PELVOR_PROGRAMME");
    if (programme.isEmpty())
        programme = QFileInfo(moi).absolutePath() + QStringLiteral("/../src/pelvorpos");
    if (!QFileInfo(programme).isExecutable()) {
        std::fprintf(stderr, "programme introuvable : %s (PELVOR_PROGRAMME)\n", qPrintable(programme));
        return 1;
    }
    GuetteurX x;
    if (!x.ok()) {
        std::fprintf(stderr, "pas d'écran X : lancer sous xvfb-run -s \"-screen 0 1366x768x24\"\n");
        return 1;
    }
    const QByteArray connexion = QStringLiteral("PelvorPOS 360 - Connexion").toUtf8();

    Serie nu, neuf, chaud;
    QTemporaryDir chaud_dossier;
    // Creates the files of the warm runs, and leaves it the time to store
    // what it stores once the login shows (the first administrator).
    lancer(x, programme, {}, chaud_dossier.path(), connexion, 2000);
    for (int i = 0; i < ESSAIS; ++i) {
        // Interleaved, so that the machine's load weighs on all three alike.
        QTemporaryDir vide;
        nu.ms.push_back(lancer(x, moi, {QStringLiteral("--dialogue-nu")}, vide.path(), "Dialogue nu"));
        QTemporaryDir neuf_dossier;
        neuf.ms.push_back(lancer(x, programme, {}, neuf_dossier.path(), connexion));
        chaud.ms.push_back(lancer(x, programme, {}, chaud_dossier.path(), connexion));
    }
    for (const Serie* s : {&nu, &neuf, &chaud})
        if (std::any_of(s->ms.begin(), s->ms.end(), [](double v) { return v < 0; })) {
            std::fprintf(stderr, "une fenêtre n'est jamais apparue\n");
            return 1;
        }
    afficher("application Qt nue (dialogue vide)", nu);
    afficher("PelvorPOS, premier lancement", neuf, &nu);
    afficher("PelvorPOS, lancement à chaud", chaud, &nu);
    std::printf("démarrage jusqu'à la connexion (à chaud) : %.1f ms\n", chaud.moyenne());
    return 0;
}
