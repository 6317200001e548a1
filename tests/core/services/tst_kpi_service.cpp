// The dashboard figures (day bounds, months, cash over the treasury table)
// and the key indicators built on them: trends, strict alert thresholds,
// the forecast.
#include "comptabilite_pelvor/livres_test.h"
#include "core/services/comptabilite/dashboard_service.h"
#include "core/services/comptabilite/kpi_service.h"
#include "core/services/comptabilite_service.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_factures.h"
#include "support/livres_boutique.h"
#include "support/test_support.h"

#include <QtTest>

#include <spdlog/spdlog.h>

using comptabilite::AlerteKPI;
using comptabilite::KPIService;
using comptabilite::MoisPrevision;
using livres_test::C;
using livres_test::D;

namespace {

const QDate AUJOURDHUI = QDate::currentDate();

// A sale paid in full, the total serving as the paid amount too.
void vente(double total, const QString& stamp)
{
    test_support::inserer_facture(QStringLiteral("VENTE"), total, total, stamp);
}

// The date is stored without a time, whereas sales carry a full timestamp, so period bounds have
// two date forms to handle in this suite.
void depense(double montant, const QDate& date, const QString& categorie = QStringLiteral("Transport"))
{
    test_support::executer_sql(QStringLiteral("INSERT INTO depenses (categorie, description, montant, date_depense) "
                                              "VALUES (?, 'test', ?, ?)"),
                               {categorie, montant, date.toString(Qt::ISODate)});
}

// Gives "2025-03-31 12:00:00", with a space and not the ISO "T". Noon is the default so that a
// test not concerned with bounds stays clear of midnight.
QString stamp(const QDate& d, const char* heure = "12:00:00")
{
    return d.toString(Qt::ISODate) + QLatin1Char(' ') + QString::fromLatin1(heure);
}

} // namespace

// One database, one set of signals and one set of books serve the whole run. Some tests call the
// static calculations with plain numbers and need no data; the others insert sales, expenses or
// ledger entries and read them through the dashboard and indicator services.
class TstKpiService : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_db;
    // Members are destroyed in reverse order, so the books would go before the signals, and the
    // signals before the database.
    std::unique_ptr<ProcessSignals> m_signaux;
    std::unique_ptr<test_support::LivresBoutique> m_livres;

private slots:
    void initTestCase()
    {
        spdlog::set_level(spdlog::level::warn);
        m_db = std::make_unique<test_support::TempShopDatabase>();
        m_signaux = std::make_unique<ProcessSignals>();
        m_livres = std::make_unique<test_support::LivresBoutique>();
    }
    void cleanupTestCase() { m_livres.reset(); }
    // Invoices and expenses are emptied before each test, but entries posted to the books are not.
    // Those of tresorerie_par_poste stay for the rest of the run, so a later test must not expect
    // an empty treasury.
    void init() { test_support::vider_tables({"Lignes_Facture", "Factures", "depenses"}); }

    void tendance_data()
    {
        QTest::addColumn<double>("mois");
        QTest::addColumn<double>("annee");
        QTest::addColumn<QString>("mot");
        QTest::newRow("deux gains") << 5000.0 << 20000.0 << "positif";
        QTest::newRow("deux pertes") << -5000.0 << -1.0 << "negatif";
        QTest::newRow("mois gagnant, année perdante") << 5000.0 << -20000.0 << "amelioration";
        // A year at exactly zero is not a gain: "positif" needs both the month and the year above
        // zero.
        QTest::newRow("mois gagnant, année nulle") << 5000.0 << 0.0 << "amelioration";
        QTest::newRow("mois perdant, année gagnante") << -5000.0 << 20000.0 << "deterioration";
        // The month decides first: at zero the trend is stable, however bad the year.
        QTest::newRow("mois nul") << 0.0 << -20000.0 << "stable";
    }
    void tendance()
    {
        QFETCH(double, mois);
        QFETCH(double, annee);
        QFETCH(QString, mot);
        QCOMPARE(KPIService::_get_tendance(mois, annee), mot);
    }

    void alertes_data()
    {
        QTest::addColumn<qint64>("ca");
        QTest::addColumn<qint64>("depenses");
        QTest::addColumn<qint64>("tresorerie");
        QTest::addColumn<QStringList>("messages");
        // Each figure sits on its limit, and reaching a limit raises nothing. One franc less in
        // the treasury, 49,999 in the last row, is enough for an alert.
        QTest::newRow("aux seuils, rien") << qint64(50000) << qint64(30000) << qint64(50000) << QStringList{};
        // (300,000 - 270,000) / 300,000 is exactly 10 %, so only the expenses are reported.
        QTest::newRow("marge de 10 % pile") << qint64(300000) << qint64(270000) << qint64(60000)
                                             << QStringList{"Dépenses élevées ce mois : 270,000 FCFA"};
        // 5,000 left out of 100,000 gives 5.0 %, under the limit.
        QTest::newRow("marge basse") << qint64(100000) << qint64(95000) << qint64(60000)
                                      << QStringList{"Dépenses élevées ce mois : 95,000 FCFA",
                                                     "Marge bénéficiaire très basse : 5.0%"};
        // Without turnover there is no margin to compute and no margin alert. A result of exactly
        // zero is not negative, so that alert stays out as well.
        QTest::newRow("sans vente, caisse négative")
            << qint64(0) << qint64(0) << qint64(-12500)
            << QStringList{"Chiffre d'affaires bas ce mois : 0 FCFA", "Trésorerie basse : -12,500 FCFA"};
        // A loss without sales is reported as a negative result only, the margin still being left
        // out for lack of turnover.
        QTest::newRow("sans vente, une dépense")
            << qint64(0) << qint64(1000) << qint64(1000000)
            << QStringList{"Chiffre d'affaires bas ce mois : 0 FCFA", "Résultat négatif ce mois : -1,000 FCFA"};
        // 1,234,567 - 1,300,000 = -65,433, which is -5.3 % of the turnover. Several alerts can
        // stand together, and the margin and the result are each reported.
        QTest::newRow("perte") << qint64(1234567) << qint64(1300000) << qint64(49999)
                               << QStringList{"Dépenses élevées ce mois : 1,300,000 FCFA",
                                              "Marge bénéficiaire très basse : -5.3%",
                                              "Résultat négatif ce mois : -65,433 FCFA", "Trésorerie basse : 49,999 FCFA"};
    }
    void alertes()
    {
        QFETCH(qint64, ca);
        QFETCH(qint64, depenses);
        QFETCH(qint64, tresorerie);
        QFETCH(QStringList, messages);
        QStringList lus;
        for (const AlerteKPI& a : KPIService::alertes(ca, depenses, tresorerie)) {
            lus << a.message;
            QVERIFY(!a.suggestion.isEmpty());
            // The type follows from the severity: "haute" gives danger, anything else warning.
            QCOMPARE(a.type, a.severite == QLatin1String("haute") ? QStringLiteral("danger") : QStringLiteral("warning"));
        }
        // Compares whole lists, so the order of the alerts counts as well as their wording and
        // number format.
        QCOMPARE(lus, messages);
    }

    void previsions_data()
    {
        QTest::addColumn<QList<qint64>>("ca");
        QTest::addColumn<QList<qint64>>("depenses");
        QTest::addColumn<qint64>("ca_prevu");
        QTest::addColumn<qint64>("depenses_prevues");
        QTest::addColumn<double>("tendance_ca");
        QTest::addColumn<QString>("confiance");
        // The mean is scaled by the change from the first month to the third. Turnover: 370,000 /
        // 3 times 1.5 = 185,000. Expenses: 155,000 / 3 times 0.9 = 46,500, from a 10 % fall.
        QTest::newRow("trois mois") << QList<qint64>{100000, 120000, 150000} << QList<qint64>{50000, 60000, 45000}
                                    << qint64(185000) << qint64(46500) << 50.0 << "faible";
        // Two months are enough for a mean but not for a trend: the forecast is the plain 110,000
        // and the trend stays 0, although turnover rose by 20 %.
        QTest::newRow("deux mois") << QList<qint64>{100000, 120000} << QList<qint64>{50000, 60000} << qint64(110000)
                                   << qint64(55000) << 0.0 << "faible";
        // A first month at zero allows no percentage, so the trend is 0 and the mean of 30,000 is
        // kept unscaled.
        QTest::newRow("base nulle") << QList<qint64>{0, 30000, 60000} << QList<qint64>{0, 0, 0} << qint64(30000)
                                    << qint64(0) << 0.0 << "faible";
        // Only the last three months enter the figures, which equal those of the first row. The
        // three before them raise nothing but the confidence.
        QTest::newRow("six mois") << QList<qint64>{1, 1, 1, 100000, 120000, 150000} << QList<qint64>{1, 1, 1, 50000, 60000, 45000}
                                  << qint64(185000) << qint64(46500) << 50.0 << "moyen";
    }
    void previsions()
    {
        QFETCH(QList<qint64>, ca);
        QFETCH(QList<qint64>, depenses);
        QFETCH(qint64, ca_prevu);
        QFETCH(qint64, depenses_prevues);
        QFETCH(double, tendance_ca);
        QFETCH(QString, confiance);
        std::vector<MoisPrevision> evolution;
        // Months are passed oldest first, the order on which the trend depends.
        for (qsizetype i = 0; i < ca.size(); ++i)
            evolution.push_back({ca.at(i), depenses.at(i)});
        const comptabilite::Previsions p = KPIService::previsions(evolution);
        // A message is set only when no forecast could be made, so its absence comes before
        // reading the figures.
        QVERIFY(!p.message);
        QCOMPARE(p.ca_prevu_mois_prochain, ca_prevu);
        QCOMPARE(p.depenses_prevues_mois_prochain, depenses_prevues);
        QCOMPARE(p.resultat_prevu, ca_prevu - depenses_prevues);
        QCOMPARE(p.tendance_ca, tendance_ca);
        QCOMPARE(p.niveau_confiance, confiance);
    }
    void previsions_sans_donnees()
    {
        // A single month is too little to forecast from.
        QCOMPARE(*KPIService::previsions({{1000, 0}}).message, QStringLiteral("Pas assez de données pour les prévisions"));
        QVERIFY(KPIService::previsions({}).message);
        // The service's own basis: the three whole months before this one.
        const QDate mois_dernier = QDate(AUJOURDHUI.year(), AUJOURDHUI.month(), 1).addMonths(-1);
        // The only sale in the three-month basis. The other two months count as zero, so the mean
        // is 30,000 / 3 = 10,000, and the oldest being zero leaves it unscaled.
        vente(30000, stamp(mois_dernier));
        vente(99999, stamp(AUJOURDHUI));   // the current month is not part of it
        const comptabilite::Previsions p = KPIService().get_previsions();
        QVERIFY(!p.vide && !p.message);
        QCOMPARE(p.ca_prevu_mois_prochain, qint64(10000));
    }

    // Each position counts its accounts: cash 571 + 5711, bank group 52 +
    // 581, mobile money 552 + 582 + 5712..5714 (5713 is a wallet, not cash);
    // 581 and 582 hold what an earlier version posted there.
    void tresorerie_par_poste()
    {
        // The leading :: selects the global class, not a member of the comptabilite namespace.
        auto& livres = ::ComptabiliteService::get_instance();
        const QDate d = AUJOURDHUI;
        // The amounts differ enough for a wrong total to show which account went to the wrong
        // position. Each is balanced by 101, which belongs to none of the three.
        for (const auto& [compte, montant] : std::vector<std::pair<const char*, qint64>>{
                 {"571", 10000}, {"5711", 2000}, {"5211", 3000}, {"581", 4000}, {"582", 500}, {"5713", 700},
                 {"552", 60}})
            QVERIFY(livres.enregistrer_ecriture(
                comptabilite_pelvor::modeles::Ecriture(d, QStringLiteral("Apport"), {D(compte, montant), C("101", montant)})));
        const comptabilite::TresorerieDetaillee t = KPIService().get_tresorerie_detaillee();
        QCOMPARE(t.comptes.size(), size_t(3));
        // 10,000 on 571 plus 2,000 on 5711. The 700 on 5713 must not be here.
        QCOMPARE(t.comptes[0], (comptabilite::CompteTresorerieKPI{"571", "Caisse", 12000, "fa5s.money-bill-wave", "#004a8d"}));
        // 3,000 on 5211, reached through group 52, plus 4,000 on 581.
        QCOMPARE(t.comptes[1], (comptabilite::CompteTresorerieKPI{"581", "Banque", 7000, "fa5s.university", "#1E5AA8"}));
        // 500 on 582, 700 on 5713 and 60 on 552.
        QCOMPARE(t.comptes[2], (comptabilite::CompteTresorerieKPI{"582", "Mobile Money", 1260, "fa5s.mobile-alt", "#F07A1F"}));
        QCOMPARE(t.total, qint64(20260));
        // The dashboard's single figure has to agree with the sum of the detailed positions.
        QCOMPARE(comptabilite::DashboardService().get_tresorerie(), qint64(20260));
    }

    void bornes_des_jours()
    {
        // The amounts double from one invoice to the next, so each sum can come from one set of
        // invoices only: 3,000 is the first two, and 11,000 adds the 8,000 of the day before.
        const QDate d(2025, 3, 31);
        vente(1000, stamp(d, "00:00:00"));
        vente(2000, stamp(d, "23:59:59"));
        vente(4000, stamp(d.addDays(1), "00:00:00"));
        vente(8000, stamp(d.addDays(-1), "23:59:59"));
        // A purchase on the same day, which must never count as turnover.
        test_support::inserer_facture(QStringLiteral("ACHAT"), 16000, 0, stamp(d));
        depense(100, d);
        depense(200, d.addDays(1));
        const comptabilite::DashboardService tb;
        QCOMPARE(tb.get_chiffre_affaires(d, d), qint64(3000));
        QCOMPARE(tb.get_chiffre_affaires(QDate(2025, 3, 1), d), qint64(11000));
        // A period ending before it starts gives zero, not an error.
        QCOMPARE(tb.get_chiffre_affaires(d.addDays(1), d), qint64(0));
        QCOMPARE(tb.get_total_depenses(d, d), qint64(100));
        // Both end days are included for expenses too: 100 on 31 March plus 200 on 1 April.
        QCOMPARE(tb.get_total_depenses(QDate(2025, 3, 1), d.addDays(1)), qint64(300));
        const auto mois = tb.get_evolution_mensuelle(2025);
        // Months without any activity are listed as well, so index n is month n + 1 and March is
        // at 2.
        QCOMPARE(mois.size(), size_t(12));
        QCOMPARE(mois[2].mois_nom, QStringLiteral("Mar"));
        QCOMPARE(mois[2].chiffre_affaires, qint64(11000));
        QCOMPARE(mois[2].resultat, qint64(11000 - 100));
        // The sale at midnight on 1 April belongs to April, not to the evening before.
        QCOMPARE(mois[3].chiffre_affaires, qint64(4000));
        QCOMPARE(mois[3].depenses, qint64(200));
        QCOMPARE(mois[11].mois_nom, QStringLiteral("Déc"));
        // A leap February and the year's last evening.
        vente(500, QStringLiteral("2024-02-29 18:40:12"));
        vente(700, QStringLiteral("2024-12-31 23:30:00"));
        const auto annee = tb.get_evolution_mensuelle(2024);
        QCOMPARE(annee[1].chiffre_affaires, qint64(500));
        QCOMPARE(annee[11].chiffre_affaires, qint64(700));
        QCOMPARE(annee[0].mois_nom, QStringLiteral("Jan"));
    }

    void performance_du_jour()
    {
        // Yesterday is the base of the daily variation: (25,000 - 20,000) / 20,000 is 25 %.
        vente(20000, stamp(AUJOURDHUI.addDays(-1)));
        vente(25000, stamp(AUJOURDHUI));
        depense(5000, AUJOURDHUI);
        const comptabilite::Performance p = KPIService().get_performance();
        QVERIFY(!p.vide);
        QCOMPARE(p.quotidien.ca, qint64(25000));
        // 25,000 of sales less the 5,000 spent today.
        QCOMPARE(p.quotidien.resultat, qint64(20000));
        QCOMPARE(p.variation_ca, 25.0);
        QCOMPARE(p.tendance, QStringLiteral("croissance"));
        // On the 1st, yesterday falls in the previous month, and the monthly turnover is today's
        // sale alone.
        const bool hier_ce_mois = AUJOURDHUI.day() > 1;
        QCOMPARE(p.mensuel.ca, qint64(hier_ce_mois ? 45000 : 25000));
        const comptabilite::Rentabilite r = KPIService().get_rentabilite();
        QCOMPARE(r.mois.ca, p.mensuel.ca);
        // Worked out from the month just read, so it holds on any day: 40,000 / 45,000 is about
        // 88.9 %, and on the 1st 20,000 / 25,000 is 80 %.
        QCOMPARE(r.mois.marge, double(r.mois.ca - 5000) / double(r.mois.ca) * 100.0);
        QCOMPARE(r.tendance, QStringLiteral("positif"));
        // With zero on both sides the variation is defined as 0, so no division by zero reaches
        // the dashboard.
        QCOMPARE(KPIService::variation(0, 0), 0.0);
    }
};

QTEST_MAIN(TstKpiService)
#include "tst_kpi_service.moc"
