// The accounting window's dashboard page on a busy shop: one load_data (the
// record: month and day sums, cash positions, recent sales and expenses,
// the three alert lists, the year's months; then the chart's window of
// months and its new chart), read on workers: until its figures are shown,
// and the longest turn of the GUI thread meanwhile, beside the bare SQL of
// the same aggregates on a connection of its own. Each line gives the mean
// and the worst run and their ratio.
//
//   QT_QPA_PLATFORM=offscreen bench_tableau_bord_compta [ventes depenses]   (default: 500000 50000)
#include "comptabilite_pelvor/stockage/sqlalchemy.h"
#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "core/db/config.h"
#include "core/db/session.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/logger_service.h"
#include "core/signals/global_signals.h"
#include "support/guet.h"
#include "support/mesure.h"
#include "support/programme.h"
#include "support/test_support.h"
#include "ui/widgets/dashboard/dashboard_widget.h"
#include "ui/widgets/dashboard/evolution_chart.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

// Fills a temporary shop with five years of invoices and expenses, then compares the time
// DashboardWidget takes to load with that of direct SQL on the same file. main creates the data
// first, then the accounting instance, then the page, since the page reads what the other two
// provide. The page is measured over 20 loads that finish asynchronously, the SQL over 20
// synchronous passes of requetes_brutes on a separate connection. This helper runs one baseline
// query to its last row, and an SQL error becomes an exception that ends the program with code 1.
void executer(QSqlQuery& q, const QString& sql, const QVariantList& binds = {})
{
    q.prepare(sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
    // SQLite produces rows as they are stepped through, so stopping after exec would leave part of
    // the query's work out of the measurement.
    while (q.next()) {
    }
}

// `ventes` sales (every tenth a purchase) and `depenses` expenses over the
// last five years, 2000 products (a few under their threshold), 500
// customers and 50 suppliers with debts.
void remplir(int ventes, int depenses)
{
    // Nothing is deleted first: the explicit product ids 1 to 2000 need an empty table, so a
    // second call on the same database would collide with them.
    session_scope([&](Session& s) {
        QSqlQuery p = s.prepare(QStringLiteral("INSERT INTO produit (id, nom, prix_unitaire, unite_base, quantite_base, "
                                               "stock_min, gestion_stock) VALUES (?, ?, 100, 'Unité', ?, 5, 1)"));
        for (int i = 1; i <= 2000; ++i) {
            p.bindValue(0, i);
            p.bindValue(1, QStringLiteral("Produit %1").arg(i));
            // Every hundredth product holds 2 against a minimum of 5, which puts 20 of the 2000 in
            // the low-stock list.
            p.bindValue(2, i % 100 == 0 ? 2 : 100);
            Session::exec(p);
        }
        QSqlQuery c = s.prepare(QStringLiteral("INSERT INTO \"Clients\" (\"Nom\", solde_dette) VALUES (?, ?)"));
        for (int i = 1; i <= 500; ++i) {
            c.bindValue(0, QStringLiteral("Client %1").arg(i));
            // One customer in ten owes money, 50 in all; the supplier loop below does the same for
            // one in five, 10 in all. The other balances are zero and stay out of the alert lists.
            c.bindValue(1, i % 10 == 0 ? 5000.0 : 0.0);
            Session::exec(c);
        }
        QSqlQuery fo = s.prepare(QStringLiteral("INSERT INTO \"Fournisseurs\" (\"Nom_Fournisseur\", solde_dette) VALUES (?, ?)"));
        for (int i = 1; i <= 50; ++i) {
            fo.bindValue(0, QStringLiteral("Fournisseur %1").arg(i));
            fo.bindValue(1, i % 5 == 0 ? 90000.0 : 0.0);
            Session::exec(fo);
        }
        const QDateTime debut = QDateTime::currentDateTime().addDays(-5 * 365);
        const qint64 etendue = qint64(5) * 365 * 86400;
        QSqlQuery f = s.prepare(QStringLiteral("INSERT INTO \"Factures\" (\"ID_Client\", \"Type_Facture\", \"Date_Facture\", "
                                               "\"Total_Montant\", \"Montant_Paye\") VALUES (?, ?, ?, ?, ?)"));
        for (int i = 1; i <= ventes; ++i) {
            // Customers are inserted without an id, so the range 1 to 500 relies on the table
            // numbering them from 1.
            f.bindValue(0, 1 + i % 500);
            f.bindValue(1, i % 10 == 0 ? QStringLiteral("ACHAT") : QStringLiteral("VENTE"));
            // Spaces the invoices evenly, the last one landing about now. With 500 000 invoices
            // the step is about 315 seconds. The product must be computed in 64 bits: 500 000
            // times 157 680 000 is far beyond an int. A count of zero skips the loop, and with it
            // the division.
            f.bindValue(2, debut.addSecs(qint64(i) * etendue / ventes).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            f.bindValue(3, 1000.0 + i % 5000);
            f.bindValue(4, 1000.0 + i % 4000);
            Session::exec(f);
        }
        QSqlQuery d = s.prepare(QStringLiteral("INSERT INTO depenses (categorie, description, montant, date_depense) "
                                               "VALUES (?, 'Dépense de la boutique', ?, ?)"));
        for (int i = 1; i <= depenses; ++i) {
            d.bindValue(0, i % 3 ? QStringLiteral("Transport") : QStringLiteral("Loyer"));
            d.bindValue(1, 500.0 + i % 700);
            // Expenses are stored as a date alone, invoices with a time; the bounds in
            // requetes_brutes depend on this difference.
            d.bindValue(2, debut.addSecs(qint64(i) * etendue / depenses).date().toString(Qt::ISODate));
            Session::exec(d);
        }
    });
}

// The same aggregates by the shortest road: the four sums, the months of
// the chart's years grouped, the two recent lists, the three alert lists.
void requetes_brutes(QSqlDatabase& db)
{
    const QDate today = QDate::currentDate();
    const QDate mois(today.year(), today.month(), 1);
    auto jour = [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };
    QSqlQuery q(db);
    // Sales need an excluded upper bound of tomorrow: as text, "2024-03-15 09:00:00" sorts after
    // "2024-03-15", so "<= today" would lose today's sales. Expenses carry no time, so their query
    // can include today directly.
    const QString ventes = QStringLiteral("SELECT COALESCE(SUM(\"Total_Montant\"), 0) FROM \"Factures\" WHERE "
                                          "\"Type_Facture\" = 'VENTE' AND \"Date_Facture\" >= ? AND \"Date_Facture\" < ?");
    const QString depenses = QStringLiteral("SELECT COALESCE(SUM(montant), 0) FROM depenses WHERE date_depense >= ? "
                                            "AND date_depense <= ?");
    executer(q, ventes, {jour(mois), jour(today.addDays(1))});
    executer(q, ventes, {jour(today), jour(today.addDays(1))});
    executer(q, depenses, {jour(mois), jour(today)});
    executer(q, depenses, {jour(today), jour(today)});
    // The LEFT JOIN keeps a sale in the list even when no customer matches it.
    executer(q, QStringLiteral("SELECT f.\"ID_Facture\", f.\"Date_Facture\", f.\"Total_Montant\", f.\"Montant_Paye\", c.\"Nom\" "
                               "FROM \"Factures\" f LEFT JOIN \"Clients\" c ON c.\"ID_Client\" = f.\"ID_Client\" "
                               "WHERE f.\"Type_Facture\" = 'VENTE' ORDER BY f.\"Date_Facture\" DESC LIMIT 5"));
    executer(q, QStringLiteral("SELECT id, date_depense, montant, categorie, description FROM depenses "
                               "ORDER BY date_depense DESC LIMIT 5"));
    executer(q, QStringLiteral("SELECT nom, quantite_base, stock_min, unite_base FROM produit "
                               "WHERE gestion_stock = 1 AND quantite_base <= stock_min"));
    executer(q, QStringLiteral("SELECT \"Nom\", solde_dette FROM \"Clients\" WHERE solde_dette > 0"));
    executer(q, QStringLiteral("SELECT \"Nom_Fournisseur\", solde_dette FROM \"Fournisseurs\" WHERE solde_dette > 0"));
    // The record's year, then the chart's twelve months (this year and the last).
    for (int annee : {today.year(), today.year() - 1, today.year()}) {
        // Twelve months ending in December all lie in the current year, so last year is not needed
        // then. In March they start in April of last year, and both years are read. The current
        // year appears twice in the list because the record and the chart each ask for it.
        if (annee < today.year() && today.month() == 12)
            continue;
        executer(q, QStringLiteral("SELECT CAST(strftime('%m', \"Date_Facture\") AS INTEGER), COALESCE(SUM(\"Total_Montant\"), 0) "
                                   "FROM \"Factures\" WHERE \"Type_Facture\" = 'VENTE' AND \"Date_Facture\" >= ? "
                                   "AND \"Date_Facture\" < ? GROUP BY 1"),
                 {jour(QDate(annee, 1, 1)), jour(QDate(annee + 1, 1, 1))});
        // Characters 6 and 7 of the date are the month: "2024-03-15" gives "03", then 3. A month
        // without expenses yields no row rather than a zero.
        executer(q, QStringLiteral("SELECT CAST(substr(date_depense, 6, 2) AS INTEGER), COALESCE(SUM(montant), 0) "
                                   "FROM depenses WHERE date_depense >= ? AND date_depense <= ? GROUP BY 1"),
                 {jour(QDate(annee, 1, 1)), jour(QDate(annee, 12, 31))});
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Both logging levels are switched off so that writing log lines does not weigh on the
    // timings.
    spdlog::set_level(spdlog::level::off);
    LoggerService::definir_niveau(spdlog::level::off);
    test_support::TempShopDatabase base;
    bench::ProgrammeDuBanc programme{"bench_tableau_bord_compta"};
    ProcessSignals signaux;
    // Both counts must be given, otherwise both defaults apply. The test comes after QApplication
    // is built, which removes the Qt options it recognises from argc. atoi turns a text that is
    // not a number into 0.
    const int ventes = argc == 3 ? std::atoi(argv[1]) : 500000;
    const int depenses = argc == 3 ? std::atoi(argv[2]) : 50000;
    try {
        std::printf("Remplissage : %d factures, %d dépenses...\n", ventes, depenses);
        // Pushes the message out before the long fill, even when the output is buffered into a
        // pipe or a file.
        std::fflush(stdout);
        remplir(ventes, depenses);

        // The books as the program keeps them, loaded (no catch-up of the
        // generated invoices: the cash positions read an engine in memory).
        auto chargeur = std::make_shared<comptabilite_pelvor::syscohada::ChargeurPlanComptable>();
        chargeur->charger();
        ComptabiliteIntegration::Options options;
        options.rattrapage = false;
        ComptabiliteIntegration livres(std::make_shared<comptabilite_pelvor::stockage::StockageSQLAlchemy>(get_db_path()),
                                       chargeur, options);
        // The instance is registered by address and lives only in this block, so the pointer is
        // reset to null after the measurements, before livres is destroyed.
        ComptabiliteIntegration::definir_instance(&livres);
        livres.demarrer(false);

        DashboardWidget page;
        // A load ends only when the page and its chart are both idle, since the chart has a
        // loading state of its own; testing the page alone could stop the clock early. The two
        // results are the time until that point and the longest turn of the GUI thread.
        const auto [ecran, bloque] = bench::mesurer_attentes(20, [&](int) { page.load_data(); }, [&] {
            return !page.chargement_en_cours() && !page.evolution_chart->chargement_en_cours();
        });

        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_brut"));
        // Opens the file the session manager uses, so the baseline reads the same rows without
        // going through the manager's connections.
        db.setDatabaseName(get_manager().engine()->file_path());
        if (!db.open())
            throw std::runtime_error("ouverture impossible");
        const bench::Mesure brut = bench::mesurer(20, [&] { requetes_brutes(db); }, bench::a_chaud);
        db.close();
        // removeDatabase requires that no QSqlDatabase object still refers to the connection, so
        // the local handle is emptied first. The query object is already gone, being local to
        // requetes_brutes.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bench_brut"));
        ComptabiliteIntegration::definir_instance(nullptr);

        const double rapport = bench::ratio(ecran, brut);
        // The targets only change the printed words: a missed one still ends with exit code 0. A
        // mean load of 120 ms against 100 ms of SQL, for example, is a ratio of 1.20 and meets the
        // 1.5 limit.
        std::printf("load_data (%d factures, %d dépenses) : moyenne %.1f ms, pire %.1f ms | SQL brut : moyenne %.1f ms, "
                    "pire %.1f ms | rapport %.2f (objectifs : pire < 200 ms%s, rapport < 1.5%s)\n",
                    ventes, depenses, ecran.moyenne, ecran.pire, brut.moyenne, brut.pire, rapport,
                    ecran.pire < 200 ? " tenu" : " MANQUÉ", rapport < 1.5 ? " tenu" : " MANQUÉ");
        std::printf("GUI bloqué pendant load_data : moyenne %.1f ms, pire %.1f ms (objectif : < 16 ms%s)\n",
                    bloque.moyenne, bloque.pire, bloque.pire < 16 ? " tenu" : " MANQUÉ");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Erreur : %s\n", e.what());
        return 1;
    }
    return 0;
}
