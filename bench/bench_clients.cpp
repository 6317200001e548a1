// The customer window with 10 000 customers: its whole load (read, table,
// statistics) beside a plain text-only QTableWidget of the same rows (the
// baseline), and one search keystroke over the loaded list. Goals: 300 ms
// for the load, 16 ms for a keystroke. Each runs five times; the worst
// ("max") is printed beside the mean.
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/lancement.h"
#include "support/test_support.h"
#include "ui/widgets/client/client_dialog.h"
#include "ui/widgets/components/client_table.h"
#include "ui/widgets/inputs/search_input.h"

#include <QApplication>
#include <QTableWidget>

#include <benchmark/benchmark.h>

namespace {

const char* const NOMS[] = {"Awa", "Moussa", "Fatoumata", "Ibrahim", "Mariam", "Seydou", "Kadiatou", "Oumar"};

struct Environnement {
    test_support::TempShopDatabase db;
    ProcessSignals signaux;
    Environnement()
    {
        session_scope([](Session& s) {
            QSqlQuery q = s.prepare(QStringLiteral("INSERT INTO \"Clients\" (\"Nom\", \"Telephone\", \"Email\","
                                                   " \"Adresse\", solde_dette) VALUES (?, ?, ?, ?, ?)"));
            for (int i = 0; i < 10000; ++i) {
                q.bindValue(0, QStringLiteral("%1 Client %2").arg(QString::fromUtf8(NOMS[i % 8])).arg(i));
                q.bindValue(1, QStringLiteral("70 %1").arg(i, 6, 10, QLatin1Char('0')));
                q.bindValue(2, i % 3 ? QVariant(QStringLiteral("client%1@mail.ml").arg(i)) : QVariant());
                q.bindValue(3, i % 2 ? QVariant(QStringLiteral("Quartier %1, Bamako").arg(i % 50)) : QVariant());
                q.bindValue(4, double(i % 7) * 1500);
                Session::exec(q);
            }
        });
    }
};

void BM_chargement_fenetre(benchmark::State& state)
{
    bench::fixture<Environnement>();
    ClientDialog fenetre;
    fenetre.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        fenetre._processing = false;
        fenetre.load_clients();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(fenetre.client_table->get_client_count());
    }
}
BENCHMARK(BM_chargement_fenetre)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ComputeStatistics("max", bench::pire);

// Baseline: the same rows read by the same controller into text items.
void BM_table_texte_seule(benchmark::State& state)
{
    bench::fixture<Environnement>();
    ClientController controller;
    QTableWidget table(0, 4);
    table.resize(1150, 400);
    table.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        const auto clients = controller.lister_clients();
        table.setRowCount(0);
        table.setRowCount(int(clients.size()));
        int r = 0;
        for (const Client& c : clients) {
            table.setItem(r, 0, new QTableWidgetItem(c.Nom + QLatin1Char('\n') + c.Adresse));
            table.setItem(r, 1, new QTableWidgetItem(c.Telephone + QLatin1Char('\n') + c.Email));
            table.setItem(r, 2, new QTableWidgetItem(ClientTable::texte_dette(c.solde_dette)));
            table.setItem(r, 3, new QTableWidgetItem(QString()));
            ++r;
        }
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_table_texte_seule)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ComputeStatistics("max", bench::pire);

// One keystroke in the search field: the filter over every loaded customer
// and the table redrawn.
void BM_frappe_recherche(benchmark::State& state)
{
    bench::fixture<Environnement>();
    ClientDialog fenetre;
    fenetre.show();
    QCoreApplication::processEvents();
    const QStringList frappes{QStringLiteral("a"), QStringLiteral("aw"), QStringLiteral("awa"), QStringLiteral("awa c"),
                              QStringLiteral("awa cl"), QStringLiteral("awa c"), QStringLiteral("awa"), QString()};
    int i = 0;
    for (auto _ : state) {
        fenetre.search_input->setText(frappes[i++ % frappes.size()]);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_frappe_recherche)->Unit(benchmark::kMillisecond)->Iterations(16)->Repetitions(5)->ComputeStatistics("max", bench::pire);

} // namespace

int main(int argc, char** argv)
{
    return bench::executer<QApplication>(argc, argv);
}
