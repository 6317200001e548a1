// The supplier file of a supplier with 2 000 purchase invoices among
// 200 000, under "Toutes": the load (query, rows, the pay buttons of the
// rows in view, the total) beside the bare query. Goal: 300 ms. Each runs
// five times; the worst ("max") is printed beside the mean, and at the end
// the mean and worst of every single load beside those of the bare query.
#include "core/db/models/facture.h"
#include "core/db/models/fournisseur.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/lancement.h"
#include "support/programme.h"
#include "support/test_support.h"
#include "ui/widgets/fournisseur/details_fournisseur_dialog.h"

#include <QApplication>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int FOURNISSEURS = 100;
constexpr int FACTURES = 200000;

struct Environnement {
    test_support::TempShopDatabase db;
    bench::ProgrammeDuBanc programme{"bench_dossier_fournisseur"};
    ProcessSignals signaux;
    Fournisseur cible;
    Environnement()
    {
        session_scope([&](Session& s) {
            QSqlQuery f = s.prepare(
                QStringLiteral("INSERT INTO \"Fournisseurs\" (\"Nom_Fournisseur\", solde_dette) VALUES (?, ?)"));
            for (int i = 0; i < FOURNISSEURS; ++i) {
                f.bindValue(0, QStringLiteral("Fournisseur %1").arg(i));
                f.bindValue(1, 1000000.0);
                Session::exec(f);
            }
            // One invoice in 100 goes to supplier 1 (2 000 of them), one in
            // ten is a sale; two purchases in three are still owed.
            QSqlQuery q = s.prepare(QStringLiteral(
                "INSERT INTO \"Factures\" (\"ID_Fournisseur\", \"ID_Client\", \"Type_Facture\", \"Date_Facture\","
                " \"Total_Montant\", \"Montant_Paye\", numero_facture_fournisseur) VALUES (?, ?, ?, ?, ?, ?, ?)"));
            const QDateTime debut(QDate(2020, 1, 1), QTime(8, 0));
            for (int i = 0; i < FACTURES; ++i) {
                const bool vente = i % 10 == 3;
                const int fournisseur = i % 100 == 0 ? 1 : 2 + i % (FOURNISSEURS - 1);
                q.bindValue(0, vente ? QVariant() : QVariant(fournisseur));
                q.bindValue(1, vente ? QVariant(1) : QVariant());
                q.bindValue(2, vente ? QStringLiteral("VENTE") : QStringLiteral("ACHAT"));
                q.bindValue(3, debut.addSecs(qint64(i) * 600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                q.bindValue(4, 10000.0 + i % 7 * 1500);
                q.bindValue(5, i % 3 == 0 ? 10000.0 + i % 7 * 1500 : i % 3 == 1 ? 2500.0 : 0.0);
                q.bindValue(6, i % 2 ? QVariant(QStringLiteral("F-%1").arg(i)) : QVariant());
                Session::exec(q);
            }
            cible = *Fournisseur::mapper().get(s, 1);
        });
    }
};

// Milliseconds of every iteration, per benchmark.
std::vector<double> g_dossier, g_requete;

void BM_dossier_toutes(benchmark::State& state)
{
    Environnement& e = bench::fixture<Environnement>();
    fournisseur::DetailsFournisseurDialog dossier(e.cible);
    dossier.show();
    QCoreApplication::processEvents();
    for (auto _ : state)
        g_dossier.push_back(bench::chrono_ms([&] {
            dossier.charger_factures();
            QCoreApplication::processEvents();
            benchmark::DoNotOptimize(dossier.table->rowCount());
        }));
    state.counters["lignes"] = dossier.table->rowCount();
}
BENCHMARK(BM_dossier_toutes)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ComputeStatistics("max", bench::pire);

// Baseline: the same query alone.
void BM_requete_factures(benchmark::State& state)
{
    Environnement& e = bench::fixture<Environnement>();
    for (auto _ : state)
        g_requete.push_back(bench::chrono_ms([&] {
            const auto f = session_scope(
                [&](Session& s) {
                    return Facture::mapper().select(s,
                                                    QStringLiteral("\"ID_Fournisseur\" = ? AND \"Type_Facture\" = 'ACHAT'"),
                                                    {e.cible.ID_Fournisseur}, QStringLiteral("\"Date_Facture\" DESC"));
                },
                Verrou::Lecture);
            benchmark::DoNotOptimize(f.size());
        }));
}
BENCHMARK(BM_requete_factures)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ComputeStatistics("max", bench::pire);

} // namespace

int main(int argc, char** argv)
{
    return bench::executer<QApplication>(argc, argv, [] {
        if (g_dossier.empty() || g_requete.empty())
            return;
        const bench::Mesure d = bench::resumer(g_dossier), r = bench::resumer(g_requete);
        std::printf("Dossier sous « Toutes » : moyenne %.1f ms, pire %.1f ms (objectif 300 ms)\n"
                    "Requête seule : moyenne %.1f ms, pire %.1f ms\n"
                    "Rapport dossier / requête : %.1f\n",
                    d.moyenne, d.pire, r.moyenne, r.pire, bench::ratio(d, r));
    });
}
