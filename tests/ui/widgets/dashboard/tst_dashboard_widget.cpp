// The dashboard page in a host tab, over a small shop with its books: the
// month's figures, the three cash cards equal to the treasury groups, the
// first alerts; a cash sale at the till, then the refresh button, moves the
// turnover, Espèces and the chart. Then what the page shows for alerts by
// their number, for what could not be read, while the books still load,
// and the chart's windows and its one chart across reloads.
#include "comptabilite_pelvor/paiement/tresorerie.h"
#include "comptabilite_pelvor/stockage/memoire.h"
#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "core/controllers/vente_controllers.h"
#include "core/db/models/formats.h"
#include "core/db/session.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/comptabilite_service.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_factures.h"
#include "support/livres_boutique.h"
#include "support/test_support.h"
#include "ui/widgets/dashboard/dashboard_widget.h"
#include "ui/widgets/dashboard/evolution_chart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QtTest>

#include <spdlog/spdlog.h>

using comptabilite::AlerteTableauBord;
using comptabilite::Chiffre;
using comptabilite::TableauBord;

namespace {

// Taken once at start-up, so the stamps, the expected date label and the expected month names in a
// run all come from the same day.
const QDate AUJOURDHUI = QDate::currentDate();

// Puts a space between date and time, as in "2025-03-05 10:00:00"; the default hour is for rows
// where only the day matters.
QString stamp(const QDate& d, const char* heure = "10:00:00")
{
    return d.toString(Qt::ISODate) + QLatin1Char(' ') + QString::fromLatin1(heure);
}

// The value of a card: the last of its labels.
QString valeur(QWidget* carte)
{
    // A null card gives an empty string, so a comparison fails instead of crashing. A card without
    // any label would still break last(), which needs a non-empty list.
    return carte ? carte->findChildren<QLabel*>().last()->text() : QString();
}

// An empty cell gives an empty string, which matches neither an amount nor "—", so a missing card
// shows up as a failed comparison.
QString carte_tresorerie(const DashboardWidget& page, int colonne)
{
    QLayoutItem* item = page.tresorerie_grid->itemAtPosition(0, colonne);
    return item ? valeur(item->widget()) : QString();
}

// The texts of the alert rows and lines, top to bottom.
QStringList lignes_alertes(const DashboardWidget& page)
{
    QStringList out;
    for (int i = 0; i < page.alerts_layout->count(); ++i) {
        // Each item must hold a widget: a spacer or stretch added to this layout would give null
        // here and crash on the next lines.
        QWidget* w = page.alerts_layout->itemAt(i)->widget();
        auto* label = qobject_cast<QLabel*>(w);
        // The layout mixes two shapes: plain labels, read directly, and row widgets, whose message
        // is the last label inside. The cast tells them apart.
        out << (label ? label->text() : w->findChildren<QLabel*>().last()->text());
    }
    return out;
}

// Gives the y values of one series, oldest month first. An index past the last series gives an
// empty list, so check the size before calling last(). The cast is unchecked and relies on the
// chart holding line series only.
QList<double> points(const EvolutionChartWidget& graphique, int serie)
{
    QList<double> out;
    const auto series = graphique.chart_view->chart()->series();
    if (serie < series.size())
        for (const QPointF& p : static_cast<QLineSeries*>(series.at(serie))->points())
            out << p.y();
    return out;
}

// Looks for the axis by type, since the month names exist only on a category axis. A chart without
// one gives an empty list.
QStringList mois_affiches(const EvolutionChartWidget& graphique)
{
    for (QAbstractAxis* axe : graphique.chart_view->chart()->axes(Qt::Horizontal))
        if (auto* cat = qobject_cast<QCategoryAxis*>(axe))
            return cat->categoriesLabels();
    return {};
}

// Does nothing unless PELVOR_CAPTURES names a folder. The folder must exist already, as saving
// does not create it, and a failed save does not fail the test.
void capture(QWidget& w, const QString& nom)
{
    const QString dossier = qEnvironmentVariable("PELVOR_CAPTURES");
    if (dossier.isEmpty())
        return;
    // Placed after the early return, so ordinary runs do not pay for this wait.
    QTest::qWait(1200);   // the series' animation
    w.grab().save(QDir(dossier).filePath(nom));
}

// The page's figures and its chart come from workers: true once the newest
// reads of both are shown.
bool charge(const DashboardWidget& page)
{
    // The wait keeps the event loop running, which lets the workers' results reach the widgets.
    // The condition is tested before any waiting, so a load must already be marked as running when
    // the call or click that starts it returns; otherwise this would accept the old figures. After
    // ten seconds it gives false.
    return QTest::qWaitFor([&] { return !page.chargement_en_cours() && !page.evolution_chart->chargement_en_cours(); },
                           10000);
}

AlerteTableauBord alerte(const QString& type, const QString& message)
{
    AlerteTableauBord a;
    a.type = type;
    a.message = message;
    return a;
}

// A summary where everything was read: 150,000 of turnover less 20,000 of expenses, three treasury
// groups at 1,000 each, no alert and no error. Tests spoil single fields of it, so whatever else
// changes on the page is a side effect.
TableauBord tableau_lu()
{
    TableauBord tb;
    tb.indicateurs.chiffre_affaires_mois = {150000, Chiffre::Etat::Lu, {}};
    tb.indicateurs.depenses_mois = {20000, Chiffre::Etat::Lu, {}};
    for (const char* cle : {"571", "581", "582"})
        tb.tresorerie.push_back({QString::fromLatin1(cle), QString(), {1000, Chiffre::Etat::Lu, {}}});
    return tb;
}

} // namespace

// The database, the signals and the books are shared by all the tests, and Qt Test runs the slots
// in the order they are declared. Tests that read tables therefore empty them first, and those
// that alter shared state put it back through a scope guard.
class TstDashboardWidget : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_db;
    std::unique_ptr<ProcessSignals> m_signaux;
    std::unique_ptr<test_support::LivresBoutique> m_livres;
    qint64 m_utilisateur = 0;

private slots:
    void initTestCase()
    {
        spdlog::set_level(spdlog::level::warn);
        m_db = std::make_unique<test_support::TempShopDatabase>();
        m_signaux = std::make_unique<ProcessSignals>();
        m_livres = std::make_unique<test_support::LivresBoutique>();
        // Without this wait the first page could open on books still loading and show "—" on its
        // cards, the case livres_en_chargement sets up on purpose.
        m_livres->integration().attendre_chargement();
        // Only the id leaves the session, so no loaded object outlives it.
        m_utilisateur = session_scope([](Session& s) { return test_support::creer_utilisateur(s).id; });
    }
    // The books go first, while the database and the signals still exist.
    void cleanupTestCase() { m_livres.reset(); }

    void page_sur_une_boutique()
    {
        test_support::vider_tables({"Lignes_Facture", "Factures", "depenses", "produit", "Clients", "Fournisseurs"});
        // The two sales sit near both ends of the day, so a bound that cuts off part of today
        // would lose one of them.
        test_support::inserer_facture(QStringLiteral("VENTE"), 40000, 40000, stamp(AUJOURDHUI, "00:30:00"));
        test_support::inserer_facture(QStringLiteral("VENTE"), 2500.5, 2500.5, stamp(AUJOURDHUI, "23:59:59"));
        // A purchase, unpaid: it must enter neither the turnover nor the expenses card, which
        // stays at 12,000.
        test_support::inserer_facture(QStringLiteral("ACHAT"), 90000, 0, stamp(AUJOURDHUI));
        // Dated the last day of the previous month, one day outside the window: were it counted,
        // the turnover would be 30,000 higher.
        test_support::inserer_facture(QStringLiteral("VENTE"), 30000, 30000, stamp(QDate(AUJOURDHUI.year(), AUJOURDHUI.month(), 1).addDays(-1)));
        test_support::executer_sql(QStringLiteral("INSERT INTO depenses (categorie, description, montant, date_depense) "
                                                  "VALUES ('Loyer', 'Boutique', 12000, ?)"),
                                   {AUJOURDHUI.toString(Qt::ISODate)});
        // Three in stock for a minimum of five raises the stock alert. The later sale takes two,
        // leaving one, so the product stays under its minimum. The id is kept for that sale.
        const qint64 riz = test_support::inserer_sql(
            QStringLiteral("INSERT INTO produit (nom, prix_unitaire, unite_base, quantite_base, stock_min, gestion_stock) "
                           "VALUES ('Riz', 1500, 'Unité', 3, 5, 1)"),
            {});
        // With the stock alert, these three debts make four alerts, one more than the page lists.
        test_support::inserer_client(QStringLiteral("Awa"), 50000);
        test_support::inserer_client(QStringLiteral("Binta"), 1200);
        test_support::inserer_fournisseur(QStringLiteral("Sotrapal"), 7500);

        QTabWidget hote;
        hote.resize(1366, 768);
        // Created without a parent: addTab hands it to the tab widget, which deletes it at the end
        // of the test.
        auto* page = new DashboardWidget;
        hote.addTab(page, QStringLiteral("📊 Tableau de Bord"));
        // Shown first, read on a worker: "Chargement…" until the figures.
        QCOMPARE(page->ca_value->text(), QStringLiteral("Chargement…"));
        hote.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hote));
        QVERIFY(charge(*page));

        QCOMPARE(page->ca_value->text(), QStringLiteral("42,501 FCFA"));   // the sum rounded once, a half away from zero
        QCOMPARE(page->depense_value->text(), QStringLiteral("12,000 FCFA"));
        // 42,500.5 less 12,000 is 30,500.5, shown as 30,501.
        QCOMPARE(page->resultat_value->text(), QStringLiteral("30,501 FCFA"));
        QVERIFY(page->resultat_value->styleSheet().contains(QStringLiteral("#70c9a0")));
        auto& livres = ::ComptabiliteService::get_instance();
        // Asks the books again at each call, so the same comparison holds before and after the
        // sale. The order matters too: the groups must come in the order of the columns.
        auto cartes_attendues = [&] {
            QStringList out;
            for (const auto& p : comptabilite_pelvor::paiement::soldes_tresorerie(livres.moteur()))
                out << grouped_comma_fcfa(double(p.solde));
            return out;
        };
        auto cartes = [&] { return QStringList{carte_tresorerie(*page, 0), carte_tresorerie(*page, 1), carte_tresorerie(*page, 2)}; };
        QCOMPARE(cartes(), cartes_attendues());
        // The invisible characters around names and units are Unicode's first strong isolate and
        // its closing mark, which keep a right-to-left name from reordering the text around it.
        // They are part of the expected text.
        QCOMPARE(lignes_alertes(*page),
                 (QStringList{"Stock faible: \u2068Riz\u2069 (3 \u2068Unité\u2069)", "Dette client: \u2068Awa\u2069 (50,000 FCFA)",
                              "Dette client: \u2068Binta\u2069 (1,200 FCFA)", "... et 1 autre(s) alerte(s)"}));
        QVERIFY(page->avertissement_label->isHidden());
        QCOMPARE(page->date_label->text(), DashboardWidget::date_du_jour(AUJOURDHUI));
        // Being a child of the page, the timer dies with it and cannot fire on a deleted page.
        QCOMPARE(page->timer->parent(), page);
        // Milliseconds: five minutes.
        QCOMPARE(page->timer->interval(), 300000);
        QVERIFY(page->timer->isActive());
        QFrame* emplacement = page->evolution_frame;   // the year's months made the page's slot, once
        QVERIFY(emplacement);
        const QList<double> avant = points(*page->evolution_chart, 0);
        QCOMPARE(avant.size(), 12);
        QCOMPARE(mois_affiches(*page->evolution_chart).last(), comptabilite::nom_mois_court(AUJOURDHUI.month()));
        capture(*page->content_widget, QStringLiteral("tableau_bord_12_mois.png"));

        // A cash sale at the till, then the refresh button.
        const qint64 especes_avant = comptabilite_pelvor::paiement::solde_tresorerie(livres.moteur(), QStringLiteral("571"));
        VenteController vente(m_utilisateur);
        vente.ajouter_produit(riz, QStringLiteral("Riz"), QString(), 2, QStringLiteral("Unité"), 1500);
        QVERIFY(vente.valider_vente(InfosPaiement{}));
        // The books are checked before the page, so a wrong card further down points to the
        // display and not to the sale's entry.
        QCOMPARE(comptabilite_pelvor::paiement::solde_tresorerie(livres.moteur(), QStringLiteral("571")), especes_avant + 3000);
        // A QPointer turns null when its object is deleted; a plain pointer could not tell that
        // the old chart is gone.
        QPointer<QChart> ancien = page->evolution_chart->chart_view->chart();
        // Takes the first push button the search meets, whatever its text: a button placed ahead
        // of the refresh one would be clicked instead.
        auto* actualiser = page->findChild<QPushButton*>();
        QVERIFY(actualiser);
        QTest::mouseClick(actualiser, Qt::LeftButton);
        QVERIFY(charge(*page));
        // 42,500.5 plus two units at 1,500 is 45,500.5, shown as 45,501.
        QCOMPARE(page->ca_value->text(), QStringLiteral("45,501 FCFA"));
        QCOMPARE(carte_tresorerie(*page, 0), grouped_comma_fcfa(double(especes_avant + 3000)));
        QCOMPARE(cartes(), cartes_attendues());
        QVERIFY(ancien.isNull());   // the chart it replaced is gone
        const QList<double> apres = points(*page->evolution_chart, 0);
        QCOMPARE(apres.last(), avant.last() + 3000);
        // Still three after a second load: the refresh replaced the cards instead of adding to
        // them.
        QCOMPARE(page->tresorerie_grid->count(), 3);
        // Three rows at most, plus the line that counts the rest.
        QVERIFY(page->alerts_layout->count() <= 4);
        QCOMPARE(page->evolution_frame, emplacement);

        // The three views, each ending with this month.
        for (const auto& [bouton, mois] : {std::pair{page->evolution_chart->period_btn_3m, 3},
                                           std::pair{page->evolution_chart->period_btn_6m, 6}}) {
            QTest::mouseClick(bouton, Qt::LeftButton);
            QVERIFY(charge(*page));
            QCOMPARE(page->evolution_chart->current_months, mois);
            QCOMPARE(mois_affiches(*page->evolution_chart).size(), mois);
            QCOMPARE(mois_affiches(*page->evolution_chart).last(), comptabilite::nom_mois_court(AUJOURDHUI.month()));
            // A narrower window drops old months but must leave this month's total unchanged.
            QCOMPARE(points(*page->evolution_chart, 0).last(), apres.last());
            capture(*page->content_widget, QStringLiteral("tableau_bord_%1_mois.png").arg(mois));
        }
        // The chart's x range puts each month's name under its point.
        const auto axes = page->evolution_chart->chart_view->chart()->axes(Qt::Horizontal);
        auto* cat = qobject_cast<QCategoryAxis*>(axes.first());
        // The loop ended on six months, with points at x = 0 to 5. Each name covers one unit
        // around its point, so the first runs from -0.5 to 0.5 and the last ends at 5.5.
        QCOMPARE(cat->min(), -0.5);
        QCOMPARE(cat->max(), 5.5);
        QCOMPARE(cat->endValue(cat->categoriesLabels().first()), 0.5);
    }

    void alertes_data()
    {
        QTest::addColumn<int>("nombre");
        QTest::addColumn<QStringList>("lignes");
        QTest::newRow("aucune") << 0 << QStringList{"✅ Tout va bien !"};
        // Three and four sit on either side of the limit: at three there is no counting line, at
        // four it appears with 1. Ten gives 10 - 3 = 7.
        QTest::newRow("trois") << 3 << QStringList{"a0", "a1", "a2"};
        QTest::newRow("quatre") << 4 << QStringList{"a0", "a1", "a2", "... et 1 autre(s) alerte(s)"};
        QTest::newRow("dix") << 10 << QStringList{"a0", "a1", "a2", "... et 7 autre(s) alerte(s)"};
    }
    void alertes()
    {
        QFETCH(int, nombre);
        QFETCH(QStringList, lignes);
        DashboardWidget page;
        TableauBord tb = tableau_lu();
        for (int i = 0; i < nombre; ++i)
            tb.alertes.push_back(alerte(i == 0 ? QStringLiteral("stock") : QStringLiteral("client"), QStringLiteral("a%1").arg(i)));
        page.afficher(tb);
        page.afficher(tb);   // a reload replaces, never adds
        QCOMPARE(lignes_alertes(page), lignes);
        // The style checks need a second row, which the empty case does not have. Row 0 is the
        // stock alert and row 1 a client's, as built above.
        if (nombre > 1) {
            const QString stock = page.alerts_layout->itemAt(0)->widget()->styleSheet();
            const QString client = page.alerts_layout->itemAt(1)->widget()->styleSheet();
            QVERIFY2(stock.contains(QStringLiteral("rgba(255, 153, 0, 16)")), qPrintable(stock));
            QVERIFY2(client.contains(QStringLiteral("rgba(220, 53, 69, 48)")), qPrintable(client));
        }
        QCOMPARE(page.tresorerie_grid->count(), 3);
    }

    // What could not be read shows "—" and the reason; what was read stays.
    void lecture_manquee()
    {
        DashboardWidget page;
        TableauBord tb = tableau_lu();
        const QString verrou = QStringLiteral("La base de données est verrouillée par un autre programme.");
        // Only the middle card fails, so its two neighbours show that one failure does not spread.
        tb.tresorerie[1].solde = {0, Chiffre::Etat::Illisible, verrou};
        tb.indicateurs.depenses_mois = {0, Chiffre::Etat::Illisible, verrou};
        tb.erreurs_alertes = {verrou};
        page.afficher(tb);
        QCOMPARE(carte_tresorerie(page, 0), QStringLiteral("1,000 FCFA"));
        QCOMPARE(carte_tresorerie(page, 1), QStringLiteral("—"));
        QCOMPARE(carte_tresorerie(page, 2), QStringLiteral("1,000 FCFA"));
        QCOMPARE(page.ca_value->text(), QStringLiteral("150,000 FCFA"));
        QCOMPARE(page.depense_value->text(), QStringLiteral("—"));
        // The turnover is known but the expenses are not, so no result can be given; treating the
        // missing figure as zero would show 150,000.
        QCOMPARE(page.resultat_value->text(), QStringLiteral("—"));
        QVERIFY(!page.avertissement_label->isHidden());
        // The card, the expenses and the alerts all failed for the same reason, yet the text holds
        // it once: repeated reasons are merged.
        QCOMPARE(page.avertissement_label->text(), QStringLiteral("⚠️ Données indisponibles : ") + verrou);
        // An empty list after a failed read must not pass for a shop without alerts.
        QVERIFY(!lignes_alertes(page).contains(QStringLiteral("✅ Tout va bien !")));
        QCOMPARE(lignes_alertes(page).first(), QStringLiteral("⚠️ Données indisponibles : ") + verrou);

        page.afficher(tableau_lu());
        QVERIFY(page.avertissement_label->isHidden());
        QCOMPARE(page.resultat_value->text(), QStringLiteral("130,000 FCFA"));
    }

    // The expenses' table cannot be read: "—" and the French reason on the
    // page and under the chart; the turnover read beside it stays.
    void table_illisible()
    {
        test_support::vider_tables({"Lignes_Facture", "Factures", "depenses", "produit", "Clients", "Fournisseurs"});
        test_support::inserer_facture(QStringLiteral("VENTE"), 2500, 2500, stamp(AUJOURDHUI));
        test_support::executer_sql(QStringLiteral("ALTER TABLE depenses RENAME TO depenses_cachees"));
        // A failed check returns from the function at once, so the table's name is restored by a
        // guard. Otherwise the next test that empties depenses would fail as well. The page is
        // declared after the guard and so is destroyed before the rename.
        const auto remettre = qScopeGuard(
            [] { test_support::executer_sql(QStringLiteral("ALTER TABLE depenses_cachees RENAME TO depenses")); });
        DashboardWidget page;
        page.load_data();
        QVERIFY(charge(page));
        QCOMPARE(page.ca_value->text(), QStringLiteral("2,500 FCFA"));
        QCOMPARE(page.depense_value->text(), QStringLiteral("—"));
        QCOMPARE(page.resultat_value->text(), QStringLiteral("—"));
        const QString avertissement = page.avertissement_label->text();
        QVERIFY(!page.avertissement_label->isHidden());
        QVERIFY(avertissement.startsWith(QStringLiteral("⚠️ Données indisponibles : ")));
        // SQLite's own English message must not reach the user.
        QVERIFY2(!avertissement.contains(QStringLiteral("no such table")), qPrintable(avertissement));
        QCOMPARE(lignes_alertes(page), QStringList{"✅ Tout va bien !"});   // the alert lists were read
        const EvolutionChartWidget& graphique = *page.evolution_chart;
        QVERIFY(graphique.chart_view->chart()->title().startsWith(QStringLiteral("⚠️ Données indisponibles : ")));
        // The chart draws no series at all, not even the turnover, when the charges are missing.
        QVERIFY(graphique.chart_view->chart()->series().isEmpty());
        QCOMPARE(graphique.total_charges_label->text(), QStringLiteral("Charges: —"));
    }

    // Books still loading: the page opens at once with "—" on the cards,
    // and fills them when the books are loaded.
    void livres_en_chargement()
    {
        auto chargeur = std::make_shared<comptabilite_pelvor::syscohada::ChargeurPlanComptable>();
        chargeur->charger();
        ComptabiliteIntegration::Options options;
        options.rattrapage = false;
        // Storage in memory, with no entries, which is why the cards read "0 FCFA" once loaded.
        // Nothing loads until demarrer is called below.
        ComptabiliteIntegration livres(std::make_shared<comptabilite_pelvor::stockage::StockageMemoire>(), chargeur, options);
        ComptabiliteIntegration::definir_instance(&livres);
        // Declared after the local books, so it runs before they are destroyed and the shared
        // instance never points to a dead object. The page, declared later still, is gone by then.
        const auto retablir = qScopeGuard([&] { ComptabiliteIntegration::definir_instance(&m_livres->integration()); });
        DashboardWidget page;
        page.load_data();
        // The page's own read ends even though the books are not ready; it does not wait for them.
        QVERIFY(charge(page));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(carte_tresorerie(page, i), QStringLiteral("—"));
        QVERIFY(page.avertissement_label->isHidden());   // pending is no failure
        livres.demarrer(false);
        // No second load_data and no click: the page must fill the cards by itself when the books
        // are ready, so the check retries while events run.
        QTRY_COMPARE(carte_tresorerie(page, 0), QStringLiteral("0 FCFA"));
        QCOMPARE(carte_tresorerie(page, 2), QStringLiteral("0 FCFA"));
    }

    // The months' chart is built when their read ends and shown a few
    // turns later: until it is on screen the chart says it is loading, so
    // no reader takes the old chart ("Chargement…") for the months.
    void graphique_montre_avant_la_fin_du_chargement()
    {
        test_support::vider_tables({"Lignes_Facture", "Factures", "depenses", "produit", "Clients", "Fournisseurs"});
        test_support::inserer_facture(QStringLiteral("VENTE"), 2500, 2500, stamp(AUJOURDHUI));
        EvolutionChartWidget graphique;
        graphique.resize(900, 400);
        graphique.show();
        QVERIFY(QTest::qWaitForWindowExposed(&graphique));
        graphique.load_data(12);
        QElapsedTimer limite;
        limite.start();
        // Runs the event loop one pass at a time and stops as soon as the flag falls. A coarser
        // wait could process further events after that and hide a flag that falls before the chart
        // is in place.
        while (graphique.chargement_en_cours()) {
            // Ends the test after ten seconds instead of looping forever.
            QVERIFY(limite.elapsed() < 10000);
            QCoreApplication::processEvents();
        }
        // No event is processed between the end of the loop and this check, so the twelve months
        // must already be on screen.
        QCOMPARE(mois_affiches(graphique).size(), 12);
        QCOMPARE(points(graphique, 0).last(), 2500.0);
    }

    void date_du_jour()
    {
        QCOMPARE(DashboardWidget::date_du_jour(QDate(2025, 3, 5)), QStringLiteral("Mercredi 05 mars 2025"));
        // Sunday is day 7 for QDate and December month 12, the last entry of each list of names;
        // the day keeps its leading zero.
        QCOMPARE(DashboardWidget::date_du_jour(QDate(2024, 12, 1)), QStringLiteral("Dimanche 01 décembre 2024"));
    }
};

QTEST_MAIN(TstDashboardWidget)
#include "tst_dashboard_widget.moc"
