// The shop file's log and the sales' time while the counter sells without
// pause, and at one sale every 20 ms: cash sales through the sales
// controller, the books loaded and posting each one, the program's own
// checkpoint thread holding the log; beside the same sales with the books
// off and SQLite's own automatic checkpoint, in the same run. Prints, per
// road and pace, the sales made, their mean and worst time, the largest log
// seen while they went on, and the log a few seconds after they stopped.
// BENCH_DUREE_S sets each run's length (10 s).
#include "core/db/session.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/evenements_boutique.h"
#include "support/livres_boutique.h"
#include "support/mesure.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <spdlog/spdlog.h>

#include <cstdio>
#include <optional>
#include <vector>

using namespace test_support;

namespace {

constexpr double MO = 1024.0 * 1024.0;
constexpr int ATTENTE_APRES_MS = 3000;

struct Tour {
    int ventes = 0;
    bench::Mesure vente;
    double journal_max_mo = 0;
    double journal_apres_mo = 0;
};

double journal_mo(const QString& fichier)
{
    return double(QFileInfo(fichier + QStringLiteral("-wal")).size()) / MO;
}

// Sales for `duree_ms` on a fresh shop, one every `cadence_ms` (0: without
// pause), with the books or with SQLite's own checkpoint.
Tour tour(bool livres, int cadence_ms, int duree_ms)
{
    TempShopDatabase base;
    const QString fichier = base.db_path();
    const Boutique boutique = Boutique::preparer();
    std::optional<LivresBoutique> integration;
    if (livres) {
        integration.emplace();
        integration->integration().attendre_chargement();
    } else {
        session_scope([](Session& s) { s.exec(QStringLiteral("PRAGMA wal_autocheckpoint=1000")); });
    }
    Tour t;
    std::vector<double> ms;
    QElapsedTimer chrono;
    chrono.start();
    while (chrono.elapsed() < duree_ms) {
        const qint64 prevue = qint64(ms.size()) * cadence_ms;
        while (chrono.elapsed() < prevue) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        ms.push_back(bench::chrono_ms([&] { boutique.vendre(100, QStringLiteral("ESPECES")); }));
        QCoreApplication::processEvents();
        t.journal_max_mo = std::max(t.journal_max_mo, journal_mo(fichier));
    }
    QElapsedTimer apres;
    apres.start();
    while (apres.elapsed() < ATTENTE_APRES_MS) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    t.journal_apres_mo = journal_mo(fichier);
    t.ventes = int(ms.size());
    t.vente = bench::resumer(ms);
    return t;
}

void imprimer(const char* nom, const Tour& t)
{
    std::printf("  %s %6d ventes  vente %s  journal : au plus %7.1f Mo, %d s après %6.1f Mo\n",
                bench::libelle(nom, 38).c_str(), t.ventes, bench::texte(t.vente).c_str(), t.journal_max_mo,
                ATTENTE_APRES_MS / 1000, t.journal_apres_mo);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    spdlog::set_level(spdlog::level::off);
    ProcessSignals signaux;
    const int duree_ms = qEnvironmentVariableIsSet("BENCH_DUREE_S")
                             ? qEnvironmentVariableIntValue("BENCH_DUREE_S") * 1000
                             : 10000;
    // The program's records go to the console as at the till: the figures
    // come after them.
    struct Ligne {
        int cadence;
        const char* nom;
        Tour tour;
    };
    std::vector<Ligne> lignes;
    for (const int cadence : {0, 20}) {
        lignes.push_back({cadence, "livres, points de contrôle du programme", tour(true, cadence, duree_ms)});
        lignes.push_back({cadence, "sans livres, point de contrôle de SQLite", tour(false, cadence, duree_ms)});
    }
    std::printf("\nJournal du fichier et temps des ventes, %d s par tour\n", duree_ms / 1000);
    for (const Ligne& l : lignes) {
        if (&l == &lignes.front() || l.cadence != (&l - 1)->cadence)
            std::printf("%s\n", l.cadence == 0 ? "Sans pause :" : "Une vente toutes les 20 ms :");
        imprimer(l.nom, l.tour);
    }
    return 0;
}
