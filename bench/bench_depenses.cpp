// The expenses window over 100 000 expenses: one load (the 100 newest rows
// and the four cards, period "Tout") beside the bare SQL of that list and
// those sums on a plain connection (the baseline). Goals: under 50 ms, and
// under 1.5 times the baseline. Each runs five times; the worst ("max") is
// printed beside the mean, and the ratio of the means at the end.
#include "core/config/categories_depense.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/lancement.h"
#include "support/programme.h"
#include "support/test_support.h"
#include "ui/widgets/depense/depense_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

struct Environnement {
    test_support::TempShopDatabase db;
    bench::ProgrammeDuBanc programme{"bench_depenses"};
    ProcessSignals signaux;
    Environnement()
    {
        const QStringList cats = categories_depense::CATEGORIES();
        const QDate d0 = QDate::currentDate().addDays(-3000);
        session_scope([&](Session& s) {
            QSqlQuery q = s.prepare(QStringLiteral("INSERT INTO depenses (beneficiaire, categorie, description, montant,"
                                                   " date_depense, mode_paiement) VALUES ('', ?, ?, ?, ?, 'ESPECES')"));
            for (int i = 0; i < 100000; ++i) {
                const QString c = cats.at(i % cats.size());
                q.bindValue(0, c);
                q.bindValue(1, categories_depense::description_auto(c));
                q.bindValue(2, double(1000 + (i % 97) * 250));
                q.bindValue(3, d0.addDays(i % 3001).toString(QStringLiteral("yyyy-MM-dd")));
                Session::exec(q);
            }
        });
    }
};

// Milliseconds of every iteration, per benchmark, for the closing ratio.
std::vector<double> g_fenetre, g_brut;

void BM_chargement_fenetre(benchmark::State& state)
{
    bench::fixture<Environnement>();
    DepenseDialog fenetre;
    fenetre.periode_filter->setCurrentText(QStringLiteral("Tout"));
    fenetre.show();
    QCoreApplication::processEvents();
    for (auto _ : state)
        g_fenetre.push_back(bench::chrono_ms([&] {
            fenetre._processing = false;
            fenetre.load_depenses();
            QCoreApplication::processEvents();
            benchmark::DoNotOptimize(fenetre.table->rowCount());
        }));
}
BENCHMARK(BM_chargement_fenetre)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ComputeStatistics("max", bench::pire);

// Baseline: the same list and sums as bare SQL, the statements the window's
// controller runs, rows read into values.
void BM_sql_brut(benchmark::State& state)
{
    bench::fixture<Environnement>();
    SessionManager m(get_manager().url());
    Session s = m.init().get_session();
    const QDate t = QDate::currentDate();
    const QDate debut_mois(t.year(), t.month(), 1);
    const QString f = QStringLiteral("yyyy-MM-dd");
    for (auto _ : state)
        g_brut.push_back(bench::chrono_ms([&] {
            QSqlQuery l = s.exec(QStringLiteral("SELECT * FROM depenses ORDER BY date_depense DESC, id DESC LIMIT 100"));
            int n = 0;
            while (l.next())
                n += l.value(4).toInt() > 0;
            QSqlQuery g = s.exec(QStringLiteral("SELECT categorie, COUNT(*), COALESCE(SUM(montant), 0) FROM depenses"
                                                " GROUP BY categorie"));
            double total = 0;
            while (g.next())
                total += g.value(2).toDouble();
            QSqlQuery k = s.exec(
                QStringLiteral("SELECT (SELECT COALESCE(SUM(montant), 0) FROM depenses WHERE date_depense = ?),"
                               " (SELECT COALESCE(SUM(montant), 0) FROM depenses WHERE date_depense"
                               " BETWEEN ? AND ?)"),
                {t.toString(f), debut_mois.toString(f), debut_mois.addMonths(1).addDays(-1).toString(f)});
            k.next();
            benchmark::DoNotOptimize(n + total + k.value(0).toDouble());
        }));
}
BENCHMARK(BM_sql_brut)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ComputeStatistics("max", bench::pire);

} // namespace

int main(int argc, char** argv)
{
    return bench::executer<QApplication>(argc, argv, [] {
        if (g_fenetre.empty() || g_brut.empty())
            return;
        const bench::Mesure f = bench::resumer(g_fenetre), b = bench::resumer(g_brut);
        std::printf("Chargement de la fenêtre : moyenne %.1f ms, pire %.1f ms (objectif 50 ms)\n"
                    "SQL brut : moyenne %.1f ms, pire %.1f ms\n"
                    "Rapport fenêtre / SQL brut : %.2f (objectif 1.5)\n",
                    f.moyenne, f.pire, b.moyenne, b.pire, bench::ratio(f, b));
    });
}
