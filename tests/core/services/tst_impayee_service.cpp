// Unpaid invoices: which invoices are listed, their amounts and status, the
// whole-day period bounds, the party names of the all-parties lists, and
// what a failed read gives.
#include "core/db/session.h"
#include "core/services/facture_service/impayee_service.h"
#include "support/fixtures_factures.h"
#include "support/journal_capture.h"
#include "support/test_support.h"

#include <QtTest>

namespace {

using test_support::ids_de;
using test_support::inserer_client;
using test_support::inserer_facture;
using test_support::inserer_fournisseur;

const QString V = QStringLiteral("VENTE");
const QString A = QStringLiteral("ACHAT");

} // namespace

// Four reads are covered: the unpaid invoices of one customer, of one supplier, of all customers
// and of all suppliers. The same fixtures often go through several of them, so a change to the
// period or to the meaning of unpaid has to hold for the four together.
class TestFactureImpayeeService : public QObject {
    Q_OBJECT

private:
    // Members are initialised in this order, so the database exists before the service is fetched.
    test_support::TempShopDatabase m_db;
    FactureImpayeeService& service = FactureImpayeeService::get_instance();

private slots:
    void init()
    {
        // Also runs between the rows of a data-driven test, so the invoices of one period row
        // never add to the next.
        test_support::vider_tables({"Factures", "Clients", "Fournisseurs"});
    }

    void une_seule_instance() { QCOMPARE(&FactureImpayeeService::get_instance(), &service); }

    // Eight invoices go in and four come out. The others are fully paid, overpaid, a purchase, and
    // another customer's.
    void impayees_d_un_client()
    {
        const qint64 awa = inserer_client(QStringLiteral("Awa"));
        const qint64 autre = inserer_client(QStringLiteral("Bakary"));
        // Ids are fixed on the invoices expected back, because their numbers are compared as text.
        inserer_facture(V, 5000, 0.0, QStringLiteral("2024-03-05 09:00:00"), awa, {}, qint64(7));
        inserer_facture(V, 5000, 2000.0, QStringLiteral("2024-03-04 18:30:00"), awa, {}, qint64(12345));
        inserer_facture(V, 5000, 5000.0, QStringLiteral("2024-03-06 10:00:00"), awa);          // soldée
        inserer_facture(V, 5000, 6000.0, QStringLiteral("2024-03-06 11:00:00"), awa);          // trop payée
        // A NULL paid amount counts as nothing paid. In SQL a plain comparison with NULL is not
        // true, so a filter that overlooked it would lose this invoice without any error.
        inserer_facture(V, 4000, QVariant(), QStringLiteral("2024-03-03 08:00:00"), awa, {}, qint64(20));
        // A negative payment raises the debt: 1000 - (-500) leaves 1500. The status is PARTIELLE
        // because the paid amount is not zero.
        inserer_facture(V, 1000, -500.0, QStringLiteral("2024-03-02 08:00:00"), awa, {}, qint64(21));
        inserer_facture(A, 9000, 0.0, QStringLiteral("2024-03-07 08:00:00"), awa);             // un achat
        inserer_facture(V, 9000, 0.0, QStringLiteral("2024-03-07 08:00:00"), autre);           // un autre client

        const auto liste = service.get_impayees_client(awa);
        // Listed from the newest date to the oldest, 5 March down to 2 March. The ids 7, 12345,
        // 20, 21 follow no order, so sorting by id would fail. The two trailing fields are
        // expected unset in this single-customer list.
        const std::vector<FactureImpayee> attendu = {
            {7, "FAC-0007", "2024-03-05 09:00:00", 5000, 0, 5000, awa, std::nullopt, "IMPAYEE", {}, {}},
            {12345, "FAC-12345", "2024-03-04 18:30:00", 5000, 2000, 3000, awa, std::nullopt, "PARTIELLE", {}, {}},
            {20, "FAC-0020", "2024-03-03 08:00:00", 4000, 0, 4000, awa, std::nullopt, "IMPAYEE", {}, {}},
            {21, "FAC-0021", "2024-03-02 08:00:00", 1000, -500, 1500, awa, std::nullopt, "PARTIELLE", {}, {}},
        };
        // Checked first because it stops the test on a difference, so the loop never reads past
        // the end of the shorter list.
        QCOMPARE(liste.size(), attendu.size());
        // Whole records are compared, and the message names the invoice that differs.
        for (size_t i = 0; i < attendu.size(); ++i)
            QVERIFY2(liste[i] == attendu[i], qPrintable(liste[i].numero));

        QVERIFY(service.get_impayees_client(4242).empty());
    }

    void periode_en_jours_entiers_data()
    {
        // An invalid date stands for an open bound here; the test turns it into an empty optional
        // before calling the service.
        QTest::addColumn<QDate>("debut");
        QTest::addColumn<QDate>("fin");
        QTest::addColumn<QList<int>>("rangs");   // positions in the fixture, newest first

        const QDate jour(2024, 3, 5);
        // Both invoices of 5 March must be in, at 00:00:01 and at 23:59:59. An end bound taken as
        // midnight at the start of that day would lose them both.
        QTest::newRow("un seul jour") << jour << jour << QList<int>{1, 2};
        // Rank 0, at 08:00 the next morning, is out: the end day is included but nothing after it.
        QTest::newRow("jusqu'au jour") << QDate() << jour << QList<int>{1, 2, 3};
        // Rank 3, at noon the day before, is out.
        QTest::newRow("depuis le jour") << jour << QDate() << QList<int>{0, 1, 2};
        QTest::newRow("tout") << QDate() << QDate() << QList<int>{0, 1, 2, 3};
        QTest::newRow("aucun jour") << QDate(2024, 4, 1) << QDate(2024, 4, 30) << QList<int>{};
    }
    void periode_en_jours_entiers()
    {
        QFETCH(QDate, debut);
        QFETCH(QDate, fin);
        QFETCH(QList<int>, rangs);
        const qint64 awa = inserer_client(QStringLiteral("Awa"));
        const qint64 sodeci =
            inserer_fournisseur(QStringLiteral("Sodeci"));
        // Kept newest first, so that picking ranks in rising order gives the order the service
        // should return.
        const QStringList dates = {"2024-03-06 08:00:00", "2024-03-05 23:59:59", "2024-03-05 00:00:01",
                                   "2024-03-04 12:00:00"};
        QList<qint64> ventes, achats;
        // Each date gets one unpaid sale and one unpaid purchase, so a single set of ranks serves
        // the customer and the supplier reads.
        for (const QString& d : dates) {
            ventes << inserer_facture(V, 1000, 0.0, d, awa);
            achats << inserer_facture(A, 1000, 0.0, d, {}, sodeci);
        }
        QList<qint64> ventes_attendues, achats_attendus;
        for (int r : rangs) {
            ventes_attendues << ventes[r];
            achats_attendus << achats[r];
        }
        const auto b = [](const QDate& d) { return d.isValid() ? std::optional<QDate>(d) : std::nullopt; };
        QCOMPARE(ids_de(service.get_impayees_client(awa, b(debut), b(fin))), ventes_attendues);
        QCOMPARE(ids_de(service.get_impayees_fournisseur(sodeci, b(debut), b(fin))), achats_attendus);
        // With one customer and one supplier stored, the all-parties lists must equal the
        // single-party ones, and sales and purchases must not mix.
        QCOMPARE(ids_de(service.get_toutes_impayees_clients(b(debut), b(fin))), ventes_attendues);
        QCOMPARE(ids_de(service.get_toutes_impayees_fournisseurs(b(debut), b(fin))), achats_attendus);
    }

    void toutes_les_impayees_avec_noms()
    {
        const qint64 awa = inserer_client(QStringLiteral("Awa Koné"));
        const qint64 sodeci =
            inserer_fournisseur(QStringLiteral("Sodeci"));
        const qint64 liee = inserer_facture(V, 3000, 1000.0, QStringLiteral("2024-03-05 10:00:00"), awa);
        // No customer at all, as for an anonymous sale. It has to stay in the list, which a join
        // keeping only matched customers would not allow.
        const qint64 sans_client = inserer_facture(V, 2000, 0.0, QStringLiteral("2024-03-04 10:00:00"));
        const qint64 sans_paye =
            inserer_facture(V, 2000, QVariant(), QStringLiteral("2024-03-03 10:00:00"), qint64(999));
        // The newest sale of the test but fully paid, so it would come first if the unpaid filter
        // were lost.
        inserer_facture(V, 2000, 2000.0, QStringLiteral("2024-03-06 10:00:00"), awa);
        const qint64 achat = inserer_facture(A, 8000, QVariant(), QStringLiteral("2024-03-05 10:00:00"), {}, sodeci);
        // A purchase without a supplier appears among all suppliers' invoices, but not in the list
        // for one supplier checked at the end.
        const qint64 achat_orphelin = inserer_facture(A, 8000, 100.0, QStringLiteral("2024-03-01 10:00:00"));

        const auto clients = service.get_toutes_impayees_clients();
        QCOMPARE(ids_de(clients), (QList<qint64>{liee, sans_client, sans_paye}));
        QCOMPARE(clients[0].client_nom, std::optional<QString>(QStringLiteral("Awa Koné")));
        QCOMPARE(clients[1].client_nom, std::nullopt);
        QCOMPARE(clients[2].client_nom, std::nullopt);   // no stored customer 999
        // The stored number is kept even though no name can be found for it.
        QCOMPARE(clients[2].client_id, std::optional<qint64>(999));
        QCOMPARE(clients[2].statut, QStringLiteral("IMPAYEE"));
        QVERIFY(!clients[0].fournisseur_nom);

        const auto fournisseurs = service.get_toutes_impayees_fournisseurs();
        QCOMPARE(ids_de(fournisseurs), (QList<qint64>{achat, achat_orphelin}));
        QCOMPARE(fournisseurs[0].fournisseur_nom, std::optional<QString>(QStringLiteral("Sodeci")));
        // The NULL paid amount reads as zero, as in the single-customer list.
        QCOMPARE(fournisseurs[0].paye, 0.0);
        QCOMPARE(fournisseurs[1].fournisseur_nom, std::nullopt);
        QCOMPARE(ids_de(service.get_impayees_fournisseur(sodeci)), (QList<qint64>{achat}));
    }

    void lecture_impossible_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("message");
        QTest::newRow("client") << 0 << "error|Erreur récupération impayées client 3: ";
        QTest::newRow("fournisseur") << 1 << "error|Erreur récupération impayées fournisseur 3: ";
        QTest::newRow("tous clients") << 2 << "error|Erreur récupération toutes impayées clients: ";
        QTest::newRow("tous fournisseurs") << 3 << "error|Erreur récupération toutes impayées fournisseurs: ";
    }
    void lecture_impossible()
    {
        QFETCH(int, operation);
        QFETCH(QString, message);
        // An unpaid sale that the customer reads would otherwise return, so their empty result
        // comes from the failure and not from an empty table.
        inserer_facture(V, 1000, 0.0, QStringLiteral("2024-03-05 10:00:00"), qint64(3), qint64(3));
        session_scope([](Session& s) { s.exec(QStringLiteral("ALTER TABLE \"Factures\" RENAME TO \"Factures_hs\"")); });
        test_support::JournalCapture journal(QStringLiteral("core.services.facture_service.impayee_service"));
        std::vector<FactureImpayee> r;
        // Each value of the operation column picks one read, the default being 3, so the four
        // share the same failure and the same checks.
        switch (operation) {
        case 0: r = service.get_impayees_client(3); break;
        case 1: r = service.get_impayees_fournisseur(3); break;
        case 2: r = service.get_toutes_impayees_clients(); break;
        default: r = service.get_toutes_impayees_fournisseurs(); break;
        }
        // Restored before the checks, because a failing one returns at once and would leave the
        // following rows without their table.
        session_scope([](Session& s) { s.exec(QStringLiteral("ALTER TABLE \"Factures_hs\" RENAME TO \"Factures\"")); });

        QVERIFY(r.empty());
        const QStringList lignes = journal.lignes();
        // The failure must be reported once: neither swallowed nor logged a second time on the way
        // up.
        QCOMPARE(lignes.size(), 1);
        QVERIFY2(lignes.first().startsWith(message), qPrintable(lignes.first()));
    }
};

QTEST_GUILESS_MAIN(TestFactureImpayeeService)
#include "tst_impayee_service.moc"
