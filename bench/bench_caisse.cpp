// The cash register over 1 000 000 till movements (three years of a busy
// shop, one opening fund a day): the balance, today's summary and the last
// ten movements through the controller, each beside the bare indexed query
// that reads the same rows on its own connection. Prints the mean and the
// worst call of each, and the ratio of the means.
#include "core/controllers/caisse_controller.h"
#include "core/db/session.h"
#include "support/mesure.h"
#include "support/mouvements_caisse.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <spdlog/spdlog.h>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr int MOUVEMENTS = 1'000'000;
constexpr int PAR_JOUR = 900;
constexpr int APPELS = 200;

using bench::Mesure;

void exiger(QSqlQuery& q, const QString& sql = QString())
{
    if (!(sql.isEmpty() ? q.exec() : q.exec(sql)))
        throw std::runtime_error(q.lastError().text().toStdString());
}

// Reads every value of every row, as a caller of the rows would.
void lire_lignes(QSqlQuery& q)
{
    const int colonnes = q.record().count();
    while (q.next())
        for (int i = 0; i < colonnes; ++i)
            benchmark::DoNotOptimize(q.value(i));
}

void afficher(const char* nom, const Mesure& c, const Mesure& b)
{
    constexpr bench::Chiffres us{.largeur = 8, .decimales = 1, .micro = true};
    std::printf("%-22s contrôleur %s  requête brute %s  rapport %.2f\n", nom, bench::texte(c, us).c_str(),
                bench::texte(b, us).c_str(), bench::ratio(c, b));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    spdlog::set_level(spdlog::level::off);
    test_support::TempShopDatabase base;

    // Movements from about three years ago up to now, oldest first.
    const QDateTime maintenant = bench::remplir_mouvements_caisse(MOUVEMENTS, PAR_JOUR);

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_brut"));
    db.setDatabaseName(get_manager().engine()->file_path());
    if (!db.open())
        throw std::runtime_error("ouverture impossible");
    {
        CaisseController caisse;
        const QString aujourdhui = maintenant.date().toString(Qt::ISODate);
        const QString demain = maintenant.date().addDays(1).toString(Qt::ISODate);
        QSqlQuery solde(db), jour(db), dix(db);
        solde.prepare(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN type_mouvement = 'ENTREE' THEN montant "
                                     "ELSE -montant END), 0) FROM mouvements_caisse WHERE date >= ?"));
        jour.prepare(QStringLiteral("SELECT * FROM mouvements_caisse WHERE date >= ? AND date < ?"));
        dix.prepare(QStringLiteral("SELECT * FROM mouvements_caisse ORDER BY date DESC LIMIT 10"));

        double lu = 0;
        const Mesure solde_c = bench::mesurer(APPELS, [&] { lu = caisse.get_solde_actuel().value_or(0); }, bench::a_chaud);
        const Mesure solde_b = bench::mesurer(APPELS, [&] {
            solde.bindValue(0, aujourdhui);
            exiger(solde);
            solde.next();
            solde.finish();
        }, bench::a_chaud);
        std::size_t n = 0;
        const Mesure jour_c = bench::mesurer(
            APPELS, [&] { n = caisse.get_mouvements_par_jour(aujourdhui).mouvements.size(); }, bench::a_chaud);
        const Mesure jour_b = bench::mesurer(APPELS, [&] {
            jour.bindValue(0, aujourdhui);
            jour.bindValue(1, demain);
            exiger(jour);
            lire_lignes(jour);
        }, bench::a_chaud);
        const Mesure dix_c = bench::mesurer(APPELS, [&] { caisse.get_historique(10); }, bench::a_chaud);
        const Mesure dix_b = bench::mesurer(APPELS, [&] {
            exiger(dix);
            lire_lignes(dix);
        }, bench::a_chaud);
        std::printf("%d mouvements de caisse, %zu aujourd'hui, solde %.0f FCFA, %d appels par mesure\n", MOUVEMENTS, n,
                    lu, APPELS);
        afficher("Solde actuel", solde_c, solde_b);
        afficher("Résumé du jour", jour_c, jour_b);
        afficher("Dix derniers", dix_c, dix_b);
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_brut"));
    return 0;
}
