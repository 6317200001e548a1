// The finance model on a temporary shop database: month bounds, cancelled
// and status-less rows, the alert thresholds and the calendar-month evolution.
#include "core/models/finance_model.h"
#include "support/fixtures_factures.h"
#include "support/test_support.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

// Checks the finance model's totals, alerts, evolution and rankings against rows written into a
// temporary shop database. Transactions and till movements go in through m_cnx, and each
// FinanceModel is built on that same connection, so both sides see one database. Qt Test runs
// initTestCase once to open it, then init before each test and each data row to empty the tables.
// Customers and sales come from shared fixtures that take no connection.
class TestFinanceModel : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    QSqlDatabase m_cnx;

    // The default status is one the totals count. Passing an empty QVariant binds SQL NULL, which
    // is how rows without status or category are made.
    void ajouter(const QString& type, double montant, const QString& date, const QVariant& statut = QStringLiteral("valide"),
                 const QVariant& categorie = {})
    {
        QSqlQuery q(m_cnx);
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO transactions (type_transaction, montant, date_transaction, statut, "
                                         "categorie) VALUES (?, ?, ?, ?, ?)")));
        q.addBindValue(type);
        q.addBindValue(montant);
        q.addBindValue(date);
        q.addBindValue(statut);
        q.addBindValue(categorie);
        QVERIFY(q.exec());
    }

private slots:
    void initTestCase()
    {
        // The name keeps this apart from Qt's default connection, which addDatabase without a name
        // would replace.
        m_cnx = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("finance_test"));
        m_cnx.setDatabaseName(m_db.db_path());
        QVERIFY(m_cnx.open());
    }
    // Without this, the 500 000 invoice of one alertes row would stay for the next ones and still
    // raise impayes_eleves where only expenses are tested.
    void init() { test_support::vider_tables({"transactions", "Factures", "Clients", "mouvements_caisse"}); }

    // One movement of the till, in the drawer's mode unless told otherwise.
    void tiroir(const QString& type, double montant, const QString& date, const QString& mode = QStringLiteral("ESPECES"),
                bool fond = false)
    {
        // This helper sits among the slots, but Qt Test runs only slots without parameters, so it
        // is not taken for a test.
        QSqlQuery q(m_cnx);
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO mouvements_caisse (type_mouvement, date, montant, motif, "
                                         "mode_paiement, fond_initial) VALUES (?, ?, ?, 'test', ?, ?)")));
        q.addBindValue(type);
        q.addBindValue(date);
        q.addBindValue(montant);
        q.addBindValue(mode);
        q.addBindValue(fond ? 1 : 0);
        QVERIFY(q.exec());
    }

    // The same model reads the empty month and then the filled one, so totals must be queried on
    // each call, not kept.
    void mois_et_statuts()
    {
        FinanceModel f(m_cnx);
        const TresorerieMensuelle vide = f.get_tresorerie_mensuelle(12, 2024);
        QCOMPARE(vide.recettes, 0.0);
        QCOMPARE(vide.nb_depenses, 0);
        // The second bound is the first day of the next month and is itself excluded, so 23:59:59
        // on 31 December still counts and the midnight after it does not.
        QCOMPARE(FinanceModel::bornes_mois(12, 2024), std::make_pair(QStringLiteral("2024-12-01"), QStringLiteral("2025-01-01")));
        QCOMPARE(FinanceModel::bornes_mois(9, 2024), std::make_pair(QStringLiteral("2024-09-01"), QStringLiteral("2024-10-01")));
        ajouter(QStringLiteral("recette"), 1000, QStringLiteral("2024-12-01"));
        ajouter(QStringLiteral("recette"), 500, QStringLiteral("2024-12-31 23:59:59"));
        ajouter(QStringLiteral("recette"), 7000, QStringLiteral("2025-01-01 00:00:00"));
        ajouter(QStringLiteral("depense"), 300, QStringLiteral("2024-12-15"));
        ajouter(QStringLiteral("depense"), 9999, QStringLiteral("2024-12-15"), QStringLiteral("annule"));
        ajouter(QStringLiteral("depense"), 8888, QStringLiteral("2024-12-15"), QVariant());
        const TresorerieMensuelle dec = f.get_tresorerie_mensuelle(12, 2024);
        QCOMPARE(dec.recettes, 1500.0);
        QCOMPARE(dec.depenses, 300.0);
        QCOMPARE(dec.solde, 1200.0);
        QCOMPARE(dec.nb_recettes, 2);
        QCOMPARE(dec.nb_depenses, 1);
        QCOMPARE(f.get_tresorerie_mensuelle(1, 2025).recettes, 7000.0);
        // The balance has no month limit: 1000 + 500 + 7000 - 300 = 8200.
        QCOMPARE(f.get_solde_caisse(), 8200.0);
        // A month out of range is the zero month, not an error.
        QCOMPARE(f.get_tresorerie_mensuelle(13, 2024).recettes, 0.0);
    }

    // The low-balance alert reads the till (its fund, drawer entries and
    // exits), never the bookkeeping transactions.
    void alertes_data()
    {
        QTest::addColumn<double>("recettes");
        QTest::addColumn<double>("depenses");
        QTest::addColumn<double>("impaye");
        QTest::addColumn<double>("caisse");
        QTest::addColumn<QStringList>("types");
        // Each threshold is tested on both sides: a till of exactly 100 000 raises nothing, half a
        // franc less raises solde_faible.
        QTest::newRow("caisse 100 000") << 0.0 << 0.0 << 0.0 << 100000.0 << QStringList{};
        QTest::newRow("caisse 99 999.5") << 0.0 << 0.0 << 0.0 << 99999.5 << QStringList{"solde_faible"};
        QTest::newRow("recettes sans caisse") << 900000.0 << 0.0 << 0.0 << 0.0 << QStringList{"solde_faible"};
        QTest::newRow("impayés 500 000") << 200000.0 << 0.0 << 500000.0 << 200000.0 << QStringList{};
        QTest::newRow("impayés 500 001") << 200000.0 << 0.0 << 500001.0 << 200000.0 << QStringList{"impayes_eleves"};
        // Only 100 000 of these receipts fall in the current month, so 80 000 is exactly 80
        // percent and 80 001 goes over. The rest is dated in 2000 and must not dilute the ratio.
        QTest::newRow("dépenses 80 000") << 280000.0 << 80000.0 << 0.0 << 200000.0 << QStringList{};
        QTest::newRow("dépenses 80 001") << 280001.0 << 80001.0 << 0.0 << 200000.0 << QStringList{"depenses_elevees"};
    }
    // The whole list of types is compared, so an extra alert fails as surely as a missing one.
    void alertes()
    {
        QFETCH(double, recettes);
        QFETCH(double, depenses);
        QFETCH(double, impaye);
        QFETCH(double, caisse);
        QFETCH(QStringList, types);
        // An older fund and what came before the latest fund are not counted.
        const QDateTime maintenant = QDateTime::currentDateTime();
        const auto quand = [&](int secondes) { return maintenant.addSecs(secondes).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); };
        // If this older fund were counted, the balance would be far above 100 000 and no row could
        // raise solde_faible.
        tiroir(QStringLiteral("ENTREE"), 5000000, quand(-3 * 86400), QStringLiteral("ESPECES"), true);
        if (caisse > 0) {
            // The fund is 1000 too high and the exit takes that back. With the exit ignored, the
            // 99 999.5 row would read 100 999.5 and lose its alert.
            tiroir(QStringLiteral("ENTREE"), caisse + 1000, quand(-3600), QStringLiteral("ESPECES"), true);
            tiroir(QStringLiteral("SORTIE"), 1000, quand(-1800));
        } else {
            // Zero is reached with a fund and an equal exit, so that the older fund is still
            // replaced by a later one.
            tiroir(QStringLiteral("ENTREE"), 50, quand(-3600), QStringLiteral("ESPECES"), true);
            tiroir(QStringLiteral("SORTIE"), 50, quand(-1800));
        }
        // A bank receipt never enters the drawer.
        tiroir(QStringLiteral("ENTREE"), 7000000, quand(-900), QStringLiteral("BANQUE"));
        if (recettes > 0 && depenses == 0)
            ajouter(QStringLiteral("recette"), recettes, QStringLiteral("2000-01-01"));
        const QString jour = QDate::currentDate().toString(Qt::ISODate);
        // Receipts of the month are 100 000 where the expenses are tested.
        if (depenses > 0) {
            ajouter(QStringLiteral("recette"), 100000, jour);
            ajouter(QStringLiteral("recette"), recettes - 100000, QStringLiteral("2000-01-01"));
        }
        if (depenses > 0)
            ajouter(QStringLiteral("depense"), depenses, jour);
        // Nothing is paid, so the whole total is outstanding. The 2024 date shows that unpaid
        // sales are not limited to the current month.
        if (impaye > 0)
            test_support::valeur_sql(QStringLiteral("INSERT INTO Factures (Type_Facture, Total_Montant, Montant_Paye, Date_Facture) "
                                                    "VALUES ('VENTE', ?, 0, '2024-01-01')"),
                                     {impaye});
        FinanceModel f(m_cnx);
        QStringList vus;
        for (const AlerteTresorerie& a : f.get_alertes_tresorerie())
            vus << a.type;
        QCOMPARE(vus, types);
        // The threshold uses the exact balance while the text rounds it: 99 999.5 raises the alert
        // yet prints as 100,000.
        if (types == QStringList{"solde_faible"})
            QCOMPARE(f.get_alertes_tresorerie().front().message,
                     QStringLiteral("Le solde de caisse est de %1 FCFA")
                         .arg(caisse > 0 ? QStringLiteral("100,000") : QStringLiteral("0")));
        // 80 001 over 100 000 is 80.001 percent, printed with one decimal.
        if (types == QStringList{"depenses_elevees"})
            QCOMPARE(f.get_alertes_tresorerie().front().message, QStringLiteral("Les dépenses représentent 80.0% des recettes"));
    }

    void evolution_par_mois()
    {
        FinanceModel f(m_cnx);
        // The model's clock is a replaceable function. The 31st is a hard day: 30 days back is 1
        // March, so stepping by days would repeat March and miss February.
        f.aujourdhui = [] { return QDate(2024, 3, 31); };
        ajouter(QStringLiteral("recette"), 400, QStringLiteral("2024-02-29"));
        const auto liste = f.get_evolution_tresorerie(6);
        QStringList mois;
        for (const EvolutionMois& e : liste)
            mois << e.mois;
        QCOMPARE(mois, (QStringList{"10/2023", "11/2023", "12/2023", "01/2024", "02/2024", "03/2024"}));
        QCOMPARE(liste[4].recettes, 400.0);
        QCOMPARE(liste[4].mois_num, 2);
    }

    // Categories by total with their share of all, the best customers by
    // sales within a month and a limit, the summary's margin.
    void categories_clients_et_resume()
    {
        const QString v = QStringLiteral("valide");
        for (int i = 0; i < 6; ++i)
            ajouter(QStringLiteral("depense"), 100 * (i + 1), QStringLiteral("2024-03-10"), v, QStringLiteral("C%1").arg(i));
        ajouter(QStringLiteral("depense"), 5000, QStringLiteral("2024-03-10"), QStringLiteral("annule"), QStringLiteral("C9"));
        ajouter(QStringLiteral("depense"), 900, QStringLiteral("2024-04-01"), v, QStringLiteral("C0"));
        ajouter(QStringLiteral("recette"), 4200, QStringLiteral("2024-03-11"), v, QVariant());
        FinanceModel f(m_cnx);
        const auto mars = f.get_categories_depenses(3, 2024);
        QCOMPARE(mars.size(), size_t(6));
        QCOMPARE(mars.front().categorie, QStringLiteral("C5"));
        QCOMPARE(mars.front().total, 600.0);
        // Without a month the April 900 joins C0, which reaches 1000, and C1 with 200 comes last.
        QCOMPARE(f.get_categories_depenses().size(), size_t(6));
        QCOMPARE(f.get_categories_depenses().back().total, 200.0);  // C0 holds 100 + 900: first
        // A receipt without category is kept as a group with an empty name, not dropped.
        const auto recettes = f.get_categories_recettes(3, 2024);
        QCOMPARE(recettes.size(), size_t(1));
        QCOMPARE(recettes.front().categorie, QString());

        const StatistiquesFinancieres s = f.get_statistiques_financieres(3, 2024);
        QVERIFY(s.valide);
        QCOMPARE(s.periode, QStringLiteral("03/2024"));
        QCOMPARE(s.total_depenses, 2100.0);
        // The summary keeps the five largest categories but takes shares on all six: 600 / 2100 is
        // about 28.6 percent, where the five kept, 2000 together, would give 30.
        QCOMPARE(s.categories_depenses.size(), size_t(5));
        QCOMPARE(s.categories_depenses.front().pourcentage, 600.0 / 2100.0 * 100);
        QCOMPARE(s.marge_nette, 2100.0);
        QCOMPARE(s.taux_marge, 50.0);
        QCOMPARE(f.get_statistiques_financieres().periode, QStringLiteral("Global"));
        QCOMPARE(f.get_statistiques_financieres().tresorerie.depenses, 3000.0);

        const qint64 awa = test_support::inserer_client(QStringLiteral("Awa"));
        const qint64 ali = test_support::inserer_client(QStringLiteral("Ali"));
        test_support::inserer_facture(QStringLiteral("VENTE"), 1000, 400, QStringLiteral("2024-03-05 10:00:00"), awa);
        test_support::inserer_facture(QStringLiteral("VENTE"), 3000, 3000, QStringLiteral("2024-03-06 10:00:00"), ali);
        test_support::inserer_facture(QStringLiteral("VENTE"), 9000, 0, QStringLiteral("2024-04-06 10:00:00"), awa);
        // A purchase invoice must stay out of the ranking; counted, it would put Awa before Ali in
        // March.
        test_support::inserer_facture(QStringLiteral("ACHAT"), 50000, 0, QStringLiteral("2024-03-06 10:00:00"), awa);
        const auto top = f.get_top_clients(10, 3, 2024);
        QCOMPARE(top.size(), size_t(2));
        QCOMPARE(top[0].nom, QStringLiteral("Ali"));
        QCOMPARE(top[1].solde, 600.0);
        // Over all months Awa has 1000 + 9000 and passes Ali's 3000, so the limit must apply after
        // sorting.
        const auto un = f.get_top_clients(1);
        QCOMPARE(un.size(), size_t(1));
        QCOMPARE(un[0].nom, QStringLiteral("Awa"));
        QCOMPARE(un[0].nb_factures, 2);
        QCOMPARE(un[0].total_achats, 10000.0);
    }
};

QTEST_MAIN(TestFinanceModel)
#include "tst_finance_model.moc"
