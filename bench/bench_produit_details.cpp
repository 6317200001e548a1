// A product's details dialog over a large shop file: N invoice lines and N
// stock movements over 10 000 products, three years of history. Opening the
// dialog (every page loaded: information, the month of movements, the
// inventory figures and the 12-month analysis with the share of the year's
// turnover) beside the bare SQL reading and summing the same rows, on a
// connection of its own. Prints the mean and the worst of each and the ratio.
//
//   bench_produit_details [N]      N defaults to 200 000 (2 000 000: the full size)
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "core/services/logger_service.h"
#include "core/services/produit_analyse_service.h"
#include "core/services/produit_mouvement_service.h"
#include "core/signals/global_signals.h"
#include "support/mesure.h"
#include "support/programme.h"
#include "support/test_support.h"
#include "ui/widgets/produits/details/analyse_widget.h"
#include "ui/widgets/produits/details/historique_widget.h"
#include "ui/widgets/produits/details/produit_details_dialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableWidget>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr int PRODUITS = 10000;
constexpr int LIGNES_PAR_FACTURE = 4;
constexpr int JOURS = 3 * 365;
// Must lie between 1 and PRODUITS, or the load in main comes back empty and the bench stops. With
// the spreading in remplir it gets one invoice line in 10 000: 20 lines at the default size, each
// a sale of 3 cartons (n = 782, 10782, ...).
constexpr qint64 PRODUIT_MESURE = 4243;

using bench::Mesure;

constexpr bench::Colonnes COLONNES{.nom = 36, .chiffres = 9};

// Fixed-width, zero-padded text sorts in time order, which the date bounds in brut rely on, since
// they compare dates as strings.
QString stamp(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Fills the shop in dependency order: products and sub-units, invoices with their lines, then
// movements. `lignes` is the number of movements and, rounded down to a multiple of four, of
// invoice lines.
void remplir(int lignes)
{
    const QDateTime maintenant = QDateTime::currentDateTime();
    session_scope([&](Session& s) {
        // Prepared once and run again for each row. Values are bound by position, so the
        // addBindValue calls must keep the order of the question marks.
        QSqlQuery p = s.prepare(QStringLiteral("INSERT INTO produit (id, nom, categorie, prix_unitaire, unite_base, "
                                               "quantite_base, gestion_stock, actif) "
                                               "VALUES (?, ?, 'Épicerie', ?, 'Unité', 500, 1, 1)"));
        QSqlQuery su = s.prepare(QStringLiteral("INSERT INTO sous_unite (produit_id, nom, facteur, prix) "
                                                "VALUES (?, ?, ?, NULL)"));
        for (int i = 1; i <= PRODUITS; ++i) {
            p.addBindValue(i);
            p.addBindValue(QStringLiteral("Produit %1").arg(i, 5, 10, QLatin1Char('0')));
            p.addBindValue(100 + i % 900);
            Session::exec(p);
            const char* noms[] = {"Paquet", "Carton"};
            const int facteurs[] = {6, 24};
            for (int k = 0; k < 2; ++k) {
                su.addBindValue(i);
                su.addBindValue(QString::fromLatin1(noms[k]));
                su.addBindValue(facteurs[k]);
                Session::exec(su);
            }
        }
        // Invoices spread over three years, one in twenty a purchase.
        QSqlQuery f = s.prepare(QStringLiteral("INSERT INTO \"Factures\" (\"ID_Facture\", \"Type_Facture\", "
                                               "\"Date_Facture\", \"Total_Montant\", \"Montant_Paye\") "
                                               "VALUES (?, ?, ?, 1000, 1000)"));
        QSqlQuery l = s.prepare(QStringLiteral("INSERT INTO \"Lignes_Facture\" (id_facture, id_produit, "
                                               "\"Type_unite\", quantite, prix_unitaire, total) "
                                               "VALUES (?, ?, ?, ?, 100, ?)"));
        // The division drops the remainder: 1003 asked lines give 250 invoices and 1000 lines,
        // while the movements still number 1003.
        const int factures = lignes / LIGNES_PAR_FACTURE;
        // Seconds between two invoices, so that the history covers the three years whatever the
        // size: 94 608 000 s over 50 000 invoices gives 1892 s. The max keeps the divisor above
        // zero.
        const qint64 pas = qint64(JOURS) * 86400 / std::max(1, factures);
        const char* unites[] = {"Unité", "Unité", "Carton", "Paquet"};
        for (int fac = 1; fac <= factures; ++fac) {
            f.addBindValue(fac);
            f.addBindValue(fac % 20 == 0 ? QStringLiteral("ACHAT") : QStringLiteral("VENTE"));
            // Counts back from now: the last invoice is dated now, and at the default size the
            // first falls about 1094.9 days earlier.
            f.addBindValue(stamp(maintenant.addSecs(-qint64(factures - fac) * pas)));
            Session::exec(f);
            for (int k = 0; k < LIGNES_PAR_FACTURE; ++k) {
                // A running number without gaps: invoice 1 takes 4 to 7, invoice 2 takes 8 to 11.
                // Product, unit and quantity are all derived from it, so each run writes the same
                // lines.
                const qint64 n = qint64(fac) * LIGNES_PAR_FACTURE + k;
                l.addBindValue(fac);
                // 31 shares no factor with 10 000, so any 10 000 consecutive values of n reach
                // every product once and the lines are shared evenly.
                l.addBindValue(1 + (n * 31) % PRODUITS);
                l.addBindValue(QString::fromUtf8(unites[n % 4]));
                l.addBindValue(1 + n % 4);
                // Quantity times the fixed unit price of 100 in the INSERT; both must change
                // together for the totals to stay consistent.
                l.addBindValue(100.0 * (1 + n % 4));
                Session::exec(l);
            }
        }
        // Movements over the same three years.
        QSqlQuery m = s.prepare(QStringLiteral("INSERT INTO mouvements_stock (produit_id, type_mouvement, quantite, "
                                               "unite, quantite_base, stock_avant, stock_apres, prix_unitaire, motif, "
                                               "utilisateur, date_mouvement) "
                                               "VALUES (?, ?, ?, 'Unité', ?, 500, ?, 0, 'Vente', 'Awa', ?)"));
        const qint64 pas_m = qint64(JOURS) * 86400 / std::max(1, lignes);
        for (int k = 0; k < lignes; ++k) {
            // One movement in three is an entry. Each row starts from a stock of 500 and adds or
            // takes away its own quantity, so the rows do not chain from one to the next.
            const bool entree = k % 3 == 0;
            const double q = 1 + k % 5;
            m.addBindValue(1 + (qint64(k) * 17) % PRODUITS);
            m.addBindValue(entree ? QStringLiteral("ENTREE") : QStringLiteral("SORTIE"));
            m.addBindValue(q);
            m.addBindValue(q);
            m.addBindValue(entree ? 500 + q : 500 - q);
            m.addBindValue(stamp(maintenant.addSecs(-qint64(lignes - k) * pas_m)));
            Session::exec(m);
        }
    });
    // Run after the rows are in, so that SQLite's planner has statistics on the filled tables when
    // it picks its indexes for both the dialog and the bare SQL.
    session_scope([](Session& s) { s.exec(QStringLiteral("ANALYZE")); });
}

// The same rows as the dialog reads, by the plainest SQL: the product with its
// sub-units, the month of movements, the product's sale sums (all time and
// per month over 12 months) and the year's turnover per product.
// `avec_part`: also the share of the year, which the page reads on a worker.
void brut(QSqlDatabase& db, bool avec_part = true)
{
    const QDate aujourdhui = QDate::currentDate();
    // Runs one query and converts every cell to a number, so that the baseline pays for fetching
    // the values and not just for stepping over rows. Text that is no number counts as 0; the sum
    // itself is not used by the callers below.
    const auto lire = [&](const QString& sql, const QVariantList& binds) {
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant& b : binds)
            q.addBindValue(b);
        if (!q.exec())
            throw std::runtime_error("requête brute refusée");
        double somme = 0;
        while (q.next())
            for (int c = 0; c < q.record().count(); ++c)
                somme += q.value(c).toDouble();
        return somme;
    };
    // The pages read the product with its sub-units three times (the
    // history, its stock total row, the inventory) and every movement of the
    // month, as the dialog does.
    for (int fois = 0; fois < 3; ++fois) {
        lire(QStringLiteral("SELECT * FROM produit WHERE id = ?"), {PRODUIT_MESURE});
        lire(QStringLiteral("SELECT * FROM sous_unite WHERE produit_id = ?"), {PRODUIT_MESURE});
    }
    // The end is the next day at midnight, excluded, which takes in the whole of today whatever
    // the hour of the movement.
    lire(QStringLiteral("SELECT * FROM mouvements_stock WHERE produit_id = ? AND date_mouvement >= ? "
                        "AND date_mouvement < ? ORDER BY date_mouvement DESC"),
         {PRODUIT_MESURE, aujourdhui.addDays(-30).toString(QStringLiteral("yyyy-MM-dd 00:00:00")),
          aujourdhui.addDays(1).toString(QStringLiteral("yyyy-MM-dd 00:00:00"))});
    lire(QStringLiteral("SELECT l.Type_unite, SUM(l.quantite), SUM(l.total), COUNT(*) FROM \"Lignes_Facture\" l "
                        "JOIN \"Factures\" f ON f.ID_Facture = l.id_facture "
                        "WHERE l.id_produit = ? AND f.Type_Facture = 'VENTE' GROUP BY l.Type_unite"),
         {PRODUIT_MESURE});
    // Eleven months back from the first of this month makes twelve with the current one: on 15
    // March 2025 it gives 1 April 2024. Starting from day 1 also keeps addMonths from shortening a
    // 31st.
    const QDate debut_mois = QDate(aujourdhui.year(), aujourdhui.month(), 1).addMonths(-11);
    // The first seven characters of the date are its year and month; GROUP BY 1, 2 refers to that
    // text and to the unit, so each month yields one row per unit sold.
    lire(QStringLiteral("SELECT substr(f.Date_Facture, 1, 7), l.Type_unite, SUM(l.quantite), SUM(l.total) "
                        "FROM \"Lignes_Facture\" l JOIN \"Factures\" f ON f.ID_Facture = l.id_facture "
                        "WHERE l.id_produit = ? AND f.Type_Facture = 'VENTE' AND f.Date_Facture >= ? "
                        "GROUP BY 1, 2"),
         {PRODUIT_MESURE, debut_mois.toString(QStringLiteral("yyyy-MM-dd"))});
    if (!avec_part)
        return;
    // The one query here not narrowed to the measured product: it sums the year's sales of all
    // products, which is why it can be left out through `avec_part`.
    lire(QStringLiteral("SELECT l.id_produit, SUM(l.total) FROM \"Lignes_Facture\" l "
                        "JOIN \"Factures\" f ON f.ID_Facture = l.id_facture "
                        "WHERE f.Type_Facture = 'VENTE' AND f.Date_Facture >= ? AND f.Date_Facture < ? "
                        "GROUP BY l.id_produit"),
         {QDate(aujourdhui.year(), 1, 1).toString(QStringLiteral("yyyy-MM-dd")),
          QDate(aujourdhui.year() + 1, 1, 1).toString(QStringLiteral("yyyy-MM-dd"))});
}

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is built, because Qt picks its platform plugin there; the bench then
    // runs without a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    spdlog::set_level(spdlog::level::off);
    test_support::TempShopDatabase base;
    bench::ProgrammeDuBanc programme{"bench_produit_details"};
    ProcessSignals signaux;

    // Text that is no number converts to 0 and is raised to 1000, as is any smaller size; without
    // an argument the size is 200 000.
    const int lignes = argc > 1 ? std::max(1000, QString::fromLocal8Bit(argv[1]).toInt()) : 200000;
    std::printf("Préparation : %d produits, %d lignes de facture, %d mouvements de stock...\n", PRODUITS, lignes,
                lignes);
    std::fflush(stdout);
    QElapsedTimer preparation;
    preparation.start();
    remplir(lignes);
    std::printf("(préparé en %.1f s)\n\n", double(preparation.elapsed()) / 1000.0);

    // Checked once here, since the timed runs below dereference their own load without a test. The
    // display measure reuses this copy and so leaves the load out.
    const auto produit = session_scope([](Session& s) { return Produit::charger(s, PRODUIT_MESURE); },
                                       Verrou::Lecture);
    if (!produit)
        throw std::runtime_error("produit mesuré absent");

    int lignes_historique = 0;
    QString part;
    // Each run loads the product, builds the dialog and destroys it at the closing brace. The row
    // count is carried out of the lambda for the report.
    const Mesure ouverture = bench::mesurer(10, [&] {
        const auto p = session_scope([](Session& s) { return Produit::charger(s, PRODUIT_MESURE); }, Verrou::Lecture);
        ProduitDetailsDialog d(*p, QStringLiteral("Awa"));
        lignes_historique = d.historique_widget->table->rowCount();
    }, bench::a_chaud);
    // The share of the year is read on a worker thread: how long until the
    // page shows it.
    const Mesure jusqu_a_la_part = bench::mesurer(5, [&] {
        const auto p = session_scope([](Session& s) { return Produit::charger(s, PRODUIT_MESURE); }, Verrou::Lecture);
        ProduitDetailsDialog d(*p, QStringLiteral("Awa"));
        // Events must keep running while the worker reads; the label is taken after the loop, once
        // performance_en_cours() has turned false.
        while (d.analyse_widget->performance_en_cours())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        part = d.analyse_widget->rang_label->text();
    }, bench::a_chaud);
    // The reads alone, as the pages make them (product per page, month of
    // movements, sales figures, 12 months, share of the year).
    const Mesure lectures = bench::mesurer(10, [&] {
        // Three loads answer the three rounds in brut; if the pages come to read the product more
        // or less often, both places must follow.
        for (int k = 0; k < 3; ++k)
            session_scope([](Session& s) { return Produit::charger(s, PRODUIT_MESURE); }, Verrou::Lecture);
        MouvementService::get_mouvements(PRODUIT_MESURE, QDate::currentDate().addDays(-30), QDate::currentDate());
        AnalyseService::get_stats_ventes(PRODUIT_MESURE);
        AnalyseService::get_evolution_ventes(PRODUIT_MESURE, 12);
        AnalyseService::get_part_dans_ca_total(PRODUIT_MESURE);
    }, bench::a_chaud);
    const Mesure part_annee =
        bench::mesurer(10, [&] { AnalyseService::get_part_dans_ca_total(PRODUIT_MESURE); }, bench::a_chaud);
    const Mesure affichage = bench::mesurer(5, [&] {
        ProduitDetailsDialog d(*produit, QStringLiteral("Awa"));
        d.resize(1366, 768);
        d.show();
        // Lets the first display settle before the tab changes; the repaint further down then
        // draws the analysis at once instead of leaving it to a later event.
        app.processEvents();
        d.tabs->setCurrentIndex(3);   // the analysis with its charts
        d.repaint();
    }, bench::a_chaud);

    // A named connection on the same database file, apart from the one the sessions use.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_brut"));
    db.setDatabaseName(get_manager().engine()->file_path());
    if (!db.open())
        throw std::runtime_error("connexion brute impossible");
    // Two baselines, with and without the year's share, so that each measure is set against the
    // SQL for the same work.
    const Mesure sql = bench::mesurer(10, [&] { brut(db); }, bench::a_chaud);
    const Mesure sql_sans_part = bench::mesurer(10, [&] { brut(db, false); }, bench::a_chaud);
    db.close();
    // The handle must be let go before removeDatabase, which expects no QSqlDatabase copy or query
    // to be still using the connection; the queries in brut are already gone with their calls.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench_brut"));

    std::printf("produit #%lld : %d lignes d'historique, %s\n", PRODUIT_MESURE, lignes_historique,
                qPrintable(part));
    // Set against the SQL without the share, since the dialog is built without waiting for it; the
    // measure that does wait is compared with the full SQL.
    bench::rapport("ouverture du dialogue de détails", ouverture, "SQL brut des mêmes sommes", sql_sans_part,
                   COLONNES);
    bench::rapport("lectures des pages (services)", lectures, "SQL brut des mêmes sommes", sql, COLONNES);
    bench::ligne("  dont part du CA de l'année", part_annee, COLONNES);
    bench::rapport("ouverture jusqu'à la part affichée", jusqu_a_la_part, "SQL brut, part comprise", sql, COLONNES);
    bench::ligne("ouverture + affichage de l'analyse", affichage, COLONNES);
    // Printed for the reader: no measure is tested against it, and the exit code is 0 whatever the
    // times.
    std::printf("objectif : ouverture < 200 ms, rapport < 1.5 (la part du CA arrive ensuite de son fil)\n");
    return 0;
}
