// Trial balance over a book of 1 000 000 entry lines, against the same figures
// from a raw aggregate (a plain loop over the lines). Prints both and the ratio.

#include "comptabilite_pelvor/comptabilite_pelvor.h"

#include <QHash>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

using namespace comptabilite_pelvor;

namespace {

constexpr int kLignes = 1'000'000;

struct Livre {
    std::shared_ptr<ChargeurPlanComptable> chargeur = std::make_shared<ChargeurPlanComptable>();
    std::unique_ptr<MoteurComptable> moteur;

    Livre() {
        chargeur->charger();
        moteur = std::make_unique<MoteurComptable>(
            chargeur, std::make_shared<Exercice>(Exercice::annee_civile(2025)));
        std::vector<QString> postables;
        for (const auto &c : chargeur->get_comptes_mouvement()) postables.push_back(c->code);
        QRandomGenerator rng(42);
        const QDate debut(2025, 1, 1);
        moteur->ecritures.reserve(kLignes / 2);
        for (int i = 0; i < kLignes / 2; ++i) {
            const qint64 montant = 100 + rng.bounded(1'000'000);
            const auto &d = postables[rng.bounded(int(postables.size()))];
            const auto &c = postables[rng.bounded(int(postables.size()))];
            moteur->ecritures.push_back(std::make_shared<Ecriture>(
                debut.addDays(rng.bounded(365)), QStringLiteral("Vente"),
                std::vector<LigneEcriture>{LigneEcriture::au_debit(d, montant),
                                           LigneEcriture::au_credit(c, montant)},
                QStringLiteral("VT"), std::nullopt, QStringLiteral("id")));
        }
    }
};

Livre &livre() {
    static Livre l;
    return l;
}

struct Solde {
    QString code;
    qint64 solde;
};

// The same figures straight from the lines: totals per code, then one balance
// per posting account.
std::vector<Solde> agregat_brut(const MoteurComptable &m) {
    QHash<QString, std::pair<qint64, qint64>> totaux;
    for (const auto &e : m.ecritures)
        for (const auto &l : e->lignes) {
            auto &t = totaux[l.compte];
            t.first += l.debit;
            t.second += l.credit;
        }
    std::vector<Solde> soldes;
    for (const auto &c : m.comptes_index) {
        if (!c->est_mouvement) continue;
        const auto t = totaux.value(c->code);
        const qint64 s = c->calculer_solde(t.first, t.second);
        if (s != 0 || c->niveau <= 2) soldes.push_back({c->code, s});
    }
    return soldes;
}

void BM_BalanceGenerale(benchmark::State &state) {
    const auto &m = *livre().moteur;
    for (auto _ : state) benchmark::DoNotOptimize(m.balance_generale());
    state.counters["lignes"] = kLignes;
}

void BM_AgregatBrut(benchmark::State &state) {
    const auto &m = *livre().moteur;
    for (auto _ : state) benchmark::DoNotOptimize(agregat_brut(m));
    state.counters["lignes"] = kLignes;
}

BENCHMARK(BM_BalanceGenerale)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_AgregatBrut)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Console output as usual, keeping each benchmark's time per iteration.
class Rapport : public benchmark::ConsoleReporter {
public:
    Rapport() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> temps_ms;
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration)
                temps_ms[r.benchmark_name().substr(0, r.benchmark_name().find('/'))] =
                    r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    // Same figures both ways before timing anything.
    const auto &m = *livre().moteur;
    const auto balance = m.balance_generale();
    const auto brut = agregat_brut(m);
    bool identiques = balance.size() == brut.size();
    for (size_t i = 0; identiques && i < balance.size(); ++i)
        identiques = balance[i].code == brut[i].code && balance[i].solde == brut[i].solde;
    std::printf("Livre : %d lignes, %zu comptes au plan, %zu lignes de balance, chiffres %s\n",
                kLignes, size_t(m.comptes_index.size()), balance.size(),
                identiques ? "identiques" : "DIFFÉRENTS");
    if (!identiques) return 1;

    Rapport rapport;
    benchmark::RunSpecifiedBenchmarks(&rapport);
    const double b = rapport.temps_ms["BM_BalanceGenerale"];
    const double r = rapport.temps_ms["BM_AgregatBrut"];
    if (b > 0 && r > 0)
        std::printf("Balance générale : %.1f ms ; agrégat brut : %.1f ms ; rapport : %.2f\n", b, r, b / r);
    benchmark::Shutdown();
    return 0;
}
