// The cash register page over 1 000 000 till movements (three years, sales
// included): its full load (balance, today's summary, the balance at the end
// of yesterday, the last ten) beside the bare queries reading the same rows,
// and the closing report of one day of 2 000 movements (several pages)
// beside that of a quiet day.
// Prints the mean and the worst of each.
#include "core/controllers/caisse_controller.h"
#include "core/db/session.h"
#include "core/pdf/pdf_cloture_caisse.h"
#include "support/mesure.h"
#include "support/mouvements_caisse.h"
#include "support/programme.h"
#include "support/test_support.h"
#include "ui/widgets/caisse/caisse_widget.h"

#include <QApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <spdlog/spdlog.h>

#include <cstdio>

namespace {

constexpr int MOUVEMENTS = 1'000'000;
constexpr int PAR_JOUR = 900;

using bench::Mesure;

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    spdlog::set_level(spdlog::level::off);
    test_support::TempShopDatabase base;
    bench::ProgrammeDuBanc programme{"bench_caisse_page"};

    const QDateTime maintenant = bench::remplir_mouvements_caisse(MOUVEMENTS, PAR_JOUR);

    CaisseWidget page;
    const Mesure chargement = bench::mesurer(50, [&] { page.charger_donnees(); }, bench::a_chaud);

    // Baseline: the same rows read by bare indexed queries on their own connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_brut"));
    db.setDatabaseName(get_manager().engine()->file_path());
    db.open();
    const QString aujourdhui = maintenant.date().toString(Qt::ISODate);
    const QString demain = maintenant.date().addDays(1).toString(Qt::ISODate);
    Mesure brut;
    {
        QSqlQuery solde(db), jour(db), dix(db);
        solde.prepare(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN type_mouvement = 'ENTREE' THEN montant "
                                     "ELSE -montant END), 0) FROM mouvements_caisse WHERE date >= ?"));
        jour.prepare(QStringLiteral("SELECT * FROM mouvements_caisse WHERE date >= ? AND date < ?"));
        dix.prepare(QStringLiteral("SELECT * FROM mouvements_caisse ORDER BY date DESC LIMIT 10"));
        brut = bench::mesurer(50, [&] {
            for (int k = 0; k < 2; ++k) {   // today, and the balance twice as the page reads it
                solde.bindValue(0, aujourdhui);
                solde.exec();
                solde.next();
                solde.finish();
            }
            jour.bindValue(0, aujourdhui);
            jour.bindValue(1, demain);
            jour.exec();
            while (jour.next())
                benchmark::DoNotOptimize(jour.value(0));
            dix.exec();
            while (dix.next())
                benchmark::DoNotOptimize(dix.value(0));
        }, bench::a_chaud);
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_brut"));

    // One day of 2 000 movements for the report.
    DonneesCloture d;
    d.date = maintenant.date().toString(QStringLiteral("dd/MM/yyyy"));
    for (int i = 0; i < 2000; ++i) {
        MouvementCaisse m;
        m.type_mouvement = i % 7 ? MouvementCaisse::ENTREE : MouvementCaisse::SORTIE;
        m.date = QDateTime(maintenant.date(), QTime(7, 0).addSecs(i * 20));
        m.montant = 500 + i;
        m.motif = QStringLiteral("Vente au comptoir numéro %1 du jour").arg(i);
        m.mode_paiement = QStringLiteral("ESPECES");
        d.mouvements.push_back(m);
    }
    const QString chemin = QDir(base.folder()).filePath(QStringLiteral("cloture_bench.pdf"));
    std::FILE* console = stdout;
    const Mesure rapport = bench::mesurer(5, [&] {
        PDFClotureCaisse pdf;
        pdf.generer_cloture(chemin, d);
    }, bench::a_chaud);
    // Baseline: the same report of a quiet day (20 movements, one page).
    DonneesCloture calme = d;
    calme.mouvements.resize(20);
    const Mesure rapport_calme = bench::mesurer(5, [&] {
        PDFClotureCaisse pdf;
        pdf.generer_cloture(chemin, calme);
    }, bench::a_chaud);
    std::fprintf(console, "%d mouvements de caisse\n", MOUVEMENTS);
    std::fprintf(console, "Chargement de la page   %s  requêtes brutes %s  objectif < 20 ms\n",
                 bench::texte(chargement).c_str(), bench::texte(brut).c_str());
    std::fprintf(console, "Rapport de 2 000 lignes %s  rapport de 20 lignes %s  objectif < 1000 ms\n",
                 bench::texte(rapport).c_str(), bench::texte(rapport_calme).c_str());
    return 0;
}
