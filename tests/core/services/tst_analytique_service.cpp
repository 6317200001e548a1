// The shop analytics: period statistics by local day, variations, margins
// in base units, category shares, break-even point, ratios and advice.
#include "core/db/session.h"
#include "core/services/analytique_service.h"
#include "support/fixtures_factures.h"
#include "support/fixtures_produit.h"
#include "support/test_support.h"

#include <QRegularExpression>
#include <QtTest>

#include <spdlog/spdlog.h>

using test_support::inserer_facture;

namespace {

// Read once at program start, so the fixtures and the expected dates of a run share the same day.
const QDate AUJOURDHUI = QDate::currentDate();

// Builds the "2025-03-31 18:30:00" form, with a space between day and time. The noon default keeps
// an invoice away from midnight; tests of a period's edges pass their own time.
QString stamp(const QDate& d, const char* heure = "12:00:00")
{
    return d.toString(Qt::ISODate) + QLatin1Char(' ') + QString::fromLatin1(heure);
}

// A negative `paye` means paid in full, so 0 stays usable for an invoice on which nothing was
// paid. Returns the new invoice's id, which ligne() needs.
qint64 facture(const char* type, double total, const QString& date, double paye = -1)
{
    return inserer_facture(QString::fromLatin1(type), total, paye < 0 ? total : paye, date);
}

// Takes the line total and derives the unit price from it: 2 cartons for 2400 store 1200 per
// carton. `quantite` is in the unit named by `unite`, not in base units, and must not be 0.
void ligne(qint64 facture_id, qint64 produit, const char* unite, double quantite, double total)
{
    test_support::executer_sql(QStringLiteral("INSERT INTO \"Lignes_Facture\" (id_facture, id_produit, \"Type_unite\", "
                                              "quantite, prix_unitaire, total) VALUES (?, ?, ?, ?, ?, ?)"),
                               {facture_id, produit, QString::fromLatin1(unite), quantite, total / quantite, total});
}

// Sold at 100 with a listed purchase price of 60. The category is a QVariant so that a test can
// store NULL.
qint64 produit(const QString& nom, const QVariant& categorie)
{
    return test_support::inserer_sql(QStringLiteral("INSERT INTO produit (nom, categorie, prix_unitaire, prix_achat, "
                                                    "unite_base, quantite_base) VALUES (?, ?, 100, 60, 'Unité', 10)"),
                                     {nom, categorie});
}

// Stores the day alone, without a time, unlike the invoices. The category is written exactly as
// given, which matters to the fixed charges test.
void depense(double montant, const QDate& date, const QString& categorie)
{
    test_support::executer_sql(QStringLiteral("INSERT INTO depenses (categorie, description, montant, date_depense) "
                                              "VALUES (?, 'test', ?, ?)"),
                               {categorie, montant, date.toString(Qt::ISODate)});
}

} // namespace

// One database and one service serve the whole run, and each test inserts the rows it needs. The
// variation, performance and threshold tables check static functions on plain numbers; the other
// tests insert rows and query them through the service.
class TstAnalytiqueService : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_db;
    // Owned by this class: created in initTestCase and deleted in cleanupTestCase, while m_db is
    // still alive.
    AnalytiqueService* m_service = nullptr;

private slots:
    void initTestCase()
    {
        spdlog::set_level(spdlog::level::warn);
        test_support::enregistrer_tables_produit();
        m_db = std::make_unique<test_support::TempShopDatabase>();
        m_service = new AnalytiqueService;
    }
    void cleanupTestCase() { delete m_service; }
    void init()
    {
        // Qt runs init() before each test and each data row, so no amount leaks into the next
        // total. Invoice lines go before the invoices and products whose ids they hold.
        test_support::vider_tables({"Lignes_Facture", "Factures", "depenses", "sous_unite", "produit"});
    }

    // The change is divided by the absolute value of the base, so going from -1000 to -500 is +50
    // %, a rise. The percentage keeps one decimal (3 to 2 gives -33.3), and the trend leaves
    // "stable" only strictly beyond 5 % either way.
    void variation_data()
    {
        QTest::addColumn<double>("base");
        QTest::addColumn<double>("nouveau");
        QTest::addColumn<double>("valeur");
        QTest::addColumn<QString>("signe");
        QTest::addColumn<qint64>("absolu");
        QTest::addColumn<QString>("tendance");
        // A zero base cannot be divided by: any gain from it counts as 100 %.
        QTest::newRow("de rien") << 0.0 << 500.0 << 100.0 << "+" << qint64(500) << "hausse";
        QTest::newRow("rien et rien") << 0.0 << 0.0 << 0.0 << "=" << qint64(0) << "stable";
        // From zero down, the percentage is 0 and the sign "=", yet `absolu` still carries the
        // real difference of -200.
        QTest::newRow("de rien à moins") << 0.0 << -200.0 << 0.0 << "=" << qint64(-200) << "stable";
        QTest::newRow("+5 % pile") << 1000.0 << 1050.0 << 5.0 << "+" << qint64(50) << "stable";
        QTest::newRow("+5,1 %") << 1000.0 << 1051.0 << 5.1 << "+" << qint64(51) << "hausse";
        QTest::newRow("-5 % pile") << 1000.0 << 950.0 << -5.0 << "-" << qint64(-50) << "stable";
        QTest::newRow("-5,1 %") << 1000.0 << 949.0 << -5.1 << "-" << qint64(-51) << "baisse";
        QTest::newRow("un tiers") << 3.0 << 2.0 << -33.3 << "-" << qint64(-1) << "baisse";
        QTest::newRow("base négative, remontée") << -1000.0 << -500.0 << 50.0 << "+" << qint64(500) << "hausse";
        QTest::newRow("base négative, rechute") << -1000.0 << -1500.0 << -50.0 << "-" << qint64(-500) << "baisse";
    }
    void variation()
    {
        QFETCH(double, base);
        QFETCH(double, nouveau);
        QFETCH(double, valeur);
        QFETCH(QString, signe);
        QFETCH(qint64, absolu);
        QFETCH(QString, tendance);
        const VariationChiffre v = AnalytiqueService::_calculer_variation(base, nouveau);
        // QCOMPARE on doubles uses a relative tolerance, so 5.1 needs no exact bits, but an
        // expected 0.0 matches only a true zero.
        QCOMPARE(v.valeur, valeur);
        QCOMPARE(v.signe, signe);
        QCOMPARE(v.absolu, absolu);
        QCOMPARE(v.tendance, tendance);
    }

    // Each lower bound belongs to the better grade. 29.96 would print as 30.0 with one decimal but
    // stays "Bon": the function grades the rate it receives without rounding it first.
    void performance_data()
    {
        QTest::addColumn<double>("taux");
        QTest::addColumn<QString>("note");
        QTest::newRow("30") << 30.0 << "⭐⭐⭐ Excellent";
        QTest::newRow("29.96") << 29.96 << "⭐⭐ Bon";
        QTest::newRow("20") << 20.0 << "⭐⭐ Bon";
        QTest::newRow("10") << 10.0 << "⭐ Moyen";
        QTest::newRow("9.99") << 9.99 << "⚠️ Faible";
        QTest::newRow("négatif") << -12.0 << "⚠️ Faible";
    }
    void performance()
    {
        QFETCH(double, taux);
        QFETCH(QString, note);
        QCOMPARE(AnalytiqueService::_evaluer_performance(taux), note);
    }

    // The first and the last day count in full, whatever the time stored.
    void statistiques_par_jour()
    {
        const QDate debut(2025, 3, 1);
        const QDate fin(2025, 3, 31);
        facture("VENTE", 1000, stamp(debut, "00:00:00"));
        facture("VENTE", 2000, stamp(fin, "18:30:00"));
        // One second outside the period on one side, the very next midnight on the other. The
        // amounts 1000, 2000, 4000 and 8000 all differ in their sums, so a wrong total tells which
        // invoice slipped in.
        facture("VENTE", 4000, stamp(fin.addDays(1), "00:00:00"));
        facture("VENTE", 8000, stamp(debut.addDays(-1), "23:59:59"));
        facture("ACHAT", 600, stamp(fin));
        depense(150, fin, QStringLiteral("Transport"));
        depense(300, fin.addDays(1), QStringLiteral("Transport"));
        const StatsPeriode s = session_scope([&](Session& x) { return m_service->_get_stats_periode(x, debut, fin); });
        // 3000 of sales over 2 invoices, 600 of purchases and 150 of expenses leave 3000 - 600 -
        // 150 = 2250; the average sale is 3000 / 2 = 1500.
        QCOMPARE(s, (StatsPeriode{3000, 2, 600, 150, 2250, 1500.0}));
        const StatsPeriode vide = session_scope(
            [&](Session& x) { return m_service->_get_stats_periode(x, QDate(2020, 1, 1), QDate(2020, 1, 2)); });
        // Without sales the average is 0, not the result of a division by zero.
        QCOMPARE(vide, (StatsPeriode{0, 0, 0, 0, 0, 0.0}));

        const ComparaisonPeriodes c = m_service->get_comparaison_periodes(QDate(2025, 2, 1), QDate(2025, 2, 28), debut, fin);
        QVERIFY(!c.vide);
        QCOMPARE(c.periode1.debut, QStringLiteral("01/02/2025"));
        QCOMPARE(c.periode2.stats.ca, qint64(3000));
        QCOMPARE(c.periode1.stats.ca, qint64(8000));
        // The invoice of 28 February, left out of March above, is the whole first period: (3000 -
        // 8000) / 8000 = -62.5 %. The number of sales goes from 1 to 2, so it rises while the
        // turnover falls.
        QCOMPARE(c.ca.valeur, -62.5);
        QCOMPARE(c.nb_ventes.tendance, QStringLiteral("hausse"));
    }

    void evolution_par_mois()
    {
        facture("VENTE", 1000, QStringLiteral("2024-03-05 10:00:00"));
        facture("VENTE", 3000, QStringLiteral("2024-03-31 23:59:59"));
        facture("VENTE", 500, QStringLiteral("2024-05-01 00:00:00"));
        facture("VENTE", 9999, QStringLiteral("2023-12-31 23:59:59"));
        facture("VENTE", 9999, QStringLiteral("2025-01-01 00:00:00"));
        facture("ACHAT", 7777, QStringLiteral("2024-04-01 10:00:00"));
        const auto e = m_service->get_evolution_ventes(2024);
        // Months without a sale are absent rather than zero: April holds only a purchase, and the
        // 9999 invoices lie just outside the year on both sides.
        QCOMPARE(e, (std::vector<EvolutionVentesMois>{{"Mar", 3, 4000, 2, 2000.0}, {"Mai", 5, 500, 1, 500.0}}));
        // Other groupings return an empty list even though 2024 has sales.
        QVERIFY(m_service->get_evolution_ventes(2024, QStringLiteral("semaine")).empty());
        QVERIFY(m_service->get_evolution_ventes(2024, QStringLiteral("jour")).empty());
    }

    // A carton of 12 and single units: margins in base units against the
    // purchase price per base unit, weighted by the quantities bought.
    void marge_carton_et_unite()
    {
        const Produit riz = session_scope([](Session& s) { return test_support::creer_produit_avec_sous_unites(s); });
        const qint64 jamais_achete = produit(QStringLiteral("Sel"), QStringLiteral("Alimentation"));
        // 200 days old, far outside the sales window tested below, yet it still sets the average
        // purchase price.
        const qint64 achat = facture("ACHAT", 3840, stamp(AUJOURDHUI.addDays(-200)));
        ligne(achat, riz.id, "Carton", 2, 2400);   // 24 units at 100
        ligne(achat, riz.id, "Unité", 12, 1440);   // 12 units at 120
        // The default window opens at the start of the day 30 days ago, so 08:00 that day counts
        // while 23:59:59 the day before, used further down, does not.
        const qint64 v1 = facture("VENTE", 2700, stamp(AUJOURDHUI.addDays(-30), "08:00:00"));
        ligne(v1, riz.id, "Carton", 1, 1800);
        ligne(v1, riz.id, "Unité", 6, 900);
        const qint64 v2 = facture("VENTE", 500, stamp(AUJOURDHUI));
        ligne(v2, jamais_achete, "Unité", 5, 500);
        const qint64 trop_vieux = facture("VENTE", 99999, stamp(AUJOURDHUI.addDays(-31), "23:59:59"));
        ligne(trop_vieux, riz.id, "Unité", 1, 99999);

        const std::vector<TopProduit> top = m_service->get_top_produits();
        QCOMPARE(top.size(), size_t(2));
        const TopProduit& r = top[0];
        QCOMPARE(r.nom, riz.nom);
        QCOMPARE(r.categorie, std::optional<QString>(QStringLiteral("Alimentation")));
        // One carton of 12 plus 6 units make 18 base units, hence an average price of 2700 / 18 =
        // 150.
        QCOMPARE(r.quantite, 18.0);
        QCOMPARE(r.ca, qint64(2700));
        QCOMPARE(r.prix_moyen, 150.0);
        QCOMPARE(r.marge_brute, qint64(780));   // 2700 - 18 x 3840 / 36
        // 780 / 2700 = 28.88 %, kept to one decimal. A plain average of 100 and 120 would give a
        // cost of 110 per unit and a margin of 720.
        QCOMPARE(r.taux_marge, 28.9);
        QCOMPARE(r.performance, QStringLiteral("⭐⭐ Bon"));
        // A product never bought gets a margin of 0. Neither the full 500 of sales nor the
        // product's listed purchase price of 60 is used.
        QCOMPARE(top[1].marge_brute, qint64(0));
        QCOMPARE(top[1].taux_marge, 0.0);
        QCOMPARE(top[1].performance, QStringLiteral("⚠️ Faible"));
        QCOMPARE(m_service->get_top_produits(std::nullopt, std::nullopt, 1).size(), size_t(1));
        session_scope([&](Session& s) {
            // A failing QCOMPARE leaves only the lambda, not the test method, though the test is
            // still recorded as failed.
            QCOMPARE(m_service->_get_prix_achat_moyen(riz.id, s), 3840.0 / 36.0);
            QCOMPARE(m_service->_get_prix_achat_moyen(jamais_achete, s), 0.0);
        });
    }

    void categories_et_parts()
    {
        const qint64 a = produit(QStringLiteral("A"), QStringLiteral("Boissons"));
        const qint64 b = produit(QStringLiteral("B"), QStringLiteral("Épicerie"));
        // A typed null QVariant, so the category is stored as NULL.
        const qint64 c = produit(QStringLiteral("C"), QVariant(QMetaType(QMetaType::QString)));
        const qint64 d = produit(QStringLiteral("D"), QString(QLatin1String("")));
        // The total of 10000 differs on purpose from the 9100 of its lines: the category figures
        // come from the lines.
        const qint64 v = facture("VENTE", 10000, stamp(AUJOURDHUI));
        ligne(v, a, "Unité", 2, 3000);
        ligne(v, a, "Unité", 1, 1500);
        ligne(v, b, "Unité", 3, 3600);
        ligne(v, c, "Unité", 1, 700);
        ligne(v, d, "Unité", 1, 300);
        const std::vector<AnalyseCategorie> cats = m_service->get_analyse_categories();
        QCOMPARE(cats.size(), size_t(3));   // the product without a category is left out
        QCOMPARE(cats[0].categorie, QStringLiteral("Boissons"));
        // Counts sale lines, not distinct products: A is the only product in Boissons but was sold
        // on two lines.
        QCOMPARE(cats[0].nb_produits, qint64(2));
        QCOMPARE(cats[0].quantite, 3.0);
        QCOMPARE(cats[0].ca, qint64(4500));
        QCOMPARE(cats[2].categorie, QString(QLatin1String("")));
        double total = 0;
        for (const auto& x : cats)
            total += x.part_ca;
        QVERIFY(qFuzzyCompare(total, 100.0));
        // Shares are not rounded and are taken over the kept categories only: 9100 less the 700 of
        // C gives 8400.
        QVERIFY(qFuzzyCompare(cats[0].part_ca, 4500.0 / 8400.0 * 100.0));
    }

    void seuil_de_rentabilite_data()
    {
        QTest::addColumn<qint64>("ca");
        QTest::addColumn<qint64>("achats");
        QTest::addColumn<qint64>("fixes");
        QTest::addColumn<double>("taux");
        QTest::addColumn<qint64>("seuil");
        QTest::addColumn<bool>("atteint");
        QTest::addColumn<qint64>("jours");
        QTest::addColumn<QString>("date");
        QTest::addColumn<qint64>("avance");
        // Today 10 May 2024: the window opens on 11 May 2023.
        QTest::newRow("exemple") << qint64(1000000) << qint64(600000) << qint64(200000) << 40.0 << qint64(500000) << true
                                 << qint64(182) << "09/11/2023" << qint64(500000);
        // The break-even day may fall after the window: 200000 at 100000 a year takes 730 days.
        // The lead is turnover less threshold, hence negative here.
        QTest::newRow("manqué") << qint64(100000) << qint64(50000) << qint64(100000) << 50.0 << qint64(200000) << false
                                << qint64(730) << "10/05/2025" << qint64(-100000);
        // With a negative margin rate the threshold is 0 and counts as reached on the opening day,
        // whatever the fixed charges.
        QTest::newRow("achats au-dessus") << qint64(100000) << qint64(120000) << qint64(5000) << -20.0 << qint64(0)
                                          << true << qint64(0) << "11/05/2023" << qint64(100000);
        // No turnover gives no daily pace, so the date is "N/A" instead of the opening day.
        QTest::newRow("sans vente") << qint64(0) << qint64(0) << qint64(5000) << 0.0 << qint64(0) << true << qint64(0)
                                    << "N/A" << qint64(0);
    }
    void seuil_de_rentabilite()
    {
        QFETCH(qint64, ca);
        QFETCH(qint64, achats);
        QFETCH(qint64, fixes);
        QFETCH(double, taux);
        QFETCH(qint64, seuil);
        QFETCH(bool, atteint);
        QFETCH(qint64, jours);
        QFETCH(QString, date);
        QFETCH(qint64, avance);
        // The opening day is passed in, so these dates hold whatever day the test runs.
        const SeuilRentabilite s = AnalytiqueService::seuil(ca, achats, fixes, QDate(2023, 5, 11));
        QCOMPARE(s.marge_variable, ca - achats);
        QCOMPARE(s.taux_marge, taux);
        QCOMPARE(s.seuil_rentabilite, seuil);
        QCOMPARE(s.atteint, atteint);
        QCOMPARE(s.point_mort_jours, jours);
        QCOMPARE(s.date_point_mort, date);
        QCOMPARE(s.avance, avance);
    }

    // Fixed charges by exact category over the 365 days before today; the
    // missed threshold and the month's rise become advice.
    void charges_fixes_et_conseils()
    {
        depense(60000, AUJOURDHUI, QStringLiteral("Loyer & Charges"));
        // The 365th day back still counts and the 366th does not. Lower-case "loyer" and
        // "Transport" are not fixed charges, so only 60000 + 40000 remain.
        depense(40000, AUJOURDHUI.addDays(-365), QStringLiteral("Loyer"));
        depense(999, AUJOURDHUI.addDays(-366), QStringLiteral("Loyer"));
        depense(777, AUJOURDHUI, QStringLiteral("loyer"));
        depense(5000, AUJOURDHUI, QStringLiteral("Transport"));
        facture("VENTE", 100000, stamp(AUJOURDHUI));
        facture("ACHAT", 50000, stamp(AUJOURDHUI));
        const SeuilRentabilite s = m_service->calculer_seuil_rentabilite();
        QCOMPARE(s.charges_fixes, qint64(100000));
        // Half of the turnover is margin, so 100000 of charges need 200000 of sales, twice what
        // was sold.
        QCOMPARE(s.seuil_rentabilite, qint64(200000));
        QVERIFY(!s.atteint);
        const std::vector<Recommandation> r = m_service->get_recommandations();
        QCOMPARE(r.size(), size_t(2));
        QCOMPARE(r[0], (Recommandation{"rentabilite", "critique", "Seuil de rentabilité non atteint (déficit de -100,000 F)",
                                       "Augmenter les ventes ou réduire les charges fixes",
                                       {"CA: 100,000 F", "Seuil: 200,000 F"}}));
        // The earlier period has no sales, and a rise from zero counts as 100 %.
        QCOMPARE(r[1].message, QStringLiteral("Hausse du CA de 100.0% !"));
        QCOMPARE(r[1].priorite, QStringLiteral("basse"));
    }

    void ratios_et_encours()
    {
        session_scope([](Session& s) { test_support::creer_produit_avec_sous_unites(s, 30.0); });   // 30 x 100 bought
        // Stock is not managed for this product, so its 9 x 500 must stay out of the stock value
        // of 3000.
        test_support::executer_sql(QStringLiteral("INSERT INTO produit (nom, prix_unitaire, prix_achat, unite_base, "
                                                  "quantite_base, gestion_stock) VALUES ('Service', 0, 500, 'Unité', 9, 0)"));
        facture("VENTE", 10000, stamp(AUJOURDHUI), 12000);   // overpaid: owes nothing
        facture("VENTE", 10000, stamp(AUJOURDHUI), 4000);    // owes 6000
        facture("ACHAT", 8000, stamp(AUJOURDHUI), 0);        // we owe 8000
        const RatiosFinanciers r = m_service->get_ratios_financiers();
        QVERIFY(!r.vide);
        // Billed amounts, not paid ones: 20000 sold less 8000 bought. The money actually received
        // would give 16000.
        QCOMPARE(r.fonds_de_roulement, qint64(12000));
        // Customer debt plus stock less supplier debt. The 2000 overpaid on one invoice does not
        // reduce the 6000 owed on the other.
        QCOMPARE(r.besoin_fdr, qint64(6000 + 3000 - 8000));
        QCOMPARE(r.tresorerie, qint64(12000 - (6000 - 8000)));
        QCOMPARE(r.marge_brute, 60.0);
        QCOMPARE(r.rendement, 150.0);
        // Purchases over stock value, 8000 / 3000. The delays below are debt over billed amount
        // times 365: 6000 / 20000 gives 109.5 days, and purchases wholly unpaid give 365.
        QCOMPARE(r.rotation_stock, 2.7);
        QCOMPARE(r.delai_paiement_client, 109.5);
        QCOMPARE(r.delai_paiement_fournisseur, 365.0);
    }

    void rapport_sur_base_vide()
    {
        const RapportAnalytique r = m_service->get_rapport_analytique_complet();
        QVERIFY(!r.vide);
        // The fraction of a second is optional, but when present it must have six digits.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d{6})?$"))
                    .match(r.date_generation)
                    .hasMatch());
        QCOMPARE(r.fin, AUJOURDHUI.toString(Qt::ISODate));
        QVERIFY(r.top_produits.empty() && r.categories.empty() && r.evolution.empty());
        // No sales make a threshold of 0, which counts as reached; that is why an empty shop gets
        // no advice about a deficit.
        QVERIFY(r.seuil_rentabilite.atteint);
        QCOMPARE(r.seuil_rentabilite.date_point_mort, QStringLiteral("N/A"));
        QCOMPARE(r.ratios.marge_nette, 0.0);
        QVERIFY(r.recommandations.empty());
    }
};

QTEST_MAIN(TstAnalytiqueService)
#include "tst_analytique_service.moc"
