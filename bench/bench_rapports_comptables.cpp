// The accounting report services on a five-year shop (500 000 sale entries
// in the books, 500 000 sales with their lines in the shop's tables): the
// facade's month of entries, a year of the cash account, the balance sheet
// and the cash positions against plain loops over the same books; an
// earlier month read from the store; the analytics' period figures and best
// products against bare SQL; the memory the year's SQL script adds.
#include "comptabilite_pelvor/comptabilite_pelvor.h"
#include "comptabilite_pelvor/export/export_sql.h"
#include "core/db/session.h"
#include "core/services/analytique_service.h"
#include "core/services/comptabilite/kpi_service.h"
#include "core/services/comptabilite/service.h"
#include "core/services/comptabilite_integration.h"
#include "core/signals/global_signals.h"
#include "support/livres_cinq_ans.h"
#include "support/mesure.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdio>

using namespace comptabilite_pelvor;
using bench::Mesure;
using bench::mesurer;

namespace {

constexpr int kEcritures = 500'000;
constexpr int kVentes = 500'000;
// Product ids run from 1 to kProduits without a gap, so a sold product can be drawn as 1 +
// bounded(kProduits), which gives 1 to 200.
constexpr int kProduits = 200;

// Where the baselines leave their result, so that none is optimised away.
volatile qint64 puits = 0;

// Takes the program's road as a and its baseline as b, the order in which the printed names put
// them, and keeps the same 40 for every line of the report.
void ratio(const char* nom, const Mesure& a, const Mesure& b, const char* objectif)
{
    bench::ligne_objectif(nom, 40, a, b, objectif);
}

// The shop's sales over five years, one line each, and a purchase line per
// product so that every margin has a cost.
void remplir_ventes(const QString& chemin)
{
    // A connection with its own name leaves Qt's default connection untouched.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ventes"));
    db.setDatabaseName(chemin);
    db.open();
    // One transaction holds the whole fill: 200 products, then 500 200 invoices with one line
    // each. Without it SQLite would commit each of these million inserts separately.
    QSqlQuery(db).exec(QStringLiteral("BEGIN"));
    QSqlQuery p(db), f(db), l(db);
    p.prepare(QStringLiteral("INSERT INTO produit (id, nom, categorie, prix_unitaire, prix_achat, unite_base, quantite_base) "
                             "VALUES (?, ?, ?, 150, 100, 'Unité', 50)"));
    // The category is the id modulo 12, so the products share twelve categories: products 5 and 17
    // both fall in "Catégorie 5".
    for (int i = 1; i <= kProduits; ++i) {
        p.addBindValue(i);
        p.addBindValue(QStringLiteral("Produit %1").arg(i));
        p.addBindValue(QStringLiteral("Catégorie %1").arg(i % 12));
        p.exec();
    }
    f.prepare(QStringLiteral("INSERT INTO \"Factures\" (\"Type_Facture\", \"Date_Facture\", \"Total_Montant\", \"Montant_Paye\") "
                             "VALUES (?, ?, ?, ?)"));
    l.prepare(QStringLiteral("INSERT INTO \"Lignes_Facture\" (id_facture, id_produit, \"Type_unite\", quantite, prix_unitaire, "
                             "total) VALUES (?, ?, 'Unité', ?, 150, ?)"));
    // The first of January four years back makes five calendar years with the current one, which
    // stops at the present moment.
    const QDateTime debut(QDate(QDate::currentDate().year() - 4, 1, 1), QTime(8, 0));
    const qint64 secondes = debut.secsTo(QDateTime::currentDateTime());
    // The fixed seed repeats the same draws from run to run; the dates still follow the clock.
    QRandomGenerator rng(11);
    // Writes one invoice paid in full, then its single line. A quantity of 3 gives 450 as the
    // invoice total, as the amount paid and as the line total.
    auto facture = [&](const char* type, const QDateTime& quand, int produit, int quantite) {
        const double total = 150.0 * quantite;
        f.addBindValue(QString::fromLatin1(type));
        f.addBindValue(quand.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        f.addBindValue(total);
        f.addBindValue(total);
        f.exec();
        // The line needs the key SQLite has just given the invoice, so it is read after f.exec()
        // and before the next invoice replaces it.
        l.addBindValue(f.lastInsertId());
        l.addBindValue(produit);
        l.addBindValue(quantite);
        l.addBindValue(total);
        l.exec();
    };
    for (int i = 1; i <= kProduits; ++i)
        facture("ACHAT", debut, i, 100);
    // Spreads the sales evenly and in date order, at most about 316 seconds apart. The product i *
    // secondes passes 32 bits, hence the qint64. Quantities run from 1 to 5.
    for (int i = 0; i < kVentes; ++i)
        facture("VENTE", debut.addSecs(qint64(i) * secondes / kVentes), 1 + int(rng.bounded(kProduits)),
                1 + int(rng.bounded(5)));
    QSqlQuery(db).exec(QStringLiteral("COMMIT"));
    db.close();
    // The local handle is emptied first because removeDatabase complains while a QSqlDatabase
    // still refers to the connection.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("ventes"));
}

// A period's entries from the store by the shortest road: their headers
// and their lines by two bare queries, summed into the same summary rows as
// the facade's, in the same order.
std::vector<LigneEcritureResume> lecture_brute(const QString& chemin, const QDate& debut, const QDate& fin)
{
    std::vector<LigneEcritureResume> out;
    {
        // The inner block destroys the handle and both queries before removeDatabase is called on
        // their connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lecture_brute"));
        db.setDatabaseName(chemin);
        db.open();
        // Runs parallel to out: rangs[i] is the rowid of the entry in out[i]. It must stay in
        // ascending order for the binary search below, which is what ORDER BY e.rowid provides.
        std::vector<qint64> rangs;
        QSqlQuery h(db), l(db);
        h.setForwardOnly(true);
        l.setForwardOnly(true);
        h.prepare(QStringLiteral("SELECT e.rowid, e.id, e.date, e.libelle, e.journal, e.piece FROM ecritures e WHERE "
                                 "e.date >= ? AND e.date <= ? ORDER BY e.rowid"));
        // The lines come back in no promised order, each with the rowid of its entry. The date
        // range must be the same as in the header query, or a line could arrive without a header.
        l.prepare(QStringLiteral("SELECT e.rowid, l.debit, l.credit FROM ecritures e JOIN lignes_ecriture l "
                                 "ON l.ecriture_id = e.id WHERE e.date >= ? AND e.date <= ?"));
        for (QSqlQuery* q : {&h, &l}) {
            q->addBindValue(debut.toString(Qt::ISODate));
            q->addBindValue(fin.toString(Qt::ISODate));
            q->exec();
        }
        // The headers go in first with both totals at zero; the second loop adds the lines to
        // them.
        while (h.next()) {
            rangs.push_back(h.value(0).toLongLong());
            const QDate d = QDate::fromString(h.value(2).toString(), Qt::ISODate);
            out.push_back({h.value(1).toString(), d.toString(QStringLiteral("dd/MM/yyyy")), d, h.value(3).toString(),
                           h.value(4).toString(), h.value(5).toString(), 0.0, 0.0});
        }
        while (l.next()) {
            // Finds the line's entry by its rowid: with rangs holding 12, 15 and 20, a line of
            // entry 15 lands on out[1]. The position is used without a test, relying on the shared
            // date range.
            const auto it = std::lower_bound(rangs.begin(), rangs.end(), l.value(0).toLongLong());
            LigneEcritureResume& r = out[size_t(it - rangs.begin())];
            r.total_debit += l.value(1).toDouble();
            r.total_credit += l.value(2).toDouble();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("lecture_brute"));
    // Newest date first. The sort has to be stable so that entries of the same day keep their
    // rowid order.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.date_ecriture > b.date_ecriture; });
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    spdlog::set_level(spdlog::level::err);
    test_support::TempShopDatabase boutique;
    ProcessSignals signaux;
    const QString chemin = boutique.db_path();
    stockage::StockageSQLAlchemy(chemin).initialiser();
    std::printf("Remplissage : %d écritures, %d ventes...\n", kEcritures, kVentes);
    bench::remplir_livres(chemin, kEcritures);
    // Both fills go into the same file and end before the integration starts on it.
    remplir_ventes(chemin);

    auto chargeur = std::make_shared<ChargeurPlanComptable>();
    chargeur->charger();
    ComptabiliteIntegration integration(std::make_shared<stockage::StockageSQLAlchemy>(chemin), chargeur);
    // Only the address of this local object is registered, so it has to be withdrawn before main
    // returns.
    ComptabiliteIntegration::definir_instance(&integration);
    integration.demarrer(true);
    // The loops below walk the engine's entries directly, so the loading is waited for before the
    // first measure.
    integration.attendre_chargement();
    auto facade = comptabilite::ComptabiliteService::get_instance();
    // A reference to the facade's own engine, not a second load: the baselines walk the very
    // entries the facade answers from.
    const noyau::MoteurComptable& livres = *facade->moteur;
    const QDate aujourdhui = QDate::currentDate();
    // The month runs from its first day to today, so the number of entries measured grows with the
    // day of the month.
    const QDate mois(aujourdhui.year(), aujourdhui.month(), 1);
    const QDate janvier(aujourdhui.year(), 1, 1);
    std::printf("  %zu écritures de l'année en mémoire\n\n", livres.ecritures.size());
    constexpr int kFois = 10;

    std::printf("Façade comptable (objectif : ratio < 1,5 et < 100 ms)\n");
    const Mesure ecritures = mesurer(kFois, [&] { return facade->get_ecritures(mois, aujourdhui); }, bench::a_chaud);
    // Walks every entry in memory, keeps the month's, sums the lines of each and sorts them newest
    // first, to build the same summary rows as the facade.
    const Mesure ecritures_base = mesurer(kFois, [&] {
        std::vector<LigneEcritureResume> out;
        for (const auto& e : livres.ecritures)
            if (e->date >= mois && e->date <= aujourdhui)
                out.push_back({e->id, e->date.toString(QStringLiteral("dd/MM/yyyy")), e->date, e->libelle, e->journal,
                               e->piece, double(e->total_debit()), double(e->total_credit())});
        std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.date_ecriture > b.date_ecriture; });
        puits = qint64(out.size());
    }, bench::a_chaud);
    ratio("écritures du mois / boucle", ecritures, ecritures_base, "< 1,5");

    const Mesure caisse = mesurer(kFois, [&] { facade->get_grand_livre(QStringLiteral("571"), janvier, aujourdhui); },
                                  bench::a_chaud);
    const Mesure caisse_base = mesurer(kFois, [&] {
        // The same ledger by the shortest road: the account's lines, sorted
        // by date, then the running balance.
        std::vector<noyau::MouvementGrandLivre> mouvements;
        for (const auto& e : livres.ecritures)
            if (e->date >= janvier && e->date <= aujourdhui)
                for (const auto& l : e->lignes)
                    if (l.compte == QLatin1String("571"))
                        mouvements.push_back({e->date, e->journal, e->piece, e->libelle, l.debit, l.credit, 0});
        // Oldest first, the reverse of the entry list, because the running balance is accumulated
        // in this order.
        std::stable_sort(mouvements.begin(), mouvements.end(), [](const auto& a, const auto& b) { return a.date < b.date; });
        qint64 solde = 0;
        // The addition is done first and its result is then stored in the row: a debit of 500
        // followed by a credit of 200 leaves 500, then 300.
        for (auto& m : mouvements)
            m.solde = solde += m.debit - m.credit;
        puits = solde + qint64(mouvements.size());
    }, bench::a_chaud);
    ratio("571 sur l'année / boucle", caisse, caisse_base, "< 1,5");

    const Mesure bilan = mesurer(kFois, [&] { facade->get_bilan(aujourdhui); }, bench::a_chaud);
    // Nets each account once: the carried totals first, then the lines in memory on top. An
    // account carried at debit 900 and credit 400 starts at 500, and a credit line of 600 takes it
    // to -100. Without the carried totals the balances would hold the loaded entries' movements
    // alone.
    const Mesure bilan_base = mesurer(kFois, [&] {
        QHash<QString, qint64> soldes = {};
        for (auto it = livres.totaux_reportes.cbegin(); it != livres.totaux_reportes.cend(); ++it)
            soldes[it.key()] = it->debit - it->credit;
        for (const auto& e : livres.ecritures)
            for (const auto& l : e->lignes)
                soldes[l.compte] += l.debit - l.credit;
        // Sums the accounts with a debit balance; those at zero or in credit are left out.
        qint64 actif = 0;
        for (auto it = soldes.cbegin(); it != soldes.cend(); ++it)
            if (it.value() > 0)
                actif += it.value();
        puits = actif;
    }, bench::a_chaud);
    ratio("bilan / une passe de soldes", bilan, bilan_base, "< 1,5");

    const comptabilite::KPIService kpi;
    const Mesure treso = mesurer(kFois, [&] { kpi.get_tresorerie_detaillee(); }, bench::a_chaud);
    // One pass with a prefix test on the account code: 571 and 521 are counted, 411 is not.
    const Mesure treso_base = mesurer(kFois, [&] {
        qint64 total = 0;
        for (const auto& e : livres.ecritures)
            for (const auto& l : e->lignes)
                if (l.compte.startsWith(QLatin1String("57")) || l.compte.startsWith(QLatin1String("58")) ||
                    l.compte.startsWith(QLatin1String("52")))
                    total += l.debit - l.credit;
        puits = total;
    }, bench::a_chaud);
    ratio("trésorerie détaillée / boucle", treso, treso_base, "< 1,5");

    // One month later less one day gives 31 March, so the measure covers a whole month whatever
    // the day of the run.
    const QDate ancien(aujourdhui.year() - 2, 3, 1);
    const Mesure anterieur =
        mesurer(kFois, [&] { facade->get_ecritures(ancien, ancien.addMonths(1).addDays(-1)); }, bench::a_chaud);
    // lecture_brute opens and closes its connection on each call, so that cost is part of the
    // baseline's time.
    const Mesure anterieur_base = mesurer(
        kFois, [&] { puits = qint64(lecture_brute(chemin, ancien, ancien.addMonths(1).addDays(-1)).size()); },
        bench::a_chaud);
    ratio("écritures d'un mois d'il y a deux ans / SQL nu", anterieur, anterieur_base, "< 300 ms");
    std::printf("\n");

    std::printf("Analytique (objectif : ratio < 1,5 face au SQL nu)\n");
    const AnalytiqueService analytique;
    // The session is opened inside the measured code here and in the baseline, so both sides pay
    // for it.
    const Mesure stats = mesurer(kFois, [&] {
        session_scope([&](Session& s) { analytique._get_stats_periode(s, janvier, aujourdhui); }, Verrou::Lecture);
    }, bench::a_chaud);
    const Mesure stats_base = mesurer(kFois, [&] {
        session_scope([&](Session& s) {
            // Invoice dates carry a time and compare as text, so a sale at 14:00 today sorts after
            // today's bare date. The upper bound is therefore tomorrow, excluded.
            const QVariantList bornes{janvier.toString(Qt::ISODate), aujourdhui.addDays(1).toString(Qt::ISODate)};
            for (const char* type : {"VENTE", "ACHAT"}) {
                QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*), SUM(\"Total_Montant\") FROM \"Factures\" WHERE "
                                                    "\"Type_Facture\" = ? AND \"Date_Facture\" >= ? AND \"Date_Facture\" < ?"),
                                     QVariantList{QString::fromLatin1(type)} + bornes);
                q.next();
            }
            // The expenses use a closed range that ends on today's date, unlike the invoices.
            QSqlQuery d = s.exec(QStringLiteral("SELECT SUM(montant) FROM depenses WHERE date_depense >= ? AND date_depense <= ?"),
                                 {janvier.toString(Qt::ISODate), aujourdhui.toString(Qt::ISODate)});
            d.next();
        }, Verrou::Lecture);
    }, bench::a_chaud);
    ratio("statistiques de l'année / SQL nu", stats, stats_base, "< 1,5");

    const Mesure top = mesurer(kFois, [&] { analytique.get_top_produits(); }, bench::a_chaud);
    const Mesure top_base = mesurer(kFois, [&] {
        // In SQLite, CROSS JOIN keeps the invoices as the outer loop, with their lines looked up
        // from them. The LEFT JOIN keeps lines sold in the base unit, whose missing factor counts
        // as 1; 3 units of a factor of 12 count as 36.
        session_scope([&](Session& s) {
            // One query per side, units converted by a join on the sub-units.
            const QString somme = QStringLiteral(
                "SELECT l.id_produit, p.nom, p.categorie, SUM(l.quantite * COALESCE(su.facteur, 1)), SUM(l.total) "
                "FROM \"Factures\" f CROSS JOIN \"Lignes_Facture\" l ON l.id_facture = f.\"ID_Facture\" "
                "JOIN produit p ON p.id = l.id_produit "
                "LEFT JOIN sous_unite su ON su.produit_id = l.id_produit AND su.nom = l.\"Type_unite\" "
                "WHERE f.\"Type_Facture\" = ? AND f.\"Date_Facture\" >= ? GROUP BY l.id_produit ");
            // Column 5 is the sum of the line totals, so the ten products are ranked by amount
            // sold and not by quantity.
            QSqlQuery q = s.exec(somme + QStringLiteral("ORDER BY 5 DESC LIMIT 10"),
                                 {QStringLiteral("VENTE"), aujourdhui.addDays(-30).toString(Qt::ISODate)});
            // SQLite hands rows over one at a time; the empty loop makes the query run to its end.
            while (q.next()) {
            }
            // This bound sorts before any real date, so the purchases of all years are read, for
            // every product and with no limit.
            QSqlQuery a = s.exec(somme, {QStringLiteral("ACHAT"), QStringLiteral("0000-00-00")});
            while (a.next()) {
            }
        }, Verrou::Lecture);
    }, bench::a_chaud);
    ratio("meilleurs produits (30 jours) / SQL nu", top, top_base, "< 1,5");

    QTemporaryDir dossier;
    const double avant = bench::rss_mo();
    // Run once, since a second run could reuse memory the first had already taken and hide the
    // growth. The resident size is read just before, and again in the printf.
    const Mesure script = mesurer(1, [&] {
        exports::ExportSQL(livres).exporter_fichier_sql(dossier.filePath(QStringLiteral("annee.sql")), janvier, aujourdhui,
                                                        QStringLiteral("boutique"), QStringLiteral("sqlite"));
    });
    std::printf("\nScript SQL de l'année (%zu écritures) : %.0f ms, mémoire ajoutée %.0f Mo   objectif : < 100 Mo\n",
                livres.ecritures.size(), script.moyenne, bench::rss_mo() - avant);
    comptabilite::ComptabiliteService::reset_instance();
    // Cleared while integration is still alive, so that the registered pointer never outlives the
    // object it points to.
    ComptabiliteIntegration::definir_instance(nullptr);
    return 0;
}
