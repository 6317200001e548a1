// The shop file's log and the operations' time under the program's own
// checkpoints, beside SQLite's own automatic checkpoint, in the same run.
// Each case runs on three roads: the books loaded and posting each
// operation with the program's checkpoint thread (the road the program
// runs); the same books with SQLite's own checkpoint instead; and the books
// off with SQLite's own checkpoint. The cases: cash sales without pause, one
// sale every 20 ms, customer payments without pause, sales beside three
// other programs reading the file 4 ms of every 10, sales made from before
// the books have loaded (500 sales for the catch-up), and a sale every 700 ms
// after a burst of 40 MB (past the log's hard bound) that another program's
// read of 10 s, begun just before it, keeps in the log. Prints, per case and
// road, the operations made, their mean and worst time, how many took over
// 50 ms, the largest log seen while they went on, and the log a few seconds
// after.
// BENCH_DUREE_S sets each run's length (10 s).
#include "core/db/session.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/evenements_boutique.h"
#include "support/lecteur_court.h"
#include "support/livres_boutique.h"
#include "support/mesure.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using namespace test_support;

namespace {

constexpr double MO = 1024.0 * 1024.0;
constexpr int ATTENTE_APRES_MS = 3000;

enum class Route { Programme, LivresSqlite, SansLivres };

struct Cas {
    const char* nom;
    int cadence_ms = 0;        // 0: without pause
    bool paiements = false;    // customer payments instead of sales
    bool lecteurs = false;     // three other programs reading
    bool chargement = false;   // from before the books' load ends
    int lecture_tenue_ms = 0;  // another program's read held over a burst first
};

struct Tour {
    int operations = 0;
    bench::Mesure duree;
    int lentes = 0;   // over 50 ms
    double journal_max_mo = 0;
    double journal_apres_mo = 0;
};

double journal_mo(const QString& fichier)
{
    return double(QFileInfo(fichier + QStringLiteral("-wal")).size()) / MO;
}

void attendre(int ms)
{
    QElapsedTimer chrono;
    chrono.start();
    while (chrono.elapsed() < ms) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

// One case on one road, on a fresh shop, for `duree_ms`.
Tour tour(const Cas& cas, Route route, int duree_ms)
{
    TempShopDatabase base;
    const QString fichier = base.db_path();
    const Boutique boutique = Boutique::preparer();
    if (cas.paiements)
        boutique.vendre(1'000'000'000, QStringLiteral("CREDIT"), 0);
    if (cas.chargement)
        for (int i = 0; i < 500; ++i)
            boutique.vendre(100, QStringLiteral("ESPECES"));
    std::optional<LivresBoutique> livres;
    if (route == Route::SansLivres) {
        session_scope([](Session& s) { s.exec(QStringLiteral("PRAGMA wal_autocheckpoint=1000")); });
    } else {
        ComptabiliteIntegration::Options o;
        o.fil_de_points_de_controle = route == Route::Programme;
        livres.emplace(o);
        if (!cas.chargement)
            livres->integration().attendre_chargement();
    }
    std::vector<std::unique_ptr<QProcess>> lecteurs;
    const auto lancer = [&](const QString& mode, int ms) {
        lecteurs.push_back(std::make_unique<QProcess>());
        lecteurs.back()->start(QCoreApplication::applicationFilePath(), {mode, fichier, QString::number(ms)});
        lecteurs.back()->waitForStarted(5000);
    };
    if (cas.lecteurs)
        for (int i = 0; i < 3; ++i)
            lancer(QStringLiteral("--lecteur"), duree_ms);
    if (cas.lecture_tenue_ms > 0) {
        // Its table made first: a new table would make every sale's
        // statements compile again, which is not what is measured.
        session_scope([](Session& s) { s.exec(QStringLiteral("CREATE TABLE rafale (b BLOB)")); });
        lancer(QStringLiteral("--lecture-tenue"), cas.lecture_tenue_ms);
        while (!QFileInfo::exists(fichier + QStringLiteral(".tenue")))
            QThread::msleep(5);
        // On the sales' own connection, as a big import would write.
        session_scope([](Session& s) {
            for (int i = 0; i < 40; ++i)
                s.exec(QStringLiteral("INSERT INTO rafale VALUES (randomblob(1048576))"));
        });
    }

    Tour t;
    std::vector<double> ms;
    QElapsedTimer chrono;
    chrono.start();
    while (chrono.elapsed() < duree_ms) {
        const qint64 prevue = qint64(ms.size()) * cas.cadence_ms;
        while (chrono.elapsed() < prevue) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        ms.push_back(bench::chrono_ms([&] {
            if (cas.paiements)
                boutique.payer_client(1, std::nullopt);
            else
                boutique.vendre(100, QStringLiteral("ESPECES"));
        }));
        QCoreApplication::processEvents();
        t.journal_max_mo = std::max(t.journal_max_mo, journal_mo(fichier));
    }
    for (auto& l : lecteurs)
        l->waitForFinished(duree_ms + 10000);
    attendre(ATTENTE_APRES_MS);
    t.journal_apres_mo = journal_mo(fichier);
    t.operations = int(ms.size());
    t.duree = bench::resumer(ms);
    t.lentes = int(std::count_if(ms.begin(), ms.end(), [](double v) { return v > 50.0; }));
    return t;
}

const char* nom_route(Route r)
{
    switch (r) {
    case Route::Programme:
        return "livres, points de contrôle du programme";
    case Route::LivresSqlite:
        return "livres, point de contrôle de SQLite";
    case Route::SansLivres:
        return "sans livres, point de contrôle de SQLite";
    }
    return "";
}

void imprimer(Route route, const Tour& t)
{
    std::printf("  %s %6d opérations  durée %s, %5d au-delà de 50 ms  journal : au plus %7.1f Mo, %d s après "
                "%6.1f Mo\n",
                bench::libelle(nom_route(route), 42).c_str(), t.operations, bench::texte(t.duree).c_str(), t.lentes,
                t.journal_max_mo, ATTENTE_APRES_MS / 1000, t.journal_apres_mo);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc >= 4 && QByteArray(argv[1]) == "--lecteur")
        return lire_a_petits_coups(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    if (argc >= 4 && QByteArray(argv[1]) == "--lecture-tenue")
        return tenir_une_lecture(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    spdlog::set_level(spdlog::level::off);
    ProcessSignals signaux;
    const int duree_ms = qEnvironmentVariableIsSet("BENCH_DUREE_S")
                             ? qEnvironmentVariableIntValue("BENCH_DUREE_S") * 1000
                             : 10000;
    const std::vector<Cas> cas = {
        {"Ventes sans pause :"},
        {"Une vente toutes les 20 ms :", 20},
        {"Paiements de clients sans pause :", 0, true},
        {"Ventes sans pause, trois programmes lisant 4 ms toutes les 10 ms :", 0, false, true},
        {"Ventes sans pause dès le démarrage, 500 ventes à rattraper :", 0, false, false, true},
        {"Une vente toutes les 700 ms après une rafale de 40 Mo sous une lecture de 10 s :", 700, false, false, false,
         10000},
    };
    // The program's records go to the console as at the till: the figures
    // come after them.
    std::vector<std::vector<Tour>> tours;
    for (const Cas& c : cas) {
        tours.emplace_back();
        for (const Route r : {Route::Programme, Route::LivresSqlite, Route::SansLivres})
            tours.back().push_back(tour(c, r, duree_ms));
    }
    std::printf("\nJournal du fichier et durée des opérations, %d s par tour (moyenne, pire)\n", duree_ms / 1000);
    for (size_t i = 0; i < cas.size(); ++i) {
        std::printf("%s\n", cas[i].nom);
        for (const Route r : {Route::Programme, Route::LivresSqlite, Route::SansLivres})
            imprimer(r, tours[i][size_t(r)]);
    }
    return 0;
}
