// The purchase journal: status boundaries, day bounds ("before the next
// day"), the status filter before the limit, statistics over the whole range,
// and the rows' supplier and line texts.
#include "core/services/achat_journal_service.h"
#include "support/fixtures_factures.h"
#include "support/test_support.h"

#include <QDate>
#include <QtTest>

namespace {

using test_support::executer_sql;
using test_support::inserer_facture;
using test_support::inserer_fournisseur;

// Passed as the first argument of each inserted invoice, so all rows built here count as
// purchases.
const QString A = QStringLiteral("ACHAT");

} // namespace

// Each test seeds rows through the shared fixtures, builds its own service over the temporary
// database and compares what it returns. The database lives as long as the test object, so rows
// would carry over from one test to the next without init().
class TestAchatJournalService : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;

private slots:
    // QtTest calls this before each test function and again before each data row. The counts below
    // are absolute, so one leftover invoice would break them. Invoice lines are listed ahead of
    // the invoices they point to.
    void init() { test_support::vider_tables({"Lignes_Facture", "Factures", "produit", "Fournisseurs"}); }

    void statut_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QVariant>("paye");
        QTest::addColumn<QString>("statut");
        // With nothing due and nothing paid, both "paid" and "pending" could apply; "paid" has to
        // win.
        QTest::newRow("0 sur 0") << 0.0 << QVariant(0.0) << "paid";
        QTest::newRow("payé juste") << 1000.0 << QVariant(1000.0) << "paid";
        QTest::newRow("payé au-delà") << 1000.0 << QVariant(1200.0) << "paid";
        // A remainder below one unit still counts: 1000 - 999.5 leaves 0.5, so the purchase is not
        // rounded up to paid.
        QTest::newRow("reste 0,5") << 1000.0 << QVariant(999.5) << "partial";
        QTest::newRow("acompte") << 1000.0 << QVariant(1.0) << "partial";
        QTest::newRow("rien payé") << 1000.0 << QVariant(0.0) << "pending";
        QTest::newRow("payé NULL") << 1000.0 << QVariant() << "pending";
    }
    void statut()
    {
        QFETCH(double, total);
        QFETCH(QVariant, paye);
        QFETCH(QString, statut);
        inserer_facture(A, total, paye, "2025-03-10 17:45:12");
        AchatJournalService s;
        const auto rows = s.get_achats_formatted();
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows[0].status, statut);
        // A null QVariant converts to 0, so the NULL row expects the full 1000. The overpaid row
        // expects 1000 - 1200 = -200: the remainder is not cut off at zero.
        QCOMPARE(rows[0].remaining, total - paye.toDouble());
        // The status filter must agree with the status shown on the row.
        QCOMPARE(s.get_achats_formatted({}, {}, {}, statut).size(), std::size_t(1));
        // The single purchase must land in one of the three counters, without being missed or
        // counted twice.
        QCOMPARE(s.get_stats().achats_payes + s.get_stats().achats_partiels + s.get_stats().achats_impayes, 1);
    }

    void bornes_de_jour_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("dedans");
        QTest::newRow("minuit du premier jour") << "2025-03-01 00:00:00" << true;
        QTest::newRow("veille au soir") << "2025-02-28 23:59:59" << false;
        // The fraction of a second matters: a bound written as "up to 23:59:59" would lose this
        // row, while "before 2025-03-11" keeps it.
        QTest::newRow("dernier jour au soir") << "2025-03-10 23:59:59.500000" << true;
        QTest::newRow("lendemain à minuit") << "2025-03-11 00:00:00" << false;
    }
    void bornes_de_jour()
    {
        QFETCH(QString, date);
        QFETCH(bool, dedans);
        inserer_facture(A, 100, 0, date);
        AchatJournalService s;
        QCOMPARE(s.get_achats_formatted("2025-03-01", "2025-03-10").size(), std::size_t(dedans ? 1 : 0));
        // The statistics must apply the same day bounds as the list.
        QCOMPARE(s.get_stats("2025-03-01", "2025-03-10").total_achats, dedans ? 1 : 0);
        // Empty bounds are no bounds.
        QCOMPARE(s.get_achats_formatted(QString(""), QString("")).size(), std::size_t(1));
    }

    void aujourdhui()
    {
        const QString maintenant = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss");
        inserer_facture(A, 100, 0, maintenant);
        // Yesterday at noon must stay out of today's list, but usually belongs to the current
        // month.
        inserer_facture(A, 100, 0, QDate::currentDate().addDays(-1).toString("yyyy-MM-dd") + " 12:00:00");
        AchatJournalService s;
        QCOMPARE(s.get_achats_aujourdhui().size(), std::size_t(1));
        // On the first of the month yesterday falls in the previous month, which leaves only
        // today's purchase.
        QCOMPARE(s.get_achats_mois().size(), std::size_t(QDate::currentDate().day() == 1 ? 1 : 2));
    }

    // 150 purchases: the 100 newest pending, 50 older paid ones, 30 of them in the range's oldest part.
    void filtre_avant_la_limite()
    {
        const qint64 f = inserer_fournisseur("Grossiste");
        for (int i = 0; i < 150; ++i) {
            // One purchase a minute from 08:00, so each date is distinct and "newest" is well
            // defined: i = 0 is the oldest, i = 149 is at 10:29.
            const QString date = QDateTime(QDate(2025, 1, 1), QTime(8, 0)).addSecs(i * 60).toString("yyyy-MM-dd HH:mm:ss");
            const bool paye = i < 50;
            // Odd values of i get the supplier, which makes 75 purchases with one and 75 without.
            inserer_facture(A, 1000, paye ? 1000.0 : 0.0, date, {}, i % 2 ? QVariant(f) : QVariant());
        }
        AchatJournalService s;
        // Limiting first would keep the 100 newest, all pending, and the filter would then find
        // nothing instead of 50.
        QCOMPARE(s.get_achats_formatted({}, {}, {}, QString("paid")).size(), std::size_t(50));
        QCOMPARE(s.get_achats_formatted({}, {}, {}, QString("paid"), 30).size(), std::size_t(30));
        // Without an explicit limit the list stops at 100 of the 150 purchases.
        QCOMPARE(s.get_achats_formatted().size(), std::size_t(100));
        // The status is matched with its exact case, and an unknown one gives an empty list rather
        // than an unfiltered one.
        QVERIFY(s.get_achats_formatted({}, {}, {}, QString("Paid")).empty());
        QCOMPARE(s.get_achats_formatted({}, {}, f).size(), std::size_t(75));
        // Supplier 0 means no supplier filter, so the default limit shows again.
        QCOMPARE(s.get_achats_formatted({}, {}, qint64(0)).size(), std::size_t(100));
        const auto st = s.get_stats();
        // Statistics ignore the list's limit: all 150 purchases count, not 100.
        QCOMPARE(st.total_achats, 150);
        QCOMPARE(st.montant_total, 150000.0);
        QCOMPARE(st.montant_paye, 50000.0);
        QCOMPARE(st.reste_total, 100000.0);
        QCOMPARE(st.achats_payes, 50);
        QCOMPARE(st.achats_impayes, 100);
        QCOMPARE(st.nb_fournisseurs, 2);  // "Grossiste" and "Ordinaire"
        QCOMPARE(st.taux_paiement, 50000.0 / 150000.0 * 100.0);
        // Newest first.
        QVERIFY(s.get_achats_formatted()[0].id > s.get_achats_formatted()[1].id);
    }

    void stats_vides()
    {
        AchatJournalService s;
        const auto st = s.get_stats();
        QCOMPARE(st.total_achats, 0);
        QCOMPARE(st.montant_total, 0.0);
        // No purchases means a zero total; the rate must come out as 0 and not as a division by
        // zero.
        QCOMPARE(st.taux_paiement, 0.0);
        // Here a purchase exists but its total is 0, which reaches the same division by another
        // way.
        inserer_facture(A, 0, 0, "2025-03-10 10:00:00");
        QCOMPARE(s.get_stats().taux_paiement, 0.0);
    }

    void textes_des_lignes()
    {
        const qint64 sans_tel = inserer_fournisseur("Sans téléphone");
        // No WHERE is needed, as the table holds just this one supplier.
        executer_sql("UPDATE \"Fournisseurs\" SET \"Telephone\" = NULL");
        // The three dates go down from a to c, so newest first gives r[0] = a, r[1] = b and r[2] =
        // c.
        const qint64 a = inserer_facture(A, 100, 0, "2025-03-10 10:00:00", {}, sans_tel, 42, "FAC-9");
        // Supplier 999 does not exist, and the number has seven digits.
        const qint64 b = inserer_facture(A, 100, 0, "2025-03-09 10:00:00", {}, 999, 1234567);
        const qint64 c = inserer_facture(A, 100, 0, "2025-03-08 10:00:00");
        executer_sql("INSERT INTO produit (id, nom) VALUES (5, 'Riz')");
        // Product 6 is absent from produit, so the second line has no name to find.
        executer_sql("INSERT INTO \"Lignes_Facture\" (id_facture, id_produit, \"Type_unite\", quantite, prix_unitaire, total)"
                     " VALUES (?, 5, 'Carton', 2, 50, 100), (?, 6, 'Unité', 1, 0, 0)",
                     {a, a});
        AchatJournalService s;
        const auto r = s.get_achats_formatted();
        QCOMPARE(r.size(), std::size_t(3));
        // Numbers are padded to six digits; 1234567 below is longer and must be kept whole.
        QCOMPARE(r[0].invoice, QStringLiteral("ACH-000042"));
        QCOMPARE(r[0].numero_facture_fournisseur, QStringLiteral("FAC-9"));
        QCOMPARE(r[0].date, QStringLiteral("2025-03-10"));
        QCOMPARE(r[0].fournisseur, QStringLiteral("Sans téléphone"));
        // A known supplier with a NULL phone gives no contact at all, whereas the missing supplier
        // of r[1] gives an empty text.
        QVERIFY(!r[0].fournisseur_contact);
        QCOMPARE(r[0].mode_paiement, QStringLiteral("💵 Espèces"));
        QCOMPARE(r[0].nb_produits, 2);
        QCOMPARE(r[0].items[0].produit, QStringLiteral("Riz"));
        QCOMPARE(r[0].items[0].unite, QStringLiteral("Carton"));
        QCOMPARE(r[0].items[1].produit, QStringLiteral("Inconnu"));
        QCOMPARE(r[1].invoice, QStringLiteral("ACH-1234567"));
        QCOMPARE(r[1].fournisseur, QStringLiteral("Ordinaire"));
        QCOMPARE(r[1].fournisseur_contact, std::optional<QString>(QString("")));
        // The id stored on the invoice is kept even though it leads to no supplier.
        QCOMPARE(r[1].fournisseur_id, std::optional<qint64>(999));
        QCOMPARE(r[2].id, c);
        QVERIFY(!r[2].fournisseur_id);
        QCOMPARE(r[2].numero_facture_fournisseur, QString(""));
        QVERIFY(r[2].items.empty());
        Q_UNUSED(b);
        const auto liste = s.get_fournisseurs_liste();
        // Only real supplier records are listed; "Ordinaire" is a display text and adds no entry.
        QCOMPARE(liste.size(), std::size_t(1));
        QVERIFY(!liste[0].telephone);
    }
};

QTEST_MAIN(TestAchatJournalService)
#include "tst_achat_journal_service.moc"
