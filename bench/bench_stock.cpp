// Stock history on a large file (2 000 000 movements over 10 000 products):
// one product's month of history and its statistics through the service,
// each beside the bare SQL that returns the same rows; and the product
// dialog with 10 000 products: a load and one keystroke's filter.
// Every benchmark reports its worst iteration ("pire_ms") beside the mean.
#include "core/db/models/formats.h"
#include "core/db/session.h"
#include "core/services/produit_mouvement_service.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_produit.h"
#include "support/lancement.h"
#include "support/programme.h"
#include "support/test_support.h"
#include "ui/widgets/produits/product_table_widget.h"
#include "ui/widgets/produits/produit_dialog.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

// Builds one large stock database, then times reads of it through MouvementService, through direct
// SQL and through ProduitDialog. Each benchmark starts by calling env(): the first call creates
// and fills the database, later ones get the same object back, and the cost stays outside the
// timed body. chronometrer runs that body and records the mean and the worst time, while
// produit_suivant moves the history and statistics benchmarks on to another product at each
// iteration. A service benchmark and its SQL twin are comparable only while they share the same
// data and the same date bounds.
constexpr int PRODUITS = 10000;
// 2 000 000 / 10 000 gives 200 movements per product; spread over 400 days, about 15 of them fall
// in a 30-day window, well below the LIMIT 100 of the SQL baseline.
constexpr int MOUVEMENTS = 2000000;

void remplir()
{
    session_scope([](Session& s) {
        QSqlQuery p = s.prepare(QStringLiteral("INSERT INTO produit (nom, prix_unitaire, quantite_base, categorie,"
                                               " unite_base, gestion_stock, actif) VALUES (?, ?, ?, ?, 'Unité', 1, 1)"));
        for (int i = 0; i < PRODUITS; ++i) {
            // Every name contains "Article", so a search for "r" occurs in all 10 000 names, while
            // "riz" occurs only where i is not a multiple of 3, in 6 666 of them.
            p.bindValue(0, QStringLiteral("Article %1 %2").arg(i % 3 ? QStringLiteral("riz") : QStringLiteral("huile")).arg(i));
            p.bindValue(1, 100 + i % 900);
            p.bindValue(2, i % 120);
            p.bindValue(3, i % 2 ? QStringLiteral("Alimentation") : QStringLiteral("Boissons"));
            Session::exec(p);
        }
        QSqlQuery m = s.prepare(QStringLiteral(
            "INSERT INTO mouvements_stock (produit_id, type_mouvement, quantite, unite, quantite_base, stock_avant,"
            " stock_apres, motif, utilisateur, date_mouvement) VALUES (?, ?, ?, 'Unité', ?, 0, ?, 'Vente', 'awa', ?)"));
        const QDateTime maintenant = QDateTime::currentDateTime();
        // The fixed seed gives the same sequence of offsets at each run; only the current time
        // they are subtracted from changes.
        QRandomGenerator rng(42);
        const char* types[] = {"ENTREE", "SORTIE", "SORTIE", "AJUSTEMENT"};
        for (int i = 0; i < MOUVEMENTS; ++i) {
            // Product ids are not set by the first insert, so this relies on an empty table
            // numbering them from 1 to PRODUITS.
            m.bindValue(0, 1 + i % PRODUITS);
            m.bindValue(1, QString::fromLatin1(types[i % 4]));
            m.bindValue(2, 1 + i % 7);
            m.bindValue(3, 1 + i % 7);
            m.bindValue(4, i % 50);
            // About 200 movements per product spread over 400 days.
            m.bindValue(5, datetime_to_db(maintenant.addSecs(-qint64(rng.bounded(400 * 86400)))));
            Session::exec(m);
        }
    });
}

// Members are constructed in order before the constructor body runs, so the database and the
// signals exist by the time remplir() opens its session.
struct Environnement {
    test_support::TempShopDatabase db;
    bench::ProgrammeDuBanc programme{"bench_stock"};
    ProcessSignals signaux;
    Environnement() { remplir(); }
};

Environnement& env()
{
    // Built once, at the first call, and held by pointer without being deleted, so its destructors
    // do not run at exit. The product tables are registered before TempShopDatabase is
    // constructed.
    static Environnement* e = [] {
        test_support::enregistrer_tables_produit();
        return new Environnement;
    }();
    return *e;
}

// Times each iteration by hand so that the worst one can be reported.
template <class F>
void chronometrer(benchmark::State& state, F&& f)
{
    double pire = 0;
    for (auto _ : state) {
        const double ms = bench::chrono_ms(f);
        pire = std::max(pire, ms);
        // The library expects seconds: 2.5 ms is passed as 0.0025. The value counts only for
        // benchmarks registered with UseManualTime().
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["pire_ms"] = pire;
}

// Steps through the ids 1, 7920, 5839 and so on. 7919 shares no factor with 10 000, so all the
// products come up before one repeats; changing PRODUITS to a multiple of 7919 would break that.
// The counter is shared by the four callers, so each one continues where the previous one stopped.
qint64 produit_suivant()
{
    static qint64 i = 0;
    return 1 + (i++ * 7919) % PRODUITS;
}

void BM_historique_mois_service(benchmark::State& state)
{
    env();
    const QDate fin = QDate::currentDate();
    const QDate debut = fin.addDays(-30);
    chronometrer(state, [&] { benchmark::DoNotOptimize(MouvementService::get_mouvements(produit_suivant(), debut, fin)); });
}
// A fixed iteration count keeps the library from choosing its own, so the service and its SQL twin
// each read 500 products.
BENCHMARK(BM_historique_mois_service)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);

// The baseline: the same rows read with a bare prepared query.
void BM_historique_mois_sql(benchmark::State& state)
{
    env();
    const QDate fin = QDate::currentDate();
    const QString debut = fin.addDays(-30).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    // The upper bound is excluded, so it is midnight of tomorrow: on 31 March the range runs from
    // 1 March 00:00:00 up to, but not including, 1 April 00:00:00, and today's movements are in
    // it.
    const QString apres = fin.addDays(1).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    chronometrer(state, [&] {
        session_scope(
            [&](Session& s) {
                QSqlQuery q = s.exec(QStringLiteral("SELECT * FROM mouvements_stock WHERE produit_id = ? AND "
                                                    "date_mouvement >= ? AND date_mouvement < ? "
                                                    "ORDER BY date_mouvement DESC LIMIT 100"),
                                     {produit_suivant(), debut, apres});
                // Counts values, not rows: 15 rows of 13 columns give 195. Reading each column
                // makes the baseline pay for fetching the data, not just for stepping through the
                // rows.
                int n = 0;
                while (q.next())
                    for (int c = 0; c < 13; ++c)
                        benchmark::DoNotOptimize(q.value(c)), ++n;
                benchmark::DoNotOptimize(n);
            },
            Verrou::Lecture);
    });
}
BENCHMARK(BM_historique_mois_sql)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_statistiques_service(benchmark::State& state)
{
    env();
    chronometrer(state, [&] { benchmark::DoNotOptimize(MouvementService::get_statistiques_mouvements(produit_suivant())); });
}
BENCHMARK(BM_statistiques_service)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_statistiques_sql(benchmark::State& state)
{
    env();
    chronometrer(state, [&] {
        session_scope(
            [&](Session& s) {
                // A CASE without ELSE yields NULL, which TOTAL and COUNT skip, so AJUSTEMENT rows
                // enter none of the four figures. TOTAL gives 0.0 rather than NULL when nothing
                // matches.
                QSqlQuery q = s.exec(
                    QStringLiteral("SELECT TOTAL(CASE WHEN type_mouvement IN ('ENTREE', 'ENTREE_INITIALE') THEN quantite_base END),"
                                   " TOTAL(CASE WHEN type_mouvement = 'SORTIE' THEN quantite_base END),"
                                   " COUNT(CASE WHEN type_mouvement IN ('ENTREE', 'ENTREE_INITIALE') THEN id END),"
                                   " COUNT(CASE WHEN type_mouvement = 'SORTIE' THEN id END)"
                                   " FROM mouvements_stock WHERE produit_id = ?"),
                    {produit_suivant()});
                // An aggregate without GROUP BY returns exactly one row, even for a product
                // without movements.
                q.next();
                benchmark::DoNotOptimize(q.value(0));
            },
            Verrou::Lecture);
    });
}
BENCHMARK(BM_statistiques_sql)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);

// Opening the dialog loads the 10 000 products into the table and the cards.
void BM_dialogue_chargement(benchmark::State& state)
{
    env();
    ProduitDialog d;
    d.show();
    // Handles the events left by the first show before timing starts, so they are not charged to
    // the first iteration.
    QCoreApplication::processEvents();
    chronometrer(state, [&] {
        d.charger_produits();
        QCoreApplication::processEvents();
    });
}
BENCHMARK(BM_dialogue_chargement)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// One keystroke in the search field: the table filtered and repainted.
void BM_dialogue_frappe(benchmark::State& state)
{
    env();
    ProduitDialog d;
    d.show();
    QCoreApplication::processEvents();
    // Types up to "riz 12", then deletes back to a cleared field. Neighbouring entries differ,
    // also from the last to the first, because setText with an unchanged text emits no
    // textChanged. The 80 iterations make ten rounds of the eight entries.
    const QStringList frappes{QStringLiteral("r"), QStringLiteral("ri"), QStringLiteral("riz"), QStringLiteral("riz 1"),
                              QStringLiteral("riz 12"), QStringLiteral("riz 1"), QStringLiteral("riz"), QString()};
    int i = 0;
    chronometrer(state, [&] {
        d.search_input->setText(frappes[i++ % frappes.size()]);
        QCoreApplication::processEvents();
    });
}
BENCHMARK(BM_dialogue_frappe)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(80);

} // namespace

// The BENCHMARK lines register their functions before main starts; the QApplication type is needed
// because two of them create widgets.
int main(int argc, char** argv)
{
    return bench::executer<QApplication>(argc, argv);
}
