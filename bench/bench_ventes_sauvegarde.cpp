// Sales at the counter while a backup of a shop's fifth year runs (a file
// made by generer_cinq_ans, its books posted): each sale goes the program's
// road with the books on (support/comptoir.h) and is timed, first with no
// backup, then while `sauvegarde::sauvegarder` (what the backup page's
// worker runs) copies the file on a thread of its own. Prints the mean and
// the worst sale of each, how many took over 50 ms, when during the backup
// the slowest came, and the backup's time beside `sqlite3 .backup` and a
// plain copy of the same file; and, to read the worst sale, the worst a bare
// sync of the same disk takes alone.
//
//   mkdir -p /tmp/x/PelvorPOS/data && cp /work/data/poste/pelvorpos.db /tmp/x/PelvorPOS/data/
//   LOCALAPPDATA=/tmp/x bench_ventes_sauvegarde
//
// It works on the program's own shop file under LOCALAPPDATA, which must be
// given, so that a real shop's file is never used; the file takes the sales
// made: work on a copy. BENCH_PAUSE_MS (10 by default) is the pause between
// two sales.
#include "core/db/config.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/platform/fichiers.h"
#include "core/services/sauvegarde_base.h"
#include "support/comptoir.h"
#include "support/mesure.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <thread>
#include <vector>

namespace {

struct Ventes {
    std::vector<double> ms;
    int lentes() const
    {
        int n = 0;
        for (double v : ms)
            n += v > 50.0;
        return n;
    }
};

double centile_99(std::vector<double> ms)
{
    if (ms.empty())
        return 0;
    std::sort(ms.begin(), ms.end());
    return ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

void afficher(const char* nom, const Ventes& v)
{
    const bench::Mesure m = bench::resumer(v.ms);
    std::printf("  %s %5zu ventes  moyenne %7.2f ms  99 %% sous %7.2f ms  pire %8.2f ms  au-delà de 50 ms : %d\n",
                bench::libelle(nom, 26).c_str(), v.ms.size(), m.moyenne, centile_99(v.ms), m.pire, v.lentes());
}

double secondes(const std::function<void()>& f)
{
    return bench::chrono_ms(f) / 1000.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!qEnvironmentVariableIsSet("LOCALAPPDATA")) {
        std::fprintf(stderr, "LOCALAPPDATA doit désigner le dossier d'une copie du fichier de cinq ans.\n");
        return 2;
    }
    spdlog::set_level(spdlog::level::err);
    platform::definir_console_muette(true);
    try {
        init_db_location();
        init_db();
        const QString fichier = get_db_path();
        std::printf("Fichier : %s (%.0f Mo)\n", qPrintable(fichier), double(QFileInfo(fichier).size()) / 1048576.0);
        bench::Comptoir comptoir;
        const int pause = qEnvironmentVariableIsSet("BENCH_PAUSE_MS") ? qEnvironmentVariableIntValue("BENCH_PAUSE_MS")
                                                                     : 10;
        for (int i = 0; i < 20; ++i)
            comptoir.vendre_ms();
        // Every logger exists once a sale has run: their lines are not what is timed.
        spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& l) { l->set_level(spdlog::level::off); });

        // For as long as a backup of this file takes, so that the counter's
        // own rare slow commits (its log's checkpoints, the disk's other
        // writers) weigh on both series alike.
        Ventes sans;
        QElapsedTimer repos;
        repos.start();
        while (repos.elapsed() < 25000) {
            sans.ms.push_back(comptoir.vendre_ms());
            QThread::msleep(pause);
        }

        const QString dossier = QDir(get_app_base_dir()).filePath(QStringLiteral("bench_sauvegardes"));
        QDir().mkpath(dossier);
        Ventes pendant;
        std::atomic<bool> fini{false};
        std::atomic<int> avancement{0};
        sauvegarde::Resultat r;
        double duree = 0;
        QElapsedTimer depuis_debut;
        depuis_debut.start();
        std::thread copieur([&] {
            duree = secondes([&] { r = sauvegarde::sauvegarder(fichier, dossier, [&](int p) { avancement = p; }); });
            fini = true;
        });
        // When the slowest sales came, to read them: the copy runs from 5 to
        // 85 %, then the log is carried into the file and the copy checked.
        struct Lente {
            double ms;
            double a_s;
            int avancement;
        };
        std::vector<Lente> lentes;
        while (!fini) {
            const int a = avancement;
            const double ms = comptoir.vendre_ms();
            pendant.ms.push_back(ms);
            if (ms > 25.0)
                lentes.push_back({ms, depuis_debut.elapsed() / 1000.0, a});
            QThread::msleep(pause);
        }
        copieur.join();
        if (!r.ok)
            throw std::runtime_error(r.message.toStdString());

        std::printf("Ventes au comptoir (3 lignes, espèces, livres tenus), une toutes les %d ms :\n", pause);
        afficher("sans sauvegarde", sans);
        afficher("pendant la sauvegarde", pendant);
        std::sort(lentes.begin(), lentes.end(), [](const Lente& a, const Lente& b) { return a.ms > b.ms; });
        if (!lentes.empty()) {
            std::printf("    au-delà de 25 ms :");
            for (size_t i = 0; i < std::min<size_t>(lentes.size(), 8); ++i)
                std::printf("  %.1f ms à %.1f s (%d %%)", lentes[i].ms, lentes[i].a_s, lentes[i].avancement);
            std::printf("\n");
        }
        // What the disk gives a commit's sync with nothing of ours running
        // beside it: 16 KB written and synced every 10 ms, for 10 s.
        {
            const QString essai = QDir(dossier).filePath(QStringLiteral("synchro.dat"));
            QFile f(essai);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            const QByteArray bloc(16384, '\0');
            Ventes synchros;
            QElapsedTimer duree_essai;
            duree_essai.start();
            while (duree_essai.elapsed() < 10000) {
                synchros.ms.push_back(bench::chrono_ms([&] {
                    f.write(bloc);
                    f.flush();
                    platform::synchroniser_fichier(essai);
                }));
                QThread::msleep(pause);
            }
            f.close();
            QFile::remove(essai);
            const bench::Mesure m = bench::resumer(synchros.ms);
            std::printf("  synchro nue du disque (16 Ko)   %5zu fois   moyenne %7.2f ms  pire %8.2f ms  au-delà de 50 ms : "
                        "%d\n",
                        synchros.ms.size(), m.moyenne, m.pire, synchros.lentes());
        }
        std::printf("  objectif : la pire vente pendant la sauvegarde < 50 ms\n");

        // The same file by the shortest roads, with nothing else running.
        const QString brut = QDir(dossier).filePath(QStringLiteral("brut.db"));
        double point = -1;
        const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (!sqlite3.isEmpty()) {
            QFile::remove(brut);
            point = secondes([&] {
                QProcess::execute(sqlite3, {fichier, QStringLiteral(".backup '%1'").arg(brut)});
            });
        }
        QFile::remove(brut);
        const double cp = secondes([&] { QFile::copy(fichier, brut); });
        QFile::remove(brut);
        std::printf("Sauvegarde (copie au calme, contrôle, empreinte) : %7.2f s\n", duree);
        if (point > 0)
            std::printf("  sqlite3 .backup du même fichier               : %7.2f s   rapport : %.2f\n", point,
                        duree / point);
        std::printf("  copie du fichier (cp)                          : %7.2f s   rapport : %.2f\n", cp, duree / cp);
        QFile::remove(r.chemin);
        QFile::remove(sauvegarde::chemin_empreinte(r.chemin));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Échec : %s\n", e.what());
        return 1;
    }
    return 0;
}
