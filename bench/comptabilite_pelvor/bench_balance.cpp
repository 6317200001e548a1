// Trial balance over a book of 1 000 000 entry lines, against the same figures
// from a raw aggregate (a plain loop over the lines). Prints the mean and the
// worst of each and the ratio of the means.

#include "comptabilite_pelvor/comptabilite_pelvor.h"
#include "support/mesure.h"

#include <QHash>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <cstdio>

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

    // Twenty timed rounds of each, after a warm-up: the mean, the worst and
    // the ratio of the means.
    const bench::Mesure moteur = bench::mesurer(
        20, [&] { benchmark::DoNotOptimize(m.balance_generale()); }, bench::a_chaud);
    const bench::Mesure base = bench::mesurer(
        20, [&] { benchmark::DoNotOptimize(agregat_brut(m)); }, bench::a_chaud);
    bench::rapport("Balance générale", moteur, "Agrégat brut", base);
    benchmark::Shutdown();
    return 0;
}
