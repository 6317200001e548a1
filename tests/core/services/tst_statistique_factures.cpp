// What is still owed on sale and purchase invoices: which invoices count,
// how sales and purchases stay apart, and the zero figures of a failed read.
#include "core/db/session.h"
#include "core/services/facture_service/facture_service.h"
#include "core/services/services.h"
#include "support/fixtures_factures.h"
#include "support/journal_capture.h"
#include "support/test_support.h"

#include <QtTest>

namespace {

// "VENTE:5000:2000" is a sale of 5000 with 2000 paid; "null" leaves the paid
// amount out.
void factures(const QStringList& lignes)
{
    // Each entry is cut at the colons into type, total and paid amount, so it needs its three
    // parts. For "null" an empty QVariant is bound instead of 0.0, which keeps a missing payment
    // distinct from a payment of zero.
    session_scope([&](Session& s) {
        for (const QString& l : lignes) {
            const QStringList p = l.split(QLatin1Char(':'));
            s.exec(QStringLiteral("INSERT INTO \"Factures\" (\"Type_Facture\", \"Total_Montant\", \"Montant_Paye\") "
                                  "VALUES (?, ?, ?)"),
                   {p[0], p[1].toDouble(), p[2] == QLatin1String("null") ? QVariant() : QVariant(p[2].toDouble())});
        }
    });
}

} // namespace

// Members are initialised in declaration order, so the temporary database exists before the
// service instance is first asked for here. That one instance then serves all the tests of the
// class.
class TestStatistiqueFactures : public QObject {
    Q_OBJECT

private:
    test_support::TempShopDatabase m_db;
    StatistiqueFactureService& service = StatistiqueFactureService::get_instance();

private slots:
    void init()
    {
        // Qt Test runs init before each data row too, so the totals of a row come from its own
        // invoices alone.
        test_support::vider_tables({"Factures"});
    }

    void une_seule_instance() { QCOMPARE(&StatistiqueFactureService::get_instance(), &service); }

    void totaux_data()
    {
        QTest::addColumn<QStringList>("lignes");
        QTest::addColumn<double>("total_clients");
        QTest::addColumn<qint64>("nb_clients");
        QTest::addColumn<double>("total_fournisseurs");
        QTest::addColumn<qint64>("nb_fournisseurs");

        // The counts are written as qint64 because the column type must match exactly when the
        // value is read back.
        QTest::newRow("aucune facture") << QStringList{} << 0.0 << qint64(0) << 0.0 << qint64(0);
        QTest::newRow("tout payé") << QStringList{"VENTE:5000:5000", "ACHAT:3000:3000"} << 0.0 << qint64(0) << 0.0
                                   << qint64(0);
        // Netting the overpayment would give -1000 + 3000 = 2000. The expected 3000 with a count
        // of 1 shows that the overpaid invoice is left out of both figures.
        QTest::newRow("trop payé ne retire rien") << QStringList{"VENTE:5000:6000", "VENTE:5000:2000"} << 3000.0
                                                  << qint64(1) << 0.0 << qint64(0);
        QTest::newRow("en partie et rien payé") << QStringList{"VENTE:5000:2000", "VENTE:1000:0"} << 4000.0
                                                << qint64(2) << 0.0 << qint64(0);
        // In SQL, a total minus NULL is NULL and would drop out of a sum, so these rows require
        // the full 5000 and 7000 to be owed.
        QTest::newRow("payé absent compte zéro") << QStringList{"VENTE:5000:null", "ACHAT:7000:null"} << 5000.0
                                                 << qint64(1) << 7000.0 << qint64(1);
        // Purchases owe 5000 + 2000 = 7000 over two invoices; the settled one of 100 adds nothing
        // to the count.
        QTest::newRow("ventes et achats séparés")
            << QStringList{"VENTE:5000:1000", "ACHAT:9000:4000", "ACHAT:2000:0", "ACHAT:100:100"} << 4000.0
            << qint64(1) << 7000.0 << qint64(2);
        QTest::newRow("achats seuls") << QStringList{"ACHAT:2500:500"} << 0.0 << qint64(0) << 2000.0 << qint64(1);
    }
    void totaux()
    {
        QFETCH(QStringList, lignes);
        QFETCH(double, total_clients);
        QFETCH(double, total_fournisseurs);
        factures(lignes);

        const StatistiquesImpayees st = service.get_statistiques_impayees();
        QCOMPARE(st.clients.total, total_clients);
        // QTEST looks up the named column of the current row itself, which is why the two counts
        // are not fetched above.
        QTEST(st.clients.nb_factures, "nb_clients");
        QCOMPARE(st.fournisseurs.total, total_fournisseurs);
        QTEST(st.fournisseurs.nb_factures, "nb_fournisseurs");
        QCOMPARE(st.total_general, total_clients + total_fournisseurs);
    }

    void lecture_impossible()
    {
        factures({"VENTE:5000:0"});
        // Renaming the table makes the read fail while keeping its row for the last check.
        session_scope([](Session& s) { s.exec(QStringLiteral("ALTER TABLE \"Factures\" RENAME TO \"Factures_hs\"")); });
        test_support::JournalCapture journal(QStringLiteral("core.services.facture_service.statistique_service"));
        const StatistiquesImpayees st = service.get_statistiques_impayees();
        // The name is restored before the first comparison, since a failing QCOMPARE leaves the
        // function at once and the table would stay renamed.
        session_scope([](Session& s) { s.exec(QStringLiteral("ALTER TABLE \"Factures_hs\" RENAME TO \"Factures\"")); });

        QCOMPARE(st, StatistiquesImpayees{});
        const QStringList lignes = journal.lignes();
        QCOMPARE(lignes.size(), 1);
        // Only the start is compared, as the rest of the line is left free to vary with the error.
        QVERIFY(lignes.first().startsWith(QStringLiteral("error|Erreur statistiques impayées: ")));
        // The next call starts afresh.
        QCOMPARE(service.get_statistiques_impayees().clients.total, 5000.0);
    }
};

QTEST_GUILESS_MAIN(TestStatistiqueFactures)
#include "tst_statistique_factures.moc"
