// One product's sales figures on a real database: sale lines only, units
// converted to the base unit, year bounds on the text date, ranks with
// ties, shares, the month window and its French labels, and the neutral
// results of an unreadable database.
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/test_support.h"
#include "core/db/session.h"
#include "core/services/produit_analyse_service.h"

#include <QtTest>

using namespace test_support;

namespace {

// Runs in a session of its own, so the product is written before the service, which opens its own
// access to the database, looks for it.
qint64 produit(const QString& nom)
{
    return session_scope([&](Session& s) { return creer_produit_avec_sous_unites(s, 0, nom).id; });
}

// The unit price is always stored as 0, so any revenue the tests read back has to come from
// `total`. The bound values follow the columns, which puts the total before the unit, the reverse
// of this helper's parameters.
void ligne(qint64 facture, qint64 produit_id, double quantite, const QString& unite, double total)
{
    inserer_sql(QStringLiteral("INSERT INTO \"Lignes_Facture\" (id_facture, id_produit, quantite, prix_unitaire, total,"
                               " Type_unite) VALUES (?, ?, ?, 0, ?, ?)"),
                {facture, produit_id, quantite, total, unite});
}

} // namespace

class TestProduitAnalyseService : public QObject {
    Q_OBJECT
private:
    // One database serves all the slots and nothing is cleared between them. Shares and ranks are
    // computed over a whole year's sales, so the tests keep to separate years: 2025, then 2023 and
    // 2024, then 2022.
    TempShopDatabase m_db;

private slots:
    void ventes_seules_en_unites_de_base()
    {
        const qint64 id = produit(QStringLiteral("Sucre"));
        const qint64 vente = inserer_facture(QStringLiteral("VENTE"), 2000, 2000, QStringLiteral("2025-03-10 10:00:00"));
        const qint64 achat = inserer_facture(QStringLiteral("ACHAT"), 9000, 9000, QStringLiteral("2025-03-10 11:00:00"));
        ligne(vente, id, 3, QStringLiteral("Unité"), 1500);
        ligne(vente, id, 1, QStringLiteral("Carton"), 500);  // factor 12
        ligne(achat, id, 50, QStringLiteral("Unité"), 9000);
        const auto s = AnalyseService::get_stats_ventes(id);
        QVERIFY(s);
        // 3 units plus 1 carton of 12 make 15; the 50 units bought must not count.
        QCOMPARE(s->total_vendu, 15.0);
        QCOMPARE(s->ca_total, 2000.0);
        // Counts sale lines, not invoices: both lines sit on the same one.
        QCOMPARE(s->nb_ventes, 2);
        // The average is per sale line, 2000 / 2, not per unit sold, which would give 133.33.
        QCOMPARE(s->prix_moyen, 1000.0);
        const auto m = AnalyseService::get_evolution_ventes(id, 1, QDate(2025, 3, 31));
        QCOMPARE(int(m.size()), 1);
        QCOMPARE(m[0].quantite, 15.0);
        QCOMPARE(m[0].ca, 2000.0);
        QCOMPARE(m[0].mois, QStringLiteral("mars 2025"));
    }

    void rangs_parts_et_bornes_d_annee()
    {
        const qint64 a = produit(QStringLiteral("A")), b = produit(QStringLiteral("B")), c = produit(QStringLiteral("C")),
                     d = produit(QStringLiteral("D"));
        // The two invoices stand on either side of the year's end: the last minute of 2023 and the
        // first instant of 2024.
        const qint64 f = inserer_facture(QStringLiteral("VENTE"), 0, 0, QStringLiteral("2023-12-31 23:59:00"));
        const qint64 hors = inserer_facture(QStringLiteral("VENTE"), 0, 0, QStringLiteral("2024-01-01 00:00:00"));
        ligne(f, a, 1, QString(), 9000);
        ligne(f, b, 1, QString(), 5000);
        ligne(f, c, 1, QString(), 5000);
        ligne(f, d, 1, QString(), 2000);
        // Large on purpose: if it leaked into 2023, D would rank first there and the year's total
        // would be 121000.
        ligne(hors, d, 1, QString(), 100000);
        QCOMPARE(AnalyseService::get_part_dans_ca_total(a, 2023).rang, std::optional<int>(1));
        QCOMPARE(AnalyseService::get_part_dans_ca_total(b, 2023).rang, std::optional<int>(2));
        QCOMPARE(AnalyseService::get_part_dans_ca_total(c, 2023).rang, std::optional<int>(2));
        const PartCa pd = AnalyseService::get_part_dans_ca_total(d, 2023);
        // B and C share rank 2, so rank 3 is skipped and D comes fourth.
        QCOMPARE(pd.rang, std::optional<int>(4));
        QCOMPARE(pd.ca_total, 21000.0);
        QCOMPARE(pd.pourcentage, 9.5);  // 2000 / 21000 = 9.52
        QCOMPARE(AnalyseService::get_part_dans_ca_total(d, 2024).pourcentage, 100.0);
        const qint64 jamais = produit(QStringLiteral("Jamais vendu"));
        // A product without sales in the year has no rank at all, rather than the one after the
        // last.
        QCOMPARE(AnalyseService::get_part_dans_ca_total(jamais, 2023).rang, std::nullopt);

        // One third, two thirds.
        const qint64 x = produit(QStringLiteral("X")), y = produit(QStringLiteral("Y"));
        const qint64 g = inserer_facture(QStringLiteral("VENTE"), 0, 0, QStringLiteral("2022-06-01 12:00:00"));
        ligne(g, x, 1, QString(), 1);
        ligne(g, y, 1, QString(), 2);
        QCOMPARE(AnalyseService::get_part_dans_ca_total(x, 2022).pourcentage, 33.3);
        // 66.67 must be rounded to one decimal; cutting it off would give 66.6.
        QCOMPARE(AnalyseService::get_part_dans_ca_total(y, 2022).pourcentage, 66.7);
    }

    void fenetre_des_mois_data()
    {
        QTest::addColumn<QDate>("jour");
        QTest::addColumn<int>("mois");
        QTest::addColumn<int>("nombre");
        QTest::addColumn<QString>("premier");
        QTest::addColumn<QString>("dernier");
        QTest::newRow("mars, 6") << QDate(2025, 3, 15) << 6 << 6 << "oct. 2024" << "mars 2025";
        // Starts from a 31st, a day February lacks: eleven months back must still land on
        // February, not spill into March.
        QTest::newRow("janvier, 12") << QDate(2026, 1, 31) << 12 << 12 << "févr. 2025" << "janv. 2026";
        // More than a year: thirteen months back from January 2026 crosses two year ends and
        // reaches December 2024.
        QTest::newRow("janvier, 14") << QDate(2026, 1, 5) << 14 << 14 << "déc. 2024" << "janv. 2026";
        QTest::newRow("décembre, 12") << QDate(2025, 12, 1) << 12 << 12 << "janv. 2025" << "déc. 2025";
        QTest::newRow("zéro") << QDate(2025, 3, 15) << 0 << 0 << "" << "";
    }
    void fenetre_des_mois()
    {
        QFETCH(QDate, jour);
        QFETCH(int, mois);
        QFETCH(int, nombre);
        const auto m = AnalyseService::get_evolution_ventes(1, mois, jour);
        QCOMPARE(int(m.size()), nombre);
        if (nombre == 0)
            return;
        QTEST(m.front().mois, "premier");
        QTEST(m.back().mois, "dernier");
        // Months without sales keep their entry, so each start is exactly one month after the
        // previous one.
        for (size_t i = 1; i < m.size(); ++i)
            QCOMPARE(m[i].debut, m[i - 1].debut.addMonths(1));
    }

    // Last: it takes the invoice lines away, so every query fails.
    void base_illisible_resultats_neutres()
    {
        executer_sql(QStringLiteral("DROP TABLE \"Lignes_Facture\""));
        QVERIFY(!AnalyseService::get_stats_ventes(1));
        const PartCa p = AnalyseService::get_part_dans_ca_total(1);
        QCOMPARE(p.ca_total, 0.0);
        QCOMPARE(p.rang, std::nullopt);
        // A readable database would give twelve months even without a sale, so an empty list marks
        // the failure.
        QVERIFY(AnalyseService::get_evolution_ventes(1, 12).empty());
    }
};

QTEST_MAIN(TestProduitAnalyseService)
#include "tst_produit_analyse_service.moc"
