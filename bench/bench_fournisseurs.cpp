// The supplier window with 5 000 suppliers: its whole load (read, table,
// cards) beside the bare list query, and one search keystroke (the query
// through the controller and the table refilled) beside the bare search
// query. Goals: 500 ms for the load, 50 ms for a keystroke. A load runs five
// times; a keystroke is one run per repetition, so its "max" is the worst
// single keystroke, printed beside the mean.
#include "core/controllers/fournisseur_controller.h"
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/lancement.h"
#include "support/programme.h"
#include "support/test_support.h"
#include "ui/widgets/components/fournisseur_table.h"
#include "ui/widgets/fournisseur/fournisseur_dialog.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

namespace {

const char* const NOMS[] = {"Grossiste", "Boulangerie", "Distribution", "Import", "Quincaillerie", "Textile"};

struct Environnement {
    test_support::TempShopDatabase db;
    bench::ProgrammeDuBanc programme{"bench_fournisseurs"};
    ProcessSignals signaux;
    Environnement()
    {
        session_scope([](Session& s) {
            QSqlQuery q = s.prepare(QStringLiteral(
                "INSERT INTO \"Fournisseurs\" (\"Nom_Fournisseur\", \"Telephone\", \"Contact\", \"Email\","
                " \"Adresse\", solde_dette) VALUES (?, ?, ?, ?, ?, ?)"));
            for (int i = 0; i < 5000; ++i) {
                q.bindValue(0, QStringLiteral("%1 %2").arg(QString::fromUtf8(NOMS[i % 6])).arg(i));
                q.bindValue(1, QStringLiteral("70 %1").arg(i, 6, 10, QLatin1Char('0')));
                q.bindValue(2, QStringLiteral("Contact %1").arg(i));
                q.bindValue(3, i % 3 ? QVariant(QStringLiteral("f%1@exemple.com").arg(i)) : QVariant());
                q.bindValue(4, i % 2 ? QVariant(QStringLiteral("Zone %1").arg(i % 40)) : QVariant());
                q.bindValue(5, double(i % 5) * 25000);
                Session::exec(q);
            }
        });
    }
};

void BM_chargement_fenetre(benchmark::State& state)
{
    bench::fixture<Environnement>();
    fournisseur::FournisseurDialog fenetre;
    fenetre.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        fenetre._processing = false;
        fenetre.load_fournisseurs();
        bench::evenements();
        benchmark::DoNotOptimize(fenetre.fournisseur_table->get_fournisseur_count());
    }
}
BENCHMARK(BM_chargement_fenetre)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ComputeStatistics("max", bench::pire);

// Baseline of the load: the list query alone.
void BM_requete_liste(benchmark::State& state)
{
    bench::fixture<Environnement>();
    FournisseurController controller;
    for (auto _ : state)
        benchmark::DoNotOptimize(controller.lister_fournisseurs().size());
}
BENCHMARK(BM_requete_liste)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->ComputeStatistics("max", bench::pire);

const QStringList& frappes()
{
    static const QStringList f{QStringLiteral("g"), QStringLiteral("gr"), QStringLiteral("gro"), QStringLiteral("gros"),
                               QStringLiteral("gro"), QStringLiteral("gr"), QStringLiteral("g"), QStringLiteral("7")};
    return f;
}

// One keystroke in the search field: the search query and the table refilled.
void BM_frappe_recherche(benchmark::State& state)
{
    bench::fixture<Environnement>();
    fournisseur::FournisseurDialog fenetre;
    fenetre.show();
    QCoreApplication::processEvents();
    static int i = 0;
    for (auto _ : state) {
        fenetre.search_input->setText(frappes()[i++ % frappes().size()]);
        bench::evenements();
    }
}
BENCHMARK(BM_frappe_recherche)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(48)->ComputeStatistics("max", bench::pire);

// Baseline of a keystroke: the search query alone.
void BM_requete_recherche(benchmark::State& state)
{
    bench::fixture<Environnement>();
    FournisseurController controller;
    static int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(controller.rechercher_fournisseurs(frappes()[i++ % frappes().size()]).size());
}
BENCHMARK(BM_requete_recherche)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(48)->ComputeStatistics("max", bench::pire);

} // namespace

int main(int argc, char** argv)
{
    return bench::executer<QApplication>(argc, argv);
}
