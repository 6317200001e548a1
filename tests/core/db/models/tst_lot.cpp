// Lots: expiry against today, quantities, finding or creating by number and
// the display map.
#include "core/db/models/lot.h"
#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "support/fixtures_produit.h"
#include "support/test_support.h"

#include <QtTest>

// Tests lots in two ways. Expiry, quantities and the display map are checked on records that exist
// in memory alone, while get_or_create and enregistrer work on the shared database file. Expiry
// dates are set relative to the current day, so the expected results do not age.
class TestLot : public QObject {
    Q_OBJECT

private:
    test_support::TempAppFolder m_folder;
    std::unique_ptr<SessionManager> m;

private slots:
    void initTestCase() { m = test_support::base_produits(m_folder.path(), QStringLiteral("lots.db")); }

    void expiry_data()
    {
        // A QVariant is used because no date must stay distinct from 0, which means today.
        QTest::addColumn<QVariant>("dans_jours"); // expiry date as days from today; invalid: none
        QTest::addColumn<int>("fenetre");
        QTest::addColumn<bool>("perime");
        QTest::addColumn<bool>("bientot");
        QTest::addColumn<int>("restants");
        // The expiry day itself still counts as good: the lot is not expired, but it does expire
        // soon.
        QTest::newRow("aujourd'hui") << QVariant(0) << 30 << false << true << 0;
        // An expired lot also answers yes to expiring soon. Its remaining days stop at 0, so 0
        // alone does not tell today from long ago; est_perime does.
        QTest::newRow("hier") << QVariant(-1) << 30 << true << true << 0;
        QTest::newRow("il y a un an") << QVariant(-365) << 30 << true << true << 0;
        // The window includes its last day: 30 days within a window of 30 is soon, 31 days is not.
        QTest::newRow("dans 30 jours") << QVariant(30) << 30 << false << true << 30;
        QTest::newRow("dans 31 jours") << QVariant(31) << 30 << false << false << 31;
        QTest::newRow("dans 31 jours, fenêtre 31") << QVariant(31) << 31 << false << true << 31;
        QTest::newRow("fenêtre 0, aujourd'hui") << QVariant(0) << 0 << false << true << 0;
        QTest::newRow("fenêtre 0, demain") << QVariant(1) << 0 << false << false << 1;
        // Today is 0 days away, and 0 is not within -1, so even a lot that ends today is not
        // reported.
        QTest::newRow("fenêtre négative") << QVariant(0) << -1 << false << false << 0;
        // Without a date the remaining days are -1, a value that dated lots do not give here,
        // since theirs stop at 0.
        QTest::newRow("sans date") << QVariant() << 30 << false << false << -1;
    }
    void expiry()
    {
        QFETCH(QVariant, dans_jours);
        QFETCH(int, fenetre);
        Lot lot;
        lot.numero = QStringLiteral("L-01");
        // Otherwise the date keeps its initial value, which the row without a date relies on.
        if (dans_jours.isValid())
            lot.date_peremption = QDate::currentDate().addDays(dans_jours.toInt());
        QTEST(lot.est_perime(), "perime");
        QTEST(lot.expire_bientot(fenetre), "bientot");
        QTEST(lot.jours_restants(), "restants");
        QCOMPARE(lot.to_dict().est_perime, lot.est_perime());
        QCOMPARE(lot.to_dict().jours_restants, lot.jours_restants());
        // 30 is the default window, so on these rows the call without an argument must agree with
        // the explicit one.
        if (fenetre == 30)
            QCOMPARE(lot.expire_bientot(), lot.expire_bientot(30));
    }

    void quantities_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<double>("montant");
        QTest::addColumn<double>("attendu");
        // Every row starts from a quantity of 10. Taking out 15 leaves 0 and not -5.
        QTest::newRow("retirer plus que le lot") << "retirer" << 15.0 << 0.0;
        QTest::newRow("retirer") << "retirer" << 4.0 << 6.0;
        // A negative withdrawal adds: 10 - (-2) = 12.
        QTest::newRow("retirer négatif") << "retirer" << -2.0 << 12.0;
        QTest::newRow("ajouter") << "ajouter" << 2.5 << 12.5;
        QTest::newRow("ajouter négatif") << "ajouter" << -3.0 << 7.0;
        // Adding has no floor, unlike withdrawing: 10 + (-13) = -3 is kept.
        QTest::newRow("ajouter sous zéro") << "ajouter" << -13.0 << -3.0;
    }
    void quantities()
    {
        QFETCH(QString, operation);
        QFETCH(double, montant);
        Lot lot;
        lot.quantite = 10;
        if (operation == QLatin1String("retirer"))
            lot.retirer_quantite(montant);
        else
            lot.ajouter_quantite(montant);
        QTEST(lot.quantite, "attendu");
    }

    void get_or_create()
    {
        // Carries the ids out of the unit of work, so the comparisons are made once it has ended.
        struct Ids {
            qint64 p1, p2, a, a_encore, b, a_p2;
        };
        const Ids ids = m->session_scope([](Session& s) {
            Ids r{};
            r.p1 = test_support::creer_produit_avec_sous_unites(s).id;
            r.p2 = test_support::creer_produit_avec_sous_unites(s, 0, QStringLiteral("Huile 1 L")).id;
            r.a = Lot::get_or_create(s, r.p1, QStringLiteral("A-2026")).id;
            // The same product and number must find the lot made just before, not make a second
            // one.
            r.a_encore = Lot::get_or_create(s, r.p1, QStringLiteral("A-2026")).id;
            // Numbers differ by case, so this makes a new lot. The next call shows that a number
            // belongs to its product: the same text under another product is another lot.
            r.b = Lot::get_or_create(s, r.p1, QStringLiteral("a-2026")).id;
            r.a_p2 = Lot::get_or_create(s, r.p2, QStringLiteral("A-2026")).id;
            return r;
        });
        QCOMPARE(ids.a_encore, ids.a);
        QVERIFY(ids.b != ids.a && ids.a_p2 != ids.a && ids.a_p2 != ids.b);

        // Stays open across the write below, so the last two checks also show that a session which
        // has already read the old row sees the new values.
        Session s = m->get_session();
        const Lot lu = *Lot::mapper().get(s, ids.a);
        QCOMPARE(lu.quantite, 0.0);
        QCOMPARE(lu.date_entree, QDate::currentDate());
        QVERIFY(!lu.date_peremption.isValid());
        QVERIFY(lu.fournisseur.isNull());
        QCOMPARE(lu.texte(), QStringLiteral("<Lot A-2026 - 0.0 unités>"));

        // A change made through the record is stored with the unit of work,
        // and found again by the next lookup.
        m->session_scope([&](Session& w) {
            Lot lot = Lot::get_or_create(w, ids.p1, QStringLiteral("A-2026"));
            lot.ajouter_quantite(24);
            lot.date_peremption = QDate(2026, 3, 5);
            lot.fournisseur = QStringLiteral("Sodiaal Côte d'Ivoire");
            // The setters change the record in memory, and this call is what stores it.
            Lot::enregistrer(w, lot);
        });
        QCOMPARE(Lot::mapper().get(s, ids.a)->quantite, 24.0);
        QCOMPARE(Lot::mapper().get(s, ids.a)->date_peremption, QDate(2026, 3, 5));
    }

    void display_map()
    {
        Lot lot;
        // Set by hand, since the map is built from the record alone and needs no database.
        lot.id = 4;
        lot.numero = QStringLiteral("L-7");
        lot.quantite = 12.5;
        lot.date_entree = QDate(2026, 3, 1);
        lot.date_peremption = QDate(2026, 3, 5);
        LotInfo d = lot.to_dict();
        QCOMPARE(d.id, qint64(4));
        QCOMPARE(d.numero, QStringLiteral("L-7"));
        QCOMPARE(d.quantite, 12.5);
        // Dates are shown with the day first: 1 March 2026 becomes 01/03/2026.
        QCOMPARE(d.date_entree, QStringLiteral("01/03/2026"));
        QCOMPARE(d.date_peremption, QStringLiteral("05/03/2026"));
        QVERIFY(d.fournisseur.isNull());

        lot.date_peremption = QDate();
        lot.date_entree = QDate();
        d = lot.to_dict();
        QCOMPARE(d.date_peremption, QStringLiteral(""));
        QCOMPARE(d.date_entree, QStringLiteral(""));
        QCOMPARE(d.jours_restants, -1);
    }
};

QTEST_GUILESS_MAIN(TestLot)
#include "tst_lot.moc"
