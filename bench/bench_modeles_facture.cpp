// Previews of the three invoice models (written on the GUI thread), and the
// classic model with 100 and 1 000 lines; the baseline is the document layer
// writing a bare 100-row table. Prints mean and worst times and the
// per-line ratio of 1 000 lines to 100.
#include "core/models/facture_modeles.h"
#include "support/lancement.h"
#include "support/test_support.h"

#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <map>

namespace {

// The benchmark functions receive only their State, so the output folder reaches them through this
// global. It stays empty until main sets it, which must happen before the benchmarks run.
QString g_dossier;
// Worst time per benchmark, keyed by name and argument, such as BM_Classique/100, the same form
// main uses to look up the reported times.
std::map<std::string, double> g_pire;

DonneesModele apercu(int lignes)
{
    DonneesModele d;
    d.numero = QStringLiteral("APERÇU-001");
    d.client_nom = QStringLiteral("Client Test");
    d.client_tel = QStringLiteral("01 02 03 04");
    for (int i = 0; i < lignes; ++i)
        d.lignes.push_back({QStringLiteral("Produit Test %1").arg(i), 2, 5000, 10000});
    // Keeps the total equal to the sum of the lines, each 2 x 5000 = 10000: 100 lines give 1 000
    // 000.
    d.total = 10000.0 * lignes;
    return d;
}

// Times f through pire_des_iterations and keeps the worst time under nom. The library may call a
// benchmark several times while it settles the iteration count; each call overwrites the entry, so
// the last one stands. A false result from f marks the run as an error.
void mesurer(benchmark::State& state, const std::string& nom, const std::function<bool()>& f)
{
    g_pire[nom] = bench::pire_des_iterations(state, [&] {
        if (!f())
            state.SkipWithError("non écrit");
    });
}

// The argument indexes ids. The model lookup is inside the timed lambda, the invoice data outside
// it.
void BM_Apercu(benchmark::State& state)
{
    static const QStringList ids{QStringLiteral("classique"), QStringLiteral("moderne"), QStringLiteral("professionnel")};
    const QString id = ids[int(state.range(0))];
    const auto d = apercu(2);
    mesurer(state, "BM_Apercu/" + std::to_string(state.range(0)), [&] {
        return FactureFactory::get_modele(id)->generer(d, QDir(g_dossier).filePath(QStringLiteral("apercu.pdf")));
    });
}

void BM_Classique(benchmark::State& state)
{
    const auto d = apercu(int(state.range(0)));
    ModeleClassique m;
    mesurer(state, "BM_Classique/" + std::to_string(state.range(0)),
            [&] { return m.generer(d, QDir(g_dossier).filePath(QStringLiteral("lignes.pdf"))); });
}

// The document is assembled once, untimed; only writing it is measured. Its 100 rows match the
// smaller BM_Classique case.
void BM_TableauBrut(benchmark::State& state)
{
    std::vector<std::vector<docs::Cellule>> rangs;
    for (int i = 0; i < 100; ++i)
        rangs.push_back({QStringLiteral("Produit Test %1").arg(i), "2", "5 000 F", "10 000 F"});
    docs::Document doc;
    doc.ajouter(docs::Tableau(rangs));
    mesurer(state, "BM_TableauBrut", [&] { return doc.enregistrer(QDir(g_dossier).filePath(QStringLiteral("brut.pdf"))).ok; });
}

// Both ends are included, giving 0, 1 and 2, one for each entry of ids; a wider range would index
// past the list.
BENCHMARK(BM_Apercu)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Classique)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableauBrut)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    spdlog::set_level(spdlog::level::off);
    test_support::TempShopDatabase base;
    g_dossier = base.folder();
    // Takes the library's own flags out of argc and argv before the run.
    benchmark::Initialize(&argc, argv);
    bench::Rapporteur rapport;
    benchmark::RunSpecifiedBenchmarks(&rapport);
    benchmark::Shutdown();
    bench::imprimer(rapport, g_pire);
    const double cent = rapport.temps["BM_Classique/100"];
    const double mille = rapport.temps["BM_Classique/1000"];
    // A filtered run may leave either size without a time, and the guard then skips the summary.
    // Otherwise, 20 ms for 100 lines and 210 ms for 1 000 give 0.21 / 0.20 = 1.05.
    if (cent > 0 && mille > 0)
        std::printf("Par ligne, 1 000 lignes / 100 lignes : %.2f (objectif < 1.5) ; aperçus (objectif < 150 ms) : %.1f, %.1f, %.1f ms\n",
                    (mille / 1000) / (cent / 100), rapport.temps["BM_Apercu/0"], rapport.temps["BM_Apercu/1"],
                    rapport.temps["BM_Apercu/2"]);
    return 0;
}
