// The dashboard's record: day and month bounds on the stored stamps, the
// grouped months against single sums, the last months across the new year,
// the cash positions over the treasury table (pending while the books load,
// one unreadable position alone), the recent lists and the alerts, and what
// the record says when a table cannot be read.
#include "comptabilite_pelvor/livres_test.h"
#include "comptabilite_pelvor/stockage/memoire.h"
#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "core/services/comptabilite/dashboard_service.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/comptabilite_service.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_factures.h"
#include "support/livres_boutique.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QtTest>

#include <spdlog/spdlog.h>

#include <stdexcept>

using comptabilite::Chiffre;
using comptabilite::DashboardService;
using livres_test::C;
using livres_test::D;

namespace {

// Taken once when the program starts, so stamps and expected sums are built on the same day. The
// service calls that receive no date work out today themselves, so the expectations hold as long
// as the run stays within one calendar day.
const QDate AUJOURDHUI = QDate::currentDate();

// Returns the new invoice's id. An invalid `paye` (the default) stands for a sale paid in full. A
// typed null such as QVariant(QMetaType(QMetaType::Double)) still counts as valid, so it is passed
// on as NULL instead of being replaced by the total; the status tests rely on that difference.
qint64 vente(double total, const QString& stamp, const QVariant& paye = {}, const QVariant& client = {})
{
    return test_support::inserer_facture(QStringLiteral("VENTE"), total, paye.isValid() ? paye : QVariant(total), stamp,
                                         client);
}

// Expenses are stored with a bare ISO date, while invoices carry a date and a time. The category
// is fixed because no test here looks at it.
void depense(double montant, const QDate& date, const QString& description = QStringLiteral("test"))
{
    test_support::executer_sql(QStringLiteral("INSERT INTO depenses (categorie, description, montant, date_depense) "
                                              "VALUES ('Transport', ?, ?, ?)"),
                               {description, montant, date.toString(Qt::ISODate)});
}

// Builds the text form the invoices are stored with, such as "2025-03-05 12:00:00". The midday
// default keeps a sale well away from the day's bounds unless a test asks for an edge.
QString stamp(const QDate& d, const char* heure = "12:00:00")
{
    return d.toString(Qt::ISODate) + QLatin1Char(' ') + QString::fromLatin1(heure);
}

// Stock and threshold are variants so that a row can store NULL, which the alerts treat
// differently from 0. The unit 'Pièce' reappears in the expected alert messages.
void produit(const QString& nom, const QVariant& stock, const QVariant& seuil, bool gere = true)
{
    test_support::executer_sql(QStringLiteral("INSERT INTO produit (nom, prix_unitaire, unite_base, quantite_base, "
                                              "stock_min, gestion_stock) VALUES (?, 100, 'Pièce', ?, ?, ?)"),
                               {nom, stock, seuil, gere ? 1 : 0});
}

// Keeps the order of the alerts, so comparing the result with a list checks their number, their
// order and their text at once.
QStringList messages(const std::vector<comptabilite::AlerteTableauBord>& alertes)
{
    QStringList out;
    for (const auto& a : alertes)
        out << a.message;
    return out;
}

} // namespace

// The slots share one temporary database and one set of books, built once. A slot ending in _data
// supplies the rows for the slot of the same name, which then runs once per row.
class TstDashboardService : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::TempShopDatabase> m_db;
    // Members are destroyed in reverse order of declaration, so the database outlives the signals,
    // and both outlive the books.
    std::unique_ptr<ProcessSignals> m_signaux;
    std::unique_ptr<test_support::LivresBoutique> m_livres;

private slots:
    // The order matters: the database and the signals exist before the books are built on them.
    void initTestCase()
    {
        // Some tests make reads fail on purpose; with the level off, spdlog messages stay out of
        // the test output.
        spdlog::set_level(spdlog::level::off);
        m_db = std::make_unique<test_support::TempShopDatabase>();
        m_signaux = std::make_unique<ProcessSignals>();
        m_livres = std::make_unique<test_support::LivresBoutique>();
        // Without this wait the treasury positions could still be pending when the first test
        // reads them, as livres_en_chargement shows for books that have not started.
        m_livres->integration().attendre_chargement();
    }
    // Releases the books explicitly while the database and the signals are still alive.
    void cleanupTestCase() { m_livres.reset(); }
    void init()
    {
        // Runs before each test and each data row, so every one starts with these tables empty. No
        // table of ledger entries is listed, which is why the treasury test measures differences
        // rather than absolute balances.
        test_support::vider_tables({"Lignes_Facture", "Factures", "depenses", "produit", "Clients", "Fournisseurs"});
    }

    // Today's first and last second count today, purchases never; the
    // month's figures and today's stand side by side in the record.
    void jour_et_mois_du_tableau()
    {
        vente(1000, stamp(AUJOURDHUI, "00:30:00"));
        vente(2000, stamp(AUJOURDHUI, "23:59:59"));
        // The first second of tomorrow must stay out of both figures: the upper bound of the day
        // is exclusive, and the month's figure stops at the end of today.
        vente(4000, stamp(AUJOURDHUI.addDays(1), "00:00:00"));
        test_support::inserer_facture(QStringLiteral("ACHAT"), 90000, 0, stamp(AUJOURDHUI));
        // On the first of a month, yesterday belongs to the previous month. The month's sales are
        // then 1000 + 2000 = 3000 instead of 11000, and its expenses 500 instead of 800.
        const bool hier_ce_mois = AUJOURDHUI.day() > 1;
        vente(8000, stamp(AUJOURDHUI.addDays(-1), "23:59:59"));
        depense(500, AUJOURDHUI);
        depense(300, AUJOURDHUI.addDays(-1));
        const auto ind = DashboardService().get_dashboard_data().indicateurs;
        // Compares value, state and error text together. The extra parentheses are needed because
        // the macro would otherwise split its arguments at the commas inside the braces.
        QCOMPARE(ind.chiffre_affaires_aujourdhui, (Chiffre{3000, Chiffre::Etat::Lu, {}}));
        QCOMPARE(ind.chiffre_affaires_mois.valeur, qint64(hier_ce_mois ? 11000 : 3000));
        QCOMPARE(ind.depenses_aujourdhui.valeur, qint64(500));
        QCOMPARE(ind.depenses_mois.valeur, qint64(hier_ce_mois ? 800 : 500));
        QCOMPARE(ind.resultat_mois.valeur, ind.chiffre_affaires_mois.valeur - ind.depenses_mois.valeur);
    }

    // Every row is computed from 10 March 2025. The week goes back seven days to 3 March and
    // includes both ends, hence eight days. Matching is case-sensitive, and a word that is not
    // recognised falls back to the first of the month.
    void debut_periode_data()
    {
        QTest::addColumn<QString>("periode");
        QTest::addColumn<QDate>("debut");
        QTest::newRow("jour") << "jour" << QDate(2025, 3, 10);
        QTest::newRow("semaine: huit jours") << "semaine" << QDate(2025, 3, 3);
        QTest::newRow("mois") << "mois" << QDate(2025, 3, 1);
        QTest::newRow("annee") << "annee" << QDate(2025, 1, 1);
        QTest::newRow("capitales: le mois") << "Semaine" << QDate(2025, 3, 1);
        QTest::newRow("inconnu: le mois") << "trimestre" << QDate(2025, 3, 1);
    }
    void debut_periode()
    {
        QFETCH(QString, periode);
        QFETCH(QDate, debut);
        QCOMPARE(DashboardService::debut_periode(periode, QDate(2025, 3, 10)), debut);
    }

    // The sale seven days back is inside the week and the one eight days back is outside: 1000 +
    // 2000 = 3000, less the expense of 300 on the first day, leaves 2700.
    void stats_periode()
    {
        vente(1000, stamp(AUJOURDHUI));
        vente(2000, stamp(AUJOURDHUI.addDays(-7)));
        vente(4000, stamp(AUJOURDHUI.addDays(-8)));
        depense(300, AUJOURDHUI.addDays(-7));
        const auto st = DashboardService().get_stats_periode(QStringLiteral("semaine"));
        QCOMPARE(st.periode, QStringLiteral("semaine"));
        QCOMPARE(st.date_debut, AUJOURDHUI.addDays(-7).toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(st.date_fin, AUJOURDHUI.toString(QStringLiteral("dd/MM/yyyy")));
        QCOMPARE(st.chiffre_affaires, qint64(3000));
        QCOMPARE(st.resultat, qint64(2700));
    }

    // The grouped read of a year gives what twelve single sums give, on the
    // months' edges (31 March, a leap February, New Year's Eve).
    void mois_groupes_egaux_aux_sommes()
    {
        // Six stamps fall in 2024 and two just outside it, one second before the year and at its
        // end. Amounts double from 100, so each sum tells exactly which sales were counted.
        const QStringList stamps = {"2024-01-01 00:00:00", "2024-02-29 23:59:59", "2024-03-01 00:00:01",
                                    "2024-03-31 18:40:12", "2024-04-01 00:00:00", "2024-12-31 23:59:59",
                                    "2025-01-01 00:00:00", "2023-12-31 23:59:59"};
        double montant = 100;
        for (const QString& s : stamps) {
            vente(montant, s);
            // The first ten characters of the stamp are its date. Each expense is a tenth of the
            // sale of the same day, so the two columns cannot be mistaken for each other.
            depense(montant / 10, QDate::fromString(s.left(10), Qt::ISODate));
            montant *= 2;
        }
        // A purchase in the middle of March; if the grouped read took it in, March would show 1977
        // instead of 1200.
        test_support::inserer_facture(QStringLiteral("ACHAT"), 777, 0, QStringLiteral("2024-03-15 10:00:00"));
        const DashboardService tb;
        const auto annee = tb.lire_evolution_mensuelle(2024);
        QVERIFY(annee.lue());
        // Months without a sale or an expense must be present too, with zeros, because the loop
        // below finds month m at index m - 1.
        QCOMPARE(annee.valeur.size(), size_t(12));
        for (int m = 1; m <= 12; ++m) {
            const QDate debut(2024, m, 1);
            // The first of the next month less one day gives the right last day for any length, 29
            // February included.
            const QDate fin = debut.addMonths(1).addDays(-1);
            const auto& mois = annee.valeur[size_t(m - 1)];
            QCOMPARE(mois.mois, m);
            QCOMPARE(mois.annee, 2024);
            QCOMPARE(mois.mois_nom, comptabilite::nom_mois_court(m));
            QCOMPARE(mois.chiffre_affaires, tb.get_chiffre_affaires(debut, fin));
            QCOMPARE(mois.depenses, tb.get_total_depenses(debut, fin));
        }
        // Fixed amounts complete the comparison above, which would still pass if the grouped read
        // and the single sums shared the same mistake.
        QCOMPARE(annee.valeur[1].chiffre_affaires, qint64(200));   // 29 February
        // March holds both its edges: 400 one second after midnight on the 1st and 800 on the
        // evening of the 31st.
        QCOMPARE(annee.valeur[2].chiffre_affaires, qint64(400 + 800));
        QCOMPARE(annee.valeur[3].chiffre_affaires, qint64(1600));  // 1 April, not March
    }

    // Months are expected oldest first, ending with the month of `aujourdhui`. Each sale inside
    // the window is worth a hundred times its month number, so a misplaced month is easy to spot.
    // February has no sale and must still appear with 0.
    void derniers_mois_data()
    {
        QTest::addColumn<QDate>("aujourdhui");
        QTest::addColumn<int>("nombre");
        QTest::addColumn<QStringList>("noms");
        QTest::addColumn<QList<qint64>>("ventes");
        // The current month is read whole, not cut at today: the sale stamped 31 March is expected
        // although today is 10 March.
        QTest::newRow("mars, 3 mois") << QDate(2025, 3, 10) << 3 << QStringList{"Jan", "Fév", "Mar"}
                                      << QList<qint64>{100, 0, 300};
        QTest::newRow("janvier, 3 mois") << QDate(2025, 1, 5) << 3 << QStringList{"Nov", "Déc", "Jan"}
                                         << QList<qint64>{1100, 1200, 100};
        // Starts from a 31st, a day that February and November do not have; stepping back must
        // neither skip nor repeat a month.
        QTest::newRow("mars, 6 mois") << QDate(2025, 3, 31) << 6 << QStringList{"Oct", "Nov", "Déc", "Jan", "Fév", "Mar"}
                                      << QList<qint64>{1000, 1100, 1200, 100, 0, 300};
        // January shows 0 although a sale exists in January 2025: months are told apart by year as
        // well as by number.
        QTest::newRow("décembre, 12 mois") << QDate(2024, 12, 31) << 12
                                           << QStringList{"Jan", "Fév", "Mar", "Avr", "Mai", "Juin", "Juil", "Aoû",
                                                          "Sep", "Oct", "Nov", "Déc"}
                                           << QList<qint64>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1000, 1100, 1200};
    }
    void derniers_mois()
    {
        QFETCH(QDate, aujourdhui);
        QFETCH(int, nombre);
        QFETCH(QStringList, noms);
        QFETCH(QList<qint64>, ventes);
        vente(1000, QStringLiteral("2024-10-15 10:00:00"));
        vente(1100, QStringLiteral("2024-11-30 23:59:59"));
        vente(1200, QStringLiteral("2024-12-31 23:00:00"));
        vente(100, QStringLiteral("2025-01-01 00:30:00"));
        vente(300, QStringLiteral("2025-03-31 18:00:00"));
        vente(5000, QStringLiteral("2025-04-01 00:00:00"));   // after the window
        // The date is passed in, so these rows give the same result whatever day the tests run.
        const auto lecture = DashboardService().lire_derniers_mois(nombre, aujourdhui);
        QVERIFY(lecture.lue());
        QStringList lus;
        QList<qint64> montants;
        for (const auto& m : lecture.valeur) {
            lus << m.mois_nom;
            montants << m.chiffre_affaires;
        }
        QCOMPARE(lus, noms);
        QCOMPARE(montants, ventes);
    }

    // Lines on every treasury code: each card takes its group, the record's
    // sum is the getter's.
    void tresorerie_par_poste()
    {
        auto& livres = ::ComptabiliteService::get_instance();
        // Balances are taken before posting, here for the sum and below for each card, because
        // entries posted earlier stay in the books.
        const qint64 avant = DashboardService().get_tresorerie();
        // 581 and 582 as entries of an earlier version left them, beside
        // the accounts bank and mobile money are posted on now.
        const std::vector<std::pair<const char*, qint64>> lignes{{"571", 10000}, {"5711", 2000}, {"5211", 3000},
                                                                 {"581", 4000},  {"582", 500},   {"5713", 700},
                                                                 {"552", 60}};
        const auto avant_postes = DashboardService().get_dashboard_data().tresorerie;
        // Each entry debits the treasury account and credits 101 with the same amount, so it
        // balances, and only one treasury account moves at a time.
        for (const auto& [compte, montant] : lignes)
            QVERIFY(livres.enregistrer_ecriture(comptabilite_pelvor::modeles::Ecriture(
                AUJOURDHUI, QStringLiteral("Apport"), {D(compte, montant), C("101", montant)})));
        const auto tb = DashboardService().get_dashboard_data();
        QCOMPARE(tb.tresorerie.size(), size_t(3));
        // Card 571 takes 571 and 5711: 10000 + 2000. Card 581 takes 5211 and 581: 3000 + 4000.
        // Card 582 takes 582, 5713 and 552: 500 + 700 + 60. Together they give the 20260 checked
        // at the end.
        const QList<qint64> attendus{12000, 7000, 1260};
        const QStringList cles{"571", "581", "582"};
        for (size_t i = 0; i < 3; ++i) {
            QCOMPARE(tb.tresorerie[i].cle, cles.at(qsizetype(i)));
            QVERIFY(tb.tresorerie[i].solde.lu());
            QCOMPARE(tb.tresorerie[i].solde.valeur - avant_postes[i].solde.valeur, attendus.at(qsizetype(i)));
        }
        QCOMPARE(tb.indicateurs.tresorerie.valeur, DashboardService().get_tresorerie());
        QCOMPARE(tb.indicateurs.tresorerie.valeur - avant, qint64(20260));
    }

    // One position that cannot be read is marked alone; the sum is unknown,
    // never the sum of the others.
    void un_poste_illisible()
    {
        // The function given to the constructor answers for each position by its key, so a single
        // failure can be staged without touching the books.
        const DashboardService tb([](const QString& cle) {
            if (cle == QLatin1String("581"))
                return Chiffre{0, Chiffre::Etat::Illisible, QStringLiteral("La base de données est verrouillée.")};
            return Chiffre{cle == QLatin1String("571") ? 5000 : 700, Chiffre::Etat::Lu, {}};
        });
        const auto d = tb.get_dashboard_data();
        QCOMPARE(d.tresorerie[0].solde.valeur, qint64(5000));
        QVERIFY(d.tresorerie[0].solde.lu());
        QCOMPARE(d.tresorerie[1].solde.etat, Chiffre::Etat::Illisible);
        QCOMPARE(d.tresorerie[2].solde.valeur, qint64(700));
        // Adding up the readable positions would give 5700, a plausible but wrong total; the sum
        // takes over the state and the sentence of the position that failed.
        QCOMPARE(d.indicateurs.tresorerie.etat, Chiffre::Etat::Illisible);
        QCOMPARE(d.indicateurs.tresorerie.erreur, QStringLiteral("La base de données est verrouillée."));
    }

    // Books still loading: the positions are pending at once, nothing waits.
    void livres_en_chargement()
    {
        // The chart of accounts is loaded, but the integration built on it is never started, so
        // its books stay unready throughout the test.
        auto chargeur = std::make_shared<comptabilite_pelvor::syscohada::ChargeurPlanComptable>();
        chargeur->charger();
        ComptabiliteIntegration pas_demarree(std::make_shared<comptabilite_pelvor::stockage::StockageMemoire>(), chargeur);
        ComptabiliteIntegration::definir_instance(&pas_demarree);
        QElapsedTimer montre;
        montre.start();
        const auto d = DashboardService().get_dashboard_data();
        // The shared instance points to a local object and must be put back before the first
        // check: a failed QVERIFY or QCOMPARE returns from the slot at once and would leave later
        // tests with a dangling pointer.
        ComptabiliteIntegration::definir_instance(&m_livres->integration());
        // A generous ceiling in milliseconds: it does not measure speed, it only shows that the
        // read did not wait for the books.
        QVERIFY(montre.elapsed() < 2000);
        for (const auto& poste : d.tresorerie)
            QCOMPARE(poste.solde.etat, Chiffre::Etat::EnAttente);
        QCOMPARE(d.indicateurs.tresorerie.etat, Chiffre::Etat::EnAttente);
        // Sales come from the invoices, so they are read even while the books are pending.
        QVERIFY(d.indicateurs.chiffre_affaires_mois.lu());
    }

    // The expenses' table gone: the expenses and the result are marked with
    // the French sentence, the sales stay read, the getters answer 0.
    void table_illisible()
    {
        vente(2500, stamp(AUJOURDHUI));
        // Renaming makes every read of the expenses fail while keeping the table's definition, so
        // it can be restored exactly.
        test_support::executer_sql(QStringLiteral("ALTER TABLE depenses RENAME TO depenses_cachees"));
        const DashboardService tb;
        const auto d = tb.get_dashboard_data();
        // Restored before any check, since a failing check leaves the slot immediately and the
        // following tests need the table.
        test_support::executer_sql(QStringLiteral("ALTER TABLE depenses_cachees RENAME TO depenses"));
        QCOMPARE(d.indicateurs.chiffre_affaires_mois.valeur, qint64(2500));
        QVERIFY(d.indicateurs.chiffre_affaires_mois.lu());
        QCOMPARE(d.indicateurs.depenses_mois.etat, Chiffre::Etat::Illisible);
        // The result depends on the expenses, so it is marked unreadable rather than shown as
        // equal to the sales.
        QCOMPARE(d.indicateurs.resultat_mois.etat, Chiffre::Etat::Illisible);
        const QString phrase = d.indicateurs.depenses_mois.erreur;
        QVERIFY(!phrase.isEmpty());
        // The sentence is meant for the shop's user, so neither the database engine's message nor
        // the query text may show through.
        QVERIFY2(!phrase.contains(QStringLiteral("no such table")) && !phrase.contains(QStringLiteral("SELECT")),
                 qPrintable(phrase));
        QVERIFY(!d.depenses_recentes.lue());
        QVERIFY(d.ventes_recentes.lue());
        // Each month carries both sales and expenses, so the whole series is unreadable when one
        // of the two is.
        QVERIFY(!d.evolution_mensuelle.lue());
        QVERIFY(d.erreurs_alertes.isEmpty());
    }

    // An invoice is paid once the amount paid reaches the total: 1499 of 1500 is not enough, 2000
    // is, and 0 covers a total of 0. A NULL payment counts as nothing paid.
    void statut_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QVariant>("paye");
        QTest::addColumn<QString>("statut");
        QTest::newRow("égal") << 1500.0 << QVariant(1500.0) << "Payée";
        QTest::newRow("un franc de moins") << 1500.0 << QVariant(1499.0) << "Impayée";
        QTest::newRow("au-delà") << 1500.0 << QVariant(2000.0) << "Payée";
        QTest::newRow("rien payé, NULL") << 1500.0 << QVariant(QMetaType(QMetaType::Double)) << "Impayée";
        QTest::newRow("total 0, rien payé") << 0.0 << QVariant(0.0) << "Payée";
    }
    void statut()
    {
        QFETCH(double, total);
        QFETCH(QVariant, paye);
        QFETCH(QString, statut);
        vente(total, stamp(AUJOURDHUI), paye);
        const auto liste = DashboardService().lire_ventes_recentes();
        QVERIFY(liste.lue());
        QCOMPARE(liste.valeur.size(), size_t(1));
        QCOMPARE(liste.valeur[0].statut, statut);
    }

    // Newest stamp first, then the highest id; a NULL paid amount does not
    // empty the list; purchases never; the limit holds.
    void ventes_recentes()
    {
        // Ids are handed out in the order c, a, b. The sales a and b share a stamp, so the higher
        // id puts b first. The limit of 3 drops the sale of 1 March, and the purchase, though the
        // newest invoice, must not take a place.
        const qint64 client = test_support::inserer_client(QStringLiteral("Awa"));
        const qint64 c = vente(100, QStringLiteral("2025-03-05 14:20:11"), 100, client);
        const qint64 a = vente(200, QStringLiteral("2025-03-06 09:00:00"), QVariant(QMetaType(QMetaType::Double)));
        // Customer 99999 does not exist; the sale must still be listed, under the fallback name
        // checked below.
        const qint64 b = vente(300, QStringLiteral("2025-03-06 09:00:00"), 300, 99999);
        vente(400, QStringLiteral("2025-03-01 09:00:00"));
        test_support::inserer_facture(QStringLiteral("ACHAT"), 999, 0, QStringLiteral("2025-03-07 09:00:00"));
        const auto liste = DashboardService().get_ventes_recentes(3);
        QCOMPARE(test_support::ids_de(liste), (QList<qint64>{b, a, c}));
        QCOMPARE(liste[0].client, QStringLiteral("Client divers"));   // no such customer
        QCOMPARE(liste[2].client, QStringLiteral("Awa"));
        // Recent sales show the ISO date without its time, whereas recent expenses use dd/MM/yyyy.
        QCOMPARE(liste[2].date, QStringLiteral("2025-03-05"));
        QCOMPARE(liste[1].statut, QStringLiteral("Impayée"));
        // A limit of zero means no rows, not an unlimited list.
        QVERIFY(DashboardService().get_ventes_recentes(0).empty());
    }

    // Up to 40 characters are shown unchanged; a longer text is cut to its first 40 followed by
    // "...". The accented rows show that characters are counted, not UTF-8 bytes, of which é takes
    // two.
    void description_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("montree");
        const QString quarante_e = QString(40, QChar(0x00E9));
        QTest::newRow("40") << QString(40, QLatin1Char('a')) << QString(40, QLatin1Char('a'));
        QTest::newRow("41") << QString(41, QLatin1Char('a')) << QString(40, QLatin1Char('a')) + "...";
        QTest::newRow("40 accentuées") << quarante_e << quarante_e;
        QTest::newRow("41 accentuées") << quarante_e + QChar(0x00E8) << quarante_e + "...";
        // The emoji is the 40th character but takes two UTF-16 units in a QString. Cutting at 40
        // units would leave half of it, so the cut has to respect whole code points.
        QTest::newRow("un emoji en 40e") << QString(39, QLatin1Char('a')) + QStringLiteral("🧾b")
                                         << QString(39, QLatin1Char('a')) + QStringLiteral("🧾...");
    }
    void description()
    {
        QFETCH(QString, description);
        QFETCH(QString, montree);
        depense(1000, QDate(2025, 3, 5), description);
        const auto liste = DashboardService().get_depenses_recentes();
        QCOMPARE(liste.size(), size_t(1));
        QCOMPARE(liste[0].description, montree);
        QCOMPARE(liste[0].date, QStringLiteral("05/03/2025"));
    }

    // An alert needs stock management switched on, a threshold that is not NULL, and a stock at or
    // below it. An empty message in a row means no alert is expected.
    void alertes_stock_data()
    {
        QTest::addColumn<QVariant>("stock");
        QTest::addColumn<QVariant>("seuil");
        QTest::addColumn<bool>("gere");
        QTest::addColumn<QString>("message");
        const QVariant nul(QMetaType(QMetaType::Double));
        // U+2068 and U+2069 are Unicode's isolate marks; they keep the direction of an inserted
        // name from disturbing the text around it. They are invisible on screen but part of the
        // string, so the expected text must contain them.
        QTest::newRow("au seuil") << QVariant(5.0) << QVariant(5.0) << true << "Stock faible: \u2068Riz\u2069 (5 \u2068Pièce\u2069)";
        QTest::newRow("au-dessus") << QVariant(5.5) << QVariant(5.0) << true << "";
        QTest::newRow("non géré") << QVariant(1.0) << QVariant(5.0) << false << "";
        QTest::newRow("seuil nul") << QVariant(1.0) << nul << true << "";
        // A threshold of 0 is a real threshold, unlike NULL: a stock of 0 reaches it and raises
        // the alert.
        QTest::newRow("zéro, zéro") << QVariant(0.0) << QVariant(0.0) << true << "Stock faible: \u2068Riz\u2069 (0 \u2068Pièce\u2069)";
        // The stock keeps its fraction.
        QTest::newRow("12.6 gardé") << QVariant(12.6) << QVariant(20.0) << true << "Stock faible: \u2068Riz\u2069 (12.6 \u2068Pièce\u2069)";
        QTest::newRow("2.5 gardé") << QVariant(2.5) << QVariant(20.0) << true << "Stock faible: \u2068Riz\u2069 (2.5 \u2068Pièce\u2069)";
    }
    void alertes_stock()
    {
        QFETCH(QVariant, stock);
        QFETCH(QVariant, seuil);
        QFETCH(bool, gere);
        QFETCH(QString, message);
        produit(QStringLiteral("Riz"), stock, seuil, gere);
        const auto alertes = DashboardService().get_alertes_stock();
        // With a single product in the table, the result is either empty or exactly this one
        // message.
        QCOMPARE(messages(alertes), message.isEmpty() ? QStringList{} : QStringList{message});
        if (!alertes.empty())
            QCOMPARE(alertes[0].stock, stock.toDouble());
    }

    // Stock first, then customers, then suppliers; a failed list leaves the
    // others and is named.
    void toutes_les_alertes()
    {
        produit(QStringLiteral("Riz"), 1.0, 5.0);
        test_support::inserer_client(QStringLiteral("Awa"), 50000);
        // Amounts are rounded to whole francs and grouped by thousands, so 1234567.5 shows as
        // 1,234,568.
        test_support::inserer_client(QStringLiteral("Binta"), 1234567.5);
        // Only a balance above zero is a debt: neither this customer nor the one with -100 may
        // appear in the list.
        test_support::inserer_client(QStringLiteral("Sans dette"), 0);
        test_support::inserer_client(QStringLiteral("Avance"), -100);
        test_support::inserer_fournisseur(QStringLiteral("Sotrapal"), 7500);
        const QStringList attendus{"Stock faible: \u2068Riz\u2069 (1 \u2068Pièce\u2069)", "Dette client: \u2068Awa\u2069 (50,000 FCFA)",
                                   "Dette client: \u2068Binta\u2069 (1,234,568 FCFA)", "Dette fournisseur: \u2068Sotrapal\u2069 (7,500 FCFA)"};
        QCOMPARE(messages(DashboardService().get_toutes_alertes()), attendus);

        // With the customers out of reach, the record keeps the stock alert and the supplier
        // alert, the first and last of the expected list, and reports one error, while the single
        // getter simply returns an empty list.
        test_support::executer_sql(QStringLiteral("ALTER TABLE \"Clients\" RENAME TO clients_caches"));
        const auto d = DashboardService().get_dashboard_data();
        QVERIFY(DashboardService().get_alertes_dettes_clients().empty());
        test_support::executer_sql(QStringLiteral("ALTER TABLE clients_caches RENAME TO \"Clients\""));
        QCOMPARE(messages(d.alertes), (QStringList{attendus.first(), attendus.last()}));
        QCOMPARE(d.erreurs_alertes.size(), 1);
    }
};

// Supplies main() and runs the slots. The .moc include that follows is needed because a class with
// Q_OBJECT is declared in a .cpp, so its generated code has to be compiled in this same unit.
QTEST_MAIN(TstDashboardService)
#include "tst_dashboard_service.moc"
