// Launch to login window: starts the program (offscreen unless
// QT_QPA_PLATFORM says otherwise) and waits for its line "Fenêtre de
// connexion affichée", then ends it. Fresh runs get an empty data folder,
// warm runs reuse one. The baseline is a bare Qt application (this program
// with --dialogue-nu) that shows an empty dialog. Prints mean and worst.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int ESSAIS = 10;

// Milliseconds from launch to the line, -1 when it never came.
double lancer(const QString& programme, const QStringList& arguments, const QString& dossier, const QByteArray& ligne)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LOCALAPPDATA"), dossier);
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer t;
    t.start();
    p.start(programme, arguments);
    QByteArray lu;
    double ms = -1;
    while (t.elapsed() < 20000) {
        if (!p.waitForReadyRead(50)) {
            if (p.state() == QProcess::NotRunning)
                break;
            continue;
        }
        lu += p.readAll();
        if (lu.contains(ligne)) {
            ms = double(t.nsecsElapsed()) / 1e6;
            break;
        }
    }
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

void afficher(const char* nom, const Serie& s)
{
    std::printf("%-34s moyenne %7.1f ms, pire %7.1f ms (%zu essais)\n", nom, s.moyenne(), s.pire(), s.ms.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && QByteArray(argv[1]) == "--dialogue-nu") {
        QApplication app(argc, argv);
        QDialog d;
        d.resize(400, 480);
        d.show();
        std::printf("dialogue affiché\n");
        std::fflush(stdout);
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
    const QByteArray ligne = QByteArrayLiteral("Fenêtre de connexion affichée");

    Serie nu, neuf, chaud;
    QTemporaryDir chaud_dossier;
    lancer(programme, {}, chaud_dossier.path(), ligne);   // creates the files of the warm runs
    for (int i = 0; i < ESSAIS; ++i) {
        // Interleaved, so that the machine's load weighs on all three alike.
        QTemporaryDir vide;
        nu.ms.push_back(lancer(moi, {QStringLiteral("--dialogue-nu")}, vide.path(), "dialogue affiché"));
        QTemporaryDir neuf_dossier;
        neuf.ms.push_back(lancer(programme, {}, neuf_dossier.path(), ligne));
        chaud.ms.push_back(lancer(programme, {}, chaud_dossier.path(), ligne));
    }
    for (const Serie* s : {&nu, &neuf, &chaud})
        if (std::any_of(s->ms.begin(), s->ms.end(), [](double v) { return v < 0; })) {
            std::fprintf(stderr, "une fenêtre n'est jamais apparue\n");
            return 1;
        }
    afficher("application Qt nue (dialogue vide)", nu);
    afficher("PelvorPOS, premier lancement", neuf);
    afficher("PelvorPOS, lancement à chaud", chaud);
    std::printf("démarrage jusqu'à la connexion (à chaud) : %.1f ms\n", chaud.moyenne());
    return 0;
}
