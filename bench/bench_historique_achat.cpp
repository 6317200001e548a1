// The purchase history tab over 20 000 purchases: its load under "Tous"
// (query, rows, footer, the rows in view built) beside the bare query, and
// one search keystroke (the loaded rows narrowed, the table refilled) beside
// the same bare query, which is what a keystroke would cost if it read the
// database. Goals: 500 ms for the load, 16 ms for a keystroke. Each
// repetition is one run, so "max" is the worst single run.
#include "core/db/session.h"
#include "core/signals/global_signals.h"
#include "support/lancement.h"
#include "support/programme.h"
#include "support/test_support.h"
#include "ui/widgets/achats/historique_achat_widget.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QTableWidget>

#include <benchmark/benchmark.h>

namespace {

using achats::HistoriqueAchatWidget;

const char* const NOMS[] = {"Grossiste", "Boulangerie", "Distribution", "Import", "Quincaillerie", "Textile"};

struct Environnement {
    test_support::TempShopDatabase db;
    bench::ProgrammeDuBanc programme{"bench_historique_achat"};
    ProcessSignals signaux;
    Environnement()
    {
        session_scope([](Session& s) {
            QSqlQuery f = s.prepare(QStringLiteral("INSERT INTO \"Fournisseurs\" (\"Nom_Fournisseur\", solde_dette) VALUES (?, 0)"));
            for (int i = 0; i < 200; ++i) {
                f.bindValue(0, QStringLiteral("%1 %2").arg(QString::fromUtf8(NOMS[i % 6])).arg(i));
                Session::exec(f);
            }
            QSqlQuery q = s.prepare(QStringLiteral(
                "INSERT INTO \"Factures\" (\"Type_Facture\", \"Date_Facture\", \"Total_Montant\", \"Montant_Paye\","
                " \"ID_Fournisseur\") VALUES (?, ?, ?, ?, ?)"));
            const QDateTime debut(QDate::currentDate().addDays(-730), QTime(8, 0));
            for (int i = 0; i < 24000; ++i) {
                // One sale in six: the history skips them.
                const bool vente = i % 6 == 5;
                const double total = 5000.0 * (i % 97 + 1);
                q.bindValue(0, vente ? QStringLiteral("VENTE") : QStringLiteral("ACHAT"));
                q.bindValue(1, debut.addSecs(qint64(i) * 2628).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                q.bindValue(2, total);
                q.bindValue(3, i % 3 == 0 ? QVariant() : QVariant(i % 3 == 1 ? total : total / 2));
                q.bindValue(4, i % 10 == 0 ? QVariant() : QVariant(i % 200 + 1));
                Session::exec(q);
            }
        });
    }
};

HistoriqueAchatWidget& widget()
{
    static HistoriqueAchatWidget* w = [] {
        bench::fixture<Environnement>();
        auto* h = new HistoriqueAchatWidget;
        h->resize(1100, 620);
        h->show();
        QCoreApplication::processEvents();
        return h;
    }();
    return *w;
}

void BM_chargement_tous(benchmark::State& state)
{
    HistoriqueAchatWidget& w = widget();
    w.search_input->clear();
    for (auto _ : state) {
        w.load_achats();
        bench::evenements();
        benchmark::DoNotOptimize(w.table->rowCount());
    }
    state.counters["lignes"] = w.table->rowCount();
}
BENCHMARK(BM_chargement_tous)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(8)->ComputeStatistics("max", bench::pire);

// Baseline: the query alone, under "Tous".
void BM_requete_tous(benchmark::State& state)
{
    bench::fixture<Environnement>();
    for (auto _ : state)
        benchmark::DoNotOptimize(HistoriqueAchatWidget::lire_achats(std::nullopt, std::nullopt).size());
}
BENCHMARK(BM_requete_tous)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(8)->ComputeStatistics("max", bench::pire);

const QStringList& frappes()
{
    static const QStringList f{QStringLiteral("g"), QStringLiteral("gr"), QStringLiteral("gro"), QStringLiteral("gros"),
                               QStringLiteral("gro"), QStringLiteral("gr"), QStringLiteral("g"), QString(),
                               QStringLiteral("2"), QStringLiteral("20"), QStringLiteral("202"), QString()};
    return f;
}

// One keystroke: the loaded rows narrowed and the table refilled.
void BM_frappe_recherche(benchmark::State& state)
{
    HistoriqueAchatWidget& w = widget();
    w.load_achats();
    bench::evenements();
    static int i = 0;
    for (auto _ : state) {
        w.search_input->setText(frappes()[i++ % frappes().size()]);
        bench::evenements();
    }
}
BENCHMARK(BM_frappe_recherche)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(48)->ComputeStatistics("max", bench::pire);

} // namespace

int main(int argc, char** argv)
{
    return bench::executer<QApplication>(argc, argv);
}
