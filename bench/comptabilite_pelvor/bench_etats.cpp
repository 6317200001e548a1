// The statements over 1 000 000 entry lines on the shipped chart (trial
// balance, balance sheet, a year's income statement), each against a raw
// aggregate loop over the same lines; then the same book with 200 000 lines in
// memory and the 800 000 earlier ones as carried totals. Mean and worst of
// several runs, and the ratio of the means (goal: under 1.5).

#include "comptabilite_pelvor/comptabilite_pelvor.h"
#include "support/mesure.h"

#include <QHash>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>

using namespace comptabilite_pelvor;
using modeles::EcritureRef;

namespace {

// Builds one book of balanced two-line entries and loads it into two engines: one keeps every
// entry in memory, the other keeps the entries from a cut date on and folds the earlier ones into
// totals per account. The trial balance has to come out the same on both before anything is timed,
// or the program stops with exit code 1. The statement generators and their raw loops then run on
// each engine in turn. They read the same entries and carried totals, so an engine must be
// completely filled before it is measured.
constexpr int kLignes = 1'000'000;
constexpr int kRuns = 5;
const QDate kDebut(2022, 1, 1);
const QDate kAnnee(2026, 1, 1);  // the last of five years
const QDate kFin(2026, 12, 31);

std::shared_ptr<ChargeurPlanComptable> plan() {
    static auto p = [] {
        auto c = std::make_shared<ChargeurPlanComptable>();
        c->charger();
        return c;
    }();
    return p;
}

// Entries come out in date order, because the day is computed from the rank i; main relies on this
// to find its cut by position. The fixed seed gives the same accounts and amounts on each run.
std::vector<EcritureRef> livre() {
    std::vector<QString> postables;
    for (const auto &c : plan()->get_comptes_mouvement())
        if (c->code.at(0) >= '1' && c->code.at(0) <= '8') postables.push_back(c->code);
    QRandomGenerator rng(42);
    std::vector<EcritureRef> ecritures;
    ecritures.reserve(kLignes / 2);
    // Both end days count, which makes 1826 days with the leap year 2024. The last rank gives 499
    // 999 * 1826 / 500 000 = 1825 in whole numbers, which is 31 December 2026, so no entry falls
    // after kFin.
    const int jours = int(kDebut.daysTo(kFin)) + 1;
    for (int i = 0; i < kLignes / 2; ++i) {
        const qint64 montant = 100 + rng.bounded(1'000'000);
        ecritures.push_back(std::make_shared<Ecriture>(
            kDebut.addDays(qint64(i) * jours / (kLignes / 2)), QStringLiteral("Vente"),
            std::vector<LigneEcriture>{
                LigneEcriture::au_debit(postables[rng.bounded(int(postables.size()))], montant),
                LigneEcriture::au_credit(postables[rng.bounded(int(postables.size()))], montant)},
            QStringLiteral("VT"), std::nullopt, QStringLiteral("id"), kDebut));
    }
    return ecritures;
}

using bench::Mesure;

template <class F>
Mesure mesurer(F &&f) {
    return bench::mesurer(kRuns, f);
}

// Raw aggregates: totals per code over the lines, then one figure per posting account.
QHash<QString, modeles::Totaux> totaux_bruts(const MoteurComptable &m, const std::optional<QDate> &debut,
                                              const std::optional<QDate> &fin) {
    // Carried totals have no dates, so they can only seed an aggregate without a start date. They
    // then count in full whatever fin says, so fin must not be earlier than the last day they
    // cover.
    QHash<QString, modeles::Totaux> t = debut ? QHash<QString, modeles::Totaux>{} : m.totaux_reportes;
    for (const auto &e : m.ecritures) {
        if ((debut && e->date < *debut) || (fin && e->date > *fin)) continue;
        for (const auto &l : e->lignes) {
            auto &x = t[l.compte];
            x.debit += l.debit;
            x.credit += l.credit;
        }
    }
    return t;
}

qint64 brut_balance(const MoteurComptable &m) {
    const auto t = totaux_bruts(m, std::nullopt, std::nullopt);
    qint64 s = 0;
    for (const auto &c : m.comptes_index)
        if (c->est_mouvement) {
            const auto x = t.value(c->code);
            // Only net debit balances count: 500 debit against 300 credit adds 200, the reverse
            // adds 0.
            s += std::max<qint64>(x.debit - x.credit, 0);
        }
    return s;
}

qint64 brut_bilan(const MoteurComptable &m) {
    const auto t = totaux_bruts(m, std::nullopt, kFin);
    const auto avant = totaux_bruts(m, std::nullopt, kAnnee.addDays(-1));
    qint64 s = 0;
    for (const auto &c : m.comptes_index)
        if (c->est_mouvement) {
            const auto x = t.value(c->code);
            const auto y = avant.value(c->code);
            // Codes starting below 6 add the size of their balance at kFin, whichever side it is
            // on; the others add credit less debit up to the day before kAnnee. That is why two
            // aggregates are needed.
            s += c->code.at(0) < '6' ? std::abs(x.debit - x.credit) : (y.credit - y.debit);
        }
    return s;
}

qint64 brut_resultat(const MoteurComptable &m) {
    const auto t = totaux_bruts(m, kAnnee, kFin);
    qint64 s = 0;
    for (const auto &c : m.comptes_index)
        if (c->est_mouvement && (c->code.at(0) == '6' || c->code.at(0) == '7')) {
            const auto x = t.value(c->code);
            s += c->calculer_solde(x.debit, x.credit);
        }
    return s;
}

struct Chiffres {
    Mesure balance, bilan, resultat, brut_b, brut_bi, brut_r;
};

// Each generator is constructed inside its timed call, so its set-up counts in the figure.
Chiffres mesurer_tout(const MoteurComptable &m) {
    Chiffres c;
    c.balance = mesurer([&] { benchmark::DoNotOptimize(etats::BalanceGenerator(m).generer()); });
    c.brut_b = mesurer([&] { benchmark::DoNotOptimize(brut_balance(m)); });
    c.bilan = mesurer([&] { benchmark::DoNotOptimize(etats::BilanGenerator(m).generer(kFin)); });
    c.brut_bi = mesurer([&] { benchmark::DoNotOptimize(brut_bilan(m)); });
    c.resultat = mesurer([&] { benchmark::DoNotOptimize(etats::CompteResultatGenerator(m).generer(kAnnee, kFin)); });
    c.brut_r = mesurer([&] { benchmark::DoNotOptimize(brut_resultat(m)); });
    return c;
}

void ligne(const char *nom, const Mesure &e, const Mesure &b) {
    constexpr bench::Chiffres c{.largeur = 8, .decimales = 1, .micro = false};
    std::printf("  %-22s état %s | brut %s | rapport %.2f (objectif < 1.5)\n", nom, bench::texte(e, c).c_str(),
                bench::texte(b, c).c_str(), bench::ratio(e, b));
}

void imprimer(const char *titre, const Chiffres &c) {
    std::printf("%s\n", titre);
    ligne("Balance générale", c.balance, c.brut_b);
    ligne("Bilan", c.bilan, c.brut_bi);
    ligne("Compte de résultat", c.resultat, c.brut_r);
}

}  // namespace

int main() {
    const std::vector<EcritureRef> toutes = livre();
    MoteurComptable entier(plan(), std::make_shared<Exercice>(Exercice::annee_civile(2026)));
    entier.ecritures = toutes;

    // 200 000 lines in memory, the 800 000 earlier ones as carried totals.
    const size_t coupure_rang = toutes.size() * 4 / 5;
    // The cut is a date, so a day is never split between memory and totals. Rank 400 000 falls on
    // day 400 000 * 1826 / 500 000 = 1460, which is 31 December 2025. That whole day stays in
    // memory, so slightly more than 200 000 lines remain: 200 438.
    const QDate coupure = toutes[coupure_rang]->date;
    MoteurComptable partiel(plan(), std::make_shared<Exercice>(Exercice::annee_civile(2026)));
    // This date must match the split below: an entry counted both in memory and in the totals
    // would weigh twice, and one in neither would be lost.
    partiel.debut_memoire = coupure;
    for (const auto &e : toutes) {
        if (e->date >= coupure) {
            partiel.ecritures.push_back(e);
            continue;
        }
        for (const auto &l : e->lignes) {
            auto &t = partiel.totaux_reportes[l.compte];
            t.debit += l.debit;
            t.credit += l.credit;
        }
    }
    const bool memes = etats::BalanceGenerator(entier).generer() == etats::BalanceGenerator(partiel).generer();
    std::printf("Livre : %d lignes sur %lld comptes ; coupure au %s : %zu lignes en mémoire ; balances %s\n",
                kLignes, qint64(entier.comptes_index.size()), qPrintable(coupure.toString(Qt::ISODate)),
                partiel.ecritures.size() * 2, memes ? "identiques" : "DIFFÉRENTES");
    if (!memes) return 1;

    const Chiffres a = mesurer_tout(entier);
    imprimer("Tout en mémoire (1 000 000 lignes) :", a);
    // The balance sheet at the end of 2026 needs the totals before the year's
    // start: the carried totals answer it only when the cut is on that day.
    partiel.debut_memoire = kAnnee;
    // Both containers are emptied before the refill, since the loop below adds to whatever they
    // hold. The entries of 31 December 2025 now move from memory into the totals.
    partiel.ecritures.clear();
    partiel.totaux_reportes.clear();
    for (const auto &e : toutes) {
        if (e->date >= kAnnee) {
            partiel.ecritures.push_back(e);
            continue;
        }
        for (const auto &l : e->lignes) {
            auto &t = partiel.totaux_reportes[l.compte];
            t.debit += l.debit;
            t.credit += l.credit;
        }
    }
    // The raw loops are timed again on this engine, so each ratio compares work over the same
    // reduced set of lines.
    const Chiffres b = mesurer_tout(partiel);
    std::printf("Reports (%zu lignes en mémoire depuis le %s, le reste en totaux reportés) :\n",
                partiel.ecritures.size() * 2, qPrintable(kAnnee.toString(Qt::ISODate)));
    imprimer("", b);
    std::printf("Côte à côte (état, moyenne) : balance %.1f / %.1f ms, bilan %.1f / %.1f ms, résultat %.1f / %.1f ms\n",
                a.balance.moyenne, b.balance.moyenne, a.bilan.moyenne, b.bilan.moyenne, a.resultat.moyenne,
                b.resultat.moyenne);
    return 0;
}
