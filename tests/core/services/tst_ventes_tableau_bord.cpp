// The dashboard's sales figures: which invoices each period sums (local
// stamps, any time part, purchases never), the comparison with yesterday,
// the months of one year, the best products with their quantities in base
// units, and the index that serves the period sums.
#include "core/db/base.h"
#include "core/db/session.h"
#include "core/services/ventes_tableau_bord.h"
#include "core/utils/stock_texte.h"
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/test_support.h"

#include <QtTest>

using namespace tableau_bord;
using test_support::inserer_facture;

namespace {

// Lines go before the invoices and products they refer to, and sub-units before their product.
void vider()
{
    test_support::vider_tables({"Lignes_Facture", "Factures", "sous_unite", "produit"});
}

// A fully paid sale: the amount is passed both as total and as payment. Tests that rank products
// pass 0, as the ranking is expected to add up the lines and not the invoice totals.
qint64 vente(double total, const QString& date)
{
    return inserer_facture(QStringLiteral("VENTE"), total, total, date);
}

// The unit price is fixed at 0, so turnover can come from the line's total alone; computing it as
// quantity × price would give 0. A NULL unit is allowed.
void ligne(qint64 facture, qint64 produit, const QVariant& unite, double quantite, double total)
{
    test_support::executer_sql(QStringLiteral("INSERT INTO \"Lignes_Facture\" (id_facture, id_produit, \"Type_unite\", "
                                              "quantite, prix_unitaire, total) VALUES (?, ?, ?, ?, 0, ?)"),
                               {facture, produit, unite, quantite, total});
}

// A null QVariant as category stores NULL, which differs from leaving the argument out: that gives
// "Épicerie". The base unit is "Unité", so lines sold in it count one for one.
qint64 produit(const QString& nom, const QVariant& categorie = QStringLiteral("Épicerie"))
{
    return test_support::inserer_sql(
        QStringLiteral("INSERT INTO produit (nom, categorie, prix_unitaire, unite_base) VALUES (?, ?, 100, 'Unité')"),
        {nom, categorie});
}

} // namespace

class TestVentesTableauBord : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;

private slots:
    void init() { vider(); }

    void comparaison_data()
    {
        QTest::addColumn<double>("hier");
        QTest::addColumn<double>("jour");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("sens");
        // No percentage can be taken from a base of 0, so a text replaces it and the direction
        // stays 0. When today is 0 as well, the equality wins and the result is "→ Stable".
        QTest::newRow("0 puis 1500") << 0.0 << 1500.0 << "Aucune vente hier" << 0;
        QTest::newRow("3000 puis 0") << 3000.0 << 0.0 << "↓ -100.0% vs hier" << -1;
        QTest::newRow("2000 puis 2500") << 2000.0 << 2500.0 << "↑ +25.0% vs hier" << 1;
        QTest::newRow("3000 puis 1000") << 3000.0 << 1000.0 << "↓ -66.7% vs hier" << -1;
        QTest::newRow("égales") << 2000.0 << 2000.0 << "→ Stable" << 0;
        QTest::newRow("rien les deux jours") << 0.0 << 0.0 << "→ Stable" << 0;
        // The change is 4 / 10000 = 0.04 %, which prints as 0.0. Arrow, sign and direction must
        // follow the real difference and not the rounded figure, so this is still a rise.
        QTest::newRow("+0.04 %") << 10000.0 << 10004.0 << "↑ +0.0% vs hier" << 1;
        QTest::newRow("-0.04 %") << 10000.0 << 9996.0 << "↓ -0.0% vs hier" << -1;
    }
    void comparaison()
    {
        QFETCH(double, hier);
        QFETCH(double, jour);
        QFETCH(QString, texte);
        QFETCH(int, sens);
        // Today comes first in the call, although the data rows list yesterday first.
        const Comparaison c = comparer_a_hier(jour, hier);
        QCOMPARE(c.texte, texte);
        QCOMPARE(c.sens, sens);
    }

    // 1 January: yesterday is 31 December of the previous year.
    void sommes_par_periode()
    {
        const QDate jour(2025, 1, 1);
        vente(1000, QStringLiteral("2025-01-01 00:30:00"));          // just after midnight: today
        vente(500, QStringLiteral("2025-01-01 13:00:00.123000"));    // with a fraction
        // With a "T" between date and time the text sorts after all stamps of that day written
        // with a blank, yet still before "2025-01-02". A bound on the next day therefore keeps it.
        vente(250, QStringLiteral("2025-01-01T08:00:00"));           // ISO form
        vente(3000, QStringLiteral("2024-12-31 23:59:59"));          // yesterday, last year
        vente(700, QStringLiteral("2025-02-10 10:00:00"));           // after today: all time only
        vente(100, QStringLiteral("2023-05-05 09:00:00"));
        inserer_facture(QStringLiteral("ACHAT"), 99999, 0, QStringLiteral("2025-01-01 10:00:00"));

        session_scope(
            [&](Session& s) {
                // 1000 + 500 + 250 = 1750. On 1 January the day, the month and the year start on
                // the same date, so the next two sums have the same bounds and the same result.
                QCOMPARE(somme_ventes(s, jour, jour).valeur, 1750.0);
                QCOMPARE(somme_ventes(s, QDate(2025, 1, 1), jour).valeur, 1750.0);   // the month
                QCOMPARE(somme_ventes(s, QDate(2025, 1, 1), jour).valeur, 1750.0);   // the year
                QCOMPARE(somme_ventes(s, jour.addDays(-1), jour.addDays(-1)).valeur, 3000.0);
                // No bound on either side sums all sales: 1750 + 3000 + 700 + 100 = 5550. The sale
                // dated after the tested day counts here, the purchase of 99999 does not.
                const Somme total = somme_ventes(s, std::nullopt, std::nullopt);
                QCOMPARE(total.valeur, 5550.0);
                QVERIFY(!total.vide);
                // December sums its own month of the previous year.
                QCOMPARE(somme_ventes(s, QDate(2024, 12, 1), QDate(2024, 12, 31)).valeur, 3000.0);
            },
            Verrou::Lecture);
    }

    void aucune_vente()
    {
        inserer_facture(QStringLiteral("ACHAT"), 5000, 0, QDate::currentDate().toString("yyyy-MM-dd 10:00:00"));
        session_scope(
            [](Session& s) {
                const Somme total = somme_ventes(s, std::nullopt, std::nullopt);
                // With just a purchase stored, the flag says that there was no sale at all, which
                // the sum of 0 alone could not tell from sales worth 0.
                QVERIFY(total.vide);
                QCOMPARE(total.valeur, 0.0);
                const auto mois = ventes_mensuelles(s, QDate::currentDate().year());
                QCOMPARE(std::count(mois.begin(), mois.end(), 0.0), 12);
                QVERIFY(meilleurs_produits(s).empty());
            },
            Verrou::Lecture);
    }

    void mois_de_l_annee()
    {
        vente(1000, QStringLiteral("2025-03-02 09:00:00"));
        // The last second of March and of December, and below it the first second of the next
        // year, check the edges of the months and of the year.
        vente(500, QStringLiteral("2025-03-31 23:59:59"));
        vente(800, QStringLiteral("2025-12-31 23:59:59"));
        vente(4000, QStringLiteral("2024-03-15 10:00:00"));          // another year
        vente(4000, QStringLiteral("2026-01-01 00:00:00"));
        inserer_facture(QStringLiteral("ACHAT"), 9000, 0, QStringLiteral("2025-03-10 10:00:00"));
        const auto mois = session_scope([](Session& s) { return ventes_mensuelles(s, 2025); }, Verrou::Lecture);
        std::array<double, 12> attendu{};
        // The array starts at 0 for January, so March is index 2 (1000 + 500) and December index
        // 11.
        attendu[2] = 1500;
        attendu[11] = 800;
        QCOMPARE(mois, attendu);
    }

    void cinq_meilleurs_par_chiffre_d_affaires()
    {
        const qint64 f = vente(0, QStringLiteral("2025-03-02 09:00:00"));
        const qint64 ancienne = vente(0, QStringLiteral("2019-03-02 09:00:00"));   // every year counts
        const qint64 achat = inserer_facture(QStringLiteral("ACHAT"), 0, 0, QStringLiteral("2025-03-02 09:00:00"));
        QList<qint64> ids;
        // The turnover expected for each product P0 to P7, out of order so that neither the id nor
        // the name gives the ranking. Half is put on each of two invoices six years apart, so
        // leaving out the old one would halve the figures.
        const QList<double> ca = {300, 800, 100, 700, 200, 600, 500, 400};
        for (int i = 0; i < ca.size(); ++i) {
            ids << produit(QStringLiteral("P%1").arg(i), i == 1 ? QVariant() : QVariant(QStringLiteral("Épicerie")));
            ligne(f, ids.last(), QStringLiteral("Unité"), 1, ca.at(i) / 2);
            ligne(ancienne, ids.last(), QStringLiteral("Unité"), 1, ca.at(i) / 2);
        }
        // Bought in bulk, never sold enough: purchases do not rank.
        ligne(achat, ids.at(2), QStringLiteral("Unité"), 1000, 1000000);

        const auto top = session_scope([](Session& s) { return meilleurs_produits(s, 5); }, Verrou::Lecture);
        QStringList noms;
        for (const auto& p : top)
            noms << p.nom;
        // The five largest are 800, 700, 600, 500 and 400; P0 with 300 is the first one cut. The
        // best product's quantity of 2 is one unit from each invoice, and its category stays null
        // because P1 was stored without one.
        QCOMPARE(noms, QStringList({"P1", "P3", "P5", "P6", "P7"}));
        QCOMPARE(top.front().chiffre_affaires, 800.0);
        QCOMPARE(top.front().quantite_base, 2.0);
        QVERIFY(top.front().categorie.isNull());
        QCOMPARE(top.at(1).categorie, QStringLiteral("Épicerie"));
    }

    // 1 sack + 5 kg + 2 sacks is 3.1 sacks, not "3": the sum keeps its
    // decimals, and the dashboard writes it with its unit.
    void sacs_et_kilos()
    {
        const qint64 riz = test_support::inserer_sql(
            QStringLiteral("INSERT INTO produit (nom, prix_unitaire, unite_base) VALUES ('Riz', 25000, 'Sac')"), {});
        test_support::executer_sql(QStringLiteral("INSERT INTO sous_unite (produit_id, nom, facteur, prix) VALUES (?, 'kg', 0.02, 550)"),
                                   {riz});
        const qint64 f = vente(0, QStringLiteral("2025-03-02 09:00:00"));
        ligne(f, riz, QStringLiteral("Sac"), 1, 25000);
        ligne(f, riz, QStringLiteral("kg"), 5, 2750);
        ligne(f, riz, QStringLiteral("Sac"), 2, 50000);
        const auto top = session_scope([](Session& s) { return meilleurs_produits(s); }, Verrou::Lecture);
        QCOMPARE(top.size(), size_t(1));
        // 1 + 5 × 0.02 + 2 = 3.1. The factor 0.02 has no exact binary form, so the sum is compared
        // with a tolerance.
        QVERIFY(qAbs(top.front().quantite_base - 3.1) < 1e-9);
        // U+2068 and U+2069 are invisible marks that isolate the direction of the unit's text from
        // the number. They are part of the expected string, so a comparison with plain "3.1 Sac"
        // would fail.
        QCOMPARE(texte_quantite_unite(top.front().quantite_base, top.front().unite_base), QStringLiteral("3.1 \u2068Sac\u2069"));
    }

    void quantites_en_unite_de_base()
    {
        const qint64 id = session_scope([](Session& s) { return test_support::creer_produit_avec_sous_unites(s).id; });
        const qint64 f = vente(0, QStringLiteral("2025-03-02 09:00:00"));
        ligne(f, id, QStringLiteral("Carton"), 2, 3600);    // 2 × 12
        ligne(f, id, QStringLiteral("Unité"), 3, 450);
        ligne(f, id, QVariant(), 1, 150);                   // no unit: the base unit
        ligne(f, id, QStringLiteral("Sac"), 2, 300);        // a unit the product no longer has: as stored
        const auto top = session_scope([](Session& s) { return meilleurs_produits(s); }, Verrou::Lecture);
        QCOMPARE(top.size(), size_t(1));
        // 2 × 12 + 3 + 1 + 2 = 30. A line without a unit, or with one that is not found, counts
        // with a factor of 1.
        QCOMPARE(top.front().quantite_base, 30.0);
        QCOMPARE(top.front().chiffre_affaires, 4500.0);

        // The figure the issue names: 2 cartons of 12 and 3 units.
        test_support::executer_sql(QStringLiteral("DELETE FROM \"Lignes_Facture\" WHERE \"Type_unite\" IS NULL "
                                                  "OR \"Type_unite\" = 'Sac'"));
        const auto top2 = session_scope([](Session& s) { return meilleurs_produits(s); }, Verrou::Lecture);
        QCOMPARE(top2.front().quantite_base, 27.0);
    }

    // The period sums read a range of the (type, stamp) index, also on a
    // file made before the index existed.
    void index_des_periodes()
    {
        auto plan = [] {
            return session_scope(
                [](Session& s) {
                    // The query is written out here and does not go through somme_ventes(). If the
                    // filter used by the period sums changes, this text has to follow, or the test
                    // checks a plan that the dashboard no longer uses.
                    QSqlQuery q = s.exec(QStringLiteral("EXPLAIN QUERY PLAN SELECT COALESCE(SUM(\"Total_Montant\"), 0) "
                                                        "FROM \"Factures\" WHERE \"Type_Facture\" = 'VENTE' "
                                                        "AND \"Date_Facture\" >= ? AND \"Date_Facture\" < ?"),
                                         {QStringLiteral("2025-01-01"), QStringLiteral("2025-01-02")});
                    QString out;
                    // The fourth column of EXPLAIN QUERY PLAN holds the readable step, which names
                    // the index when one is used.
                    while (q.next())
                        out += q.value(3).toString() + QLatin1Char('\n');
                    return out;
                },
                Verrou::Lecture);
        };
        QVERIFY2(plan().contains(QStringLiteral("ix_Factures_type_date")), qPrintable(plan()));
        // Dropping the index imitates the older file. The check that follows proves that it is
        // gone, so its return can only come from create_all_tables(), which must add it to a table
        // that already exists.
        test_support::executer_sql(QStringLiteral("DROP INDEX ix_Factures_type_date"));
        QVERIFY(!plan().contains(QStringLiteral("ix_Factures_type_date")));
        get_manager().create_all_tables();
        QVERIFY2(plan().contains(QStringLiteral("ix_Factures_type_date")), qPrintable(plan()));
    }
};

QTEST_GUILESS_MAIN(TestVentesTableauBord)
#include "tst_ventes_tableau_bord.moc"
