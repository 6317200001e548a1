// The closing preparation and the validation report over a book of 1 000 000
// entry lines, against one raw aggregate pass over the same lines (totals per
// code in a hash). Prints the mean and the worst run of each, and the ratios.

#include "comptabilite_pelvor/comptabilite_pelvor.h"

#include <QHash>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

using namespace comptabilite_pelvor;

namespace {

// Times the closing preparation, the validation report and a raw aggregate on one shared book,
// through Google Benchmark. Before any timing, main recomputes the 2025 charges and income from
// the lines and stops with exit code 1 if the closing disagrees. The registered functions then run
// under a reporter that prints as usual and also keeps the times by benchmark name. The final
// ratios are computed from those kept times, so they can only be read after the run.
constexpr int kLignes = 1'000'000;

struct Livre {
    std::shared_ptr<ChargeurPlanComptable> chargeur = std::make_shared<ChargeurPlanComptable>();
    std::unique_ptr<MoteurComptable> moteur;

    Livre() {
        // The chart has to be loaded first: the posting accounts drawn from below come out of it.
        chargeur->charger();
        moteur = std::make_unique<MoteurComptable>(
            chargeur, std::make_shared<Exercice>(Exercice::annee_civile(2025)));
        std::vector<QString> postables;
        for (const auto &c : chargeur->get_comptes_mouvement()) postables.push_back(c->code);
        QRandomGenerator rng(42);
        // Two years of entries, so the closing keeps one year out.
        const QDate debut(2024, 1, 1);
        moteur->ecritures.reserve(kLignes / 2);
        // 2024 has 366 days and 2025 has 365, so an offset of 0 to 730 covers exactly both years.
        // The engine's own year is 2025, which leaves the 2024 entries outside it.
        for (int i = 0; i < kLignes / 2; ++i) {
            const qint64 montant = 100 + rng.bounded(1'000'000);
            const auto &d = postables[rng.bounded(int(postables.size()))];
            const auto &c = postables[rng.bounded(int(postables.size()))];
            moteur->ecritures.push_back(std::make_shared<Ecriture>(
                debut.addDays(rng.bounded(731)), QStringLiteral("Vente"),
                std::vector<LigneEcriture>{LigneEcriture::au_debit(d, montant),
                                           LigneEcriture::au_credit(c, montant)},
                QStringLiteral("VT"), std::nullopt, QStringLiteral("id")));
        }
    }
};

// The book is built on the first call and shared afterwards. main makes that call before the
// benchmarks run, so building it is not part of a timing.
Livre &livre() {
    static Livre l;
    return l;
}

// The baseline: one pass over every line, debit and credit totals per code.
QHash<QString, noyau::Totaux> agregat_brut(const MoteurComptable &m) {
    QHash<QString, noyau::Totaux> totaux;
    for (const auto &e : m.ecritures)
        for (const auto &l : e->lignes) {
            auto &t = totaux[l.compte];
            t.debit += l.debit;
            t.credit += l.credit;
        }
    return totaux;
}

void BM_AgregatBrut(benchmark::State &state) {
    const auto &m = *livre().moteur;
    for (auto _ : state) benchmark::DoNotOptimize(agregat_brut(m));
}

void BM_PreparerCloture(benchmark::State &state) {
    // The service is constructed outside the loop, so only the call itself is timed.
    ServiceCloture cloture(*livre().moteur);
    for (auto _ : state) benchmark::DoNotOptimize(cloture.preparer_cloture());
}

void BM_RapportValidation(benchmark::State &state) {
    ServiceValidation validation(*livre().moteur);
    for (auto _ : state) benchmark::DoNotOptimize(validation.generer_rapport_validation());
}

// The empty case is handled first because max_element would return the end iterator, which must
// not be dereferenced.
double pire(const std::vector<double> &v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// Five repetitions of three iterations give five samples, each the average of three calls. The
// worst figure is therefore the worst average, not the slowest single call. The millisecond unit
// also sets the unit of the times kept in temps_ms.
#define REPETE ->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(3)
BENCHMARK(BM_AgregatBrut) REPETE;
BENCHMARK(BM_PreparerCloture) REPETE;
BENCHMARK(BM_RapportValidation) REPETE;

// Console output as usual, keeping every repetition's time per iteration.
class Rapport : public benchmark::ConsoleReporter {
public:
    Rapport() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, std::vector<double>> temps_ms;
    // The library also reports mean, median and deviation rows for repeated runs; keeping only
    // iteration runs stops them from being counted as samples. The name is cut at the first slash
    // because the settings are appended to it: BM_AgregatBrut/iterations:3/repeats:5 is stored as
    // BM_AgregatBrut. The base call at the end still prints the table.
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration)
                temps_ms[r.benchmark_name().substr(0, r.benchmark_name().find('/'))].push_back(
                    r.GetAdjustedRealTime());
        ConsoleReporter::ReportRuns(runs);
    }
    double moyenne(const std::string &nom) {
        const auto &v = temps_ms[nom];
        double s = 0;
        for (double t : v) s += t;
        return v.empty() ? 0 : s / double(v.size());
    }
};

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    const auto &m = *livre().moteur;
    // The closing's figures must be those of the raw lines of 2025.
    const auto prep = ServiceCloture(*livre().moteur).preparer_cloture();
    qint64 produits = 0, charges = 0;
    for (const auto &e : m.ecritures)
        if (e->date.year() == 2025)
            for (const auto &l : e->lignes) {
                // Charges grow on the debit side and income on the credit side, so 5000 credited
                // to an account starting with 7 adds 5000 to produits.
                if (l.compte.startsWith('6')) charges += l.debit - l.credit;
                if (l.compte.startsWith('7')) produits += l.credit - l.debit;
            }
    const bool identiques = prep.total_charges == charges && prep.total_produits == produits;
    std::printf("Livre : %d lignes sur deux ans, résultat 2025 %lld, chiffres %s\n", kLignes,
                static_cast<long long>(prep.resultat), identiques ? "identiques" : "DIFFÉRENTS");
    if (!identiques) return 1;

    Rapport rapport;
    benchmark::RunSpecifiedBenchmarks(&rapport);
    const double brut = rapport.moyenne("BM_AgregatBrut");
    const double cloture = rapport.moyenne("BM_PreparerCloture");
    const double validation = rapport.moyenne("BM_RapportValidation");
    std::printf("Agrégat brut (référence) : moyenne %.1f ms, pire %.1f ms\n", brut,
                pire(rapport.temps_ms["BM_AgregatBrut"]));
    // A benchmark filter on the command line can leave the baseline out; its mean is then 0 and no
    // ratio can be computed.
    if (brut > 0) {
        std::printf("preparer_cloture : moyenne %.1f ms, pire %.1f ms, rapport %.2f (objectif < 1.5)\n", cloture,
                    pire(rapport.temps_ms["BM_PreparerCloture"]), cloture / brut);
        std::printf("generer_rapport_validation : moyenne %.1f ms, pire %.1f ms, rapport %.2f (objectif < 1.5)\n",
                    validation, pire(rapport.temps_ms["BM_RapportValidation"]), validation / brut);
    }
    benchmark::Shutdown();
    return 0;
}
