// Reading invoices: numbering, amounts and status, the parties' names, which
// invoices each list holds and in what order, and what a failed read gives.
#include "core/db/session.h"
#include "core/services/facture_service/facture_service.h"
#include "support/fixtures_factures.h"
#include "support/journal_capture.h"
#include "support/test_support.h"

#include <QtTest>

namespace {

// Has to equal the name the service logs under. With another name lecture_impossible would capture
// nothing and fail, while facture_absente_sans_journal would pass without checking anything.
const QString kLogger = QStringLiteral("core.services.facture_service.service");

using test_support::ids_de;
using test_support::inserer_client;
using test_support::inserer_facture;
using test_support::inserer_fournisseur;

} // namespace

// The tests share one temporary database and the service's single instance, and start from empty
// tables. They insert rows through the fixtures and read them back through the service, so what is
// checked is the reading and not how invoices are created.
class TestFactureService : public QObject {
    Q_OBJECT

private:
    // Declared before the service, so the database is in place by the time the instance is first
    // fetched here.
    test_support::TempShopDatabase m_db;
    FactureService& service = FactureService::get_instance();

private slots:
    void init()
    {
        // Qt Test calls this before each test and each data row, which lets rows insert fixed ids
        // such as 7 or 8 and lets lists be compared whole.
        test_support::vider_tables({"Factures", "Clients", "Fournisseurs"});
    }

    void une_seule_instance() { QCOMPARE(&FactureService::get_instance(), &service); }

    void montants_et_statut_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<double>("total");
        // A QVariant and not a double, so that a row can also store no paid amount at all.
        QTest::addColumn<QVariant>("paye");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<double>("paye_lu");
        QTest::addColumn<double>("reste");
        QTest::addColumn<QString>("statut");

        QTest::newRow("rien payé") << qint64(7) << 5000.0 << QVariant(0.0) << "FAC-0007" << 0.0 << 5000.0 << "IMPAYEE";
        QTest::newRow("en partie") << qint64(8) << 5000.0 << QVariant(2000.0) << "FAC-0008" << 2000.0 << 3000.0
                                   << "PARTIELLE";
        QTest::newRow("soldée") << qint64(9) << 5000.0 << QVariant(5000.0) << "FAC-0009" << 5000.0 << 0.0 << "PAYEE";
        // The remainder is not clamped at zero: 5000 - 6000 reads -1000, and the invoice still
        // counts as paid.
        QTest::newRow("trop payé") << qint64(10) << 5000.0 << QVariant(6000.0) << "FAC-0010" << 6000.0 << -1000.0
                                   << "PAYEE";
        // Nothing has been paid, yet nothing is left to pay either, and the second decides: the
        // status is PAYEE and not IMPAYEE.
        QTest::newRow("total nul") << qint64(11) << 0.0 << QVariant(0.0) << "FAC-0011" << 0.0 << 0.0 << "PAYEE";
        // The number is padded to at least four digits and never cut: 7 gives FAC-0007, 12345
        // gives FAC-12345.
        QTest::newRow("grand numéro") << qint64(12345) << 800.0 << QVariant(100.0) << "FAC-12345" << 100.0 << 700.0
                                      << "PARTIELLE";
        // The empty QVariant is stored as NULL and has to read back as 0, leaving the whole total
        // due.
        QTest::newRow("payé absent") << qint64(13) << 5000.0 << QVariant() << "FAC-0013" << 0.0 << 5000.0
                                     << "IMPAYEE";
        // 5000 - 4999.6 leaves 0.4, less than half a franc. The remainder must read 0 and the
        // status PAYEE, while the paid amount keeps its fraction.
        QTest::newRow("fraction de franc") << qint64(14) << 5000.0 << QVariant(4999.6) << "FAC-0014" << 4999.6 << 0.0
                                           << "PAYEE";
    }
    void montants_et_statut()
    {
        QFETCH(qint64, id);
        QFETCH(double, total);
        QFETCH(QVariant, paye);
        // The id is forced because the expected number derives from it; the two empty braces leave
        // the customer and the supplier unset.
        inserer_facture(QStringLiteral("VENTE"), total, paye, QStringLiteral("2024-03-05 14:22:10"), {}, {}, id);

        const auto f = service.get_facture_by_id(id);
        // QVERIFY leaves the function on failure, so the optional is never dereferenced empty
        // below.
        QVERIFY(f);
        QCOMPARE(f->id, id);
        // QTEST compares with the current row's column of that name, which spares a QFETCH for the
        // values used only as expectations.
        QTEST(f->numero, "numero");
        QCOMPARE(f->total, total);
        QTEST(f->paye, "paye_lu");
        QTEST(f->reste, "reste");
        QTEST(f->statut, "statut");
    }

    void parties_et_date()
    {
        // The accents here and the ampersand in the supplier's name check that names come back
        // exactly as stored.
        const qint64 awa = inserer_client(QStringLiteral("Awa Koné"));
        const qint64 sodeci = inserer_fournisseur(QStringLiteral("Sodéci & Fils"));
        const qint64 vente =
            inserer_facture(QStringLiteral("VENTE"), 1000, 0.0, QStringLiteral("2024-03-05 14:22:10"), awa);
        const qint64 achat = inserer_facture(QStringLiteral("ACHAT"), 9000, 0.0, QStringLiteral("2024-03-06 08:00:00"),
                                             {}, sodeci, {}, QStringLiteral("BL-77"));
        // No customer 999 is inserted. The invoice must still be found, so a missing customer may
        // cost it the name but not the row.
        const qint64 orpheline =
            inserer_facture(QStringLiteral("VENTE"), 500, 0.0, QStringLiteral("2024-03-07 09:00:00"), qint64(999));

        const auto v = service.get_facture_by_id(vente);
        QVERIFY(v);
        QCOMPARE(v->type, QStringLiteral("VENTE"));
        QCOMPARE(v->date, QStringLiteral("2024-03-05 14:22:10"));
        QCOMPARE(v->client_id, std::optional<qint64>(awa));
        QCOMPARE(v->client_nom, std::optional<QString>(QStringLiteral("Awa Koné")));
        // On a sale the supplier's fields are absent, not zero or empty text, so a caller can tell
        // no supplier from a nameless one.
        QCOMPARE(v->fournisseur_id, std::nullopt);
        QCOMPARE(v->fournisseur_nom, std::nullopt);
        QCOMPARE(v->numero_facture_fournisseur, std::nullopt);

        const auto a = service.get_facture_by_id(achat);
        QVERIFY(a);
        QCOMPARE(a->type, QStringLiteral("ACHAT"));
        QCOMPARE(a->fournisseur_nom, std::optional<QString>(QStringLiteral("Sodéci & Fils")));
        QCOMPARE(a->numero_facture_fournisseur, std::optional<QString>(QStringLiteral("BL-77")));
        QCOMPARE(a->client_id, std::nullopt);

        // The name follows the stored customer, not the number.
        const auto o = service.get_facture_by_id(orpheline);
        QVERIFY(o);
        QCOMPARE(o->client_id, std::optional<qint64>(999));
        QCOMPARE(o->client_nom, std::nullopt);
    }

    void facture_absente_sans_journal()
    {
        // Created before the read so that it would catch a line. An unknown id is an ordinary
        // answer, empty and silent, unlike the failed read tested in lecture_impossible, which is
        // also empty but logs an error.
        test_support::JournalCapture journal(kLogger);
        QVERIFY(!service.get_facture_by_id(4242));
        QVERIFY(journal.lignes().isEmpty());
    }

    void listes_par_partie()
    {
        const qint64 awa = inserer_client(QStringLiteral("Awa"));
        const qint64 bakary = inserer_client(QStringLiteral("Bakary"));
        const qint64 sodeci = inserer_fournisseur(QStringLiteral("Sodeci"));
        const qint64 ancienne =
            inserer_facture(QStringLiteral("VENTE"), 100, 0.0, QStringLiteral("2024-01-10 10:00:00"), awa);
        // Fully paid and still expected in the list: these lists hold a party's invoices whatever
        // their status.
        const qint64 recente =
            inserer_facture(QStringLiteral("VENTE"), 100, 100.0, QStringLiteral("2024-02-10 10:00:00"), awa);
        // Inserted last but dated between the other two, so sorting by id in either direction
        // would give another order than sorting by date.
        const qint64 sans_paye =
            inserer_facture(QStringLiteral("VENTE"), 100, QVariant(), QStringLiteral("2024-01-20 10:00:00"), awa);
        // A purchase carrying the customer's number is never a customer's invoice.
        const qint64 achat =
            inserer_facture(QStringLiteral("ACHAT"), 100, 0.0, QStringLiteral("2024-03-01 10:00:00"), awa, sodeci);
        // The mirror case: a sale carrying the supplier's number must stay out of the supplier's
        // list.
        inserer_facture(QStringLiteral("VENTE"), 100, 0.0, QStringLiteral("2024-03-01 10:00:00"), bakary, sodeci);

        QCOMPARE(ids_de(service.get_factures_by_client(awa)), (QList<qint64>{recente, sans_paye, ancienne}));
        // The limit applies after sorting, so the oldest invoice is the one dropped.
        QCOMPARE(ids_de(service.get_factures_by_client(awa, 2)), (QList<qint64>{recente, sans_paye}));
        // Zero means no invoices, not no limit.
        QVERIFY(service.get_factures_by_client(awa, 0).empty());
        QCOMPARE(ids_de(service.get_factures_by_fournisseur(sodeci)), (QList<qint64>{achat}));
        QVERIFY(service.get_factures_by_client(4242).empty());
    }

    void limite_par_defaut()
    {
        const qint64 awa = inserer_client(QStringLiteral("Awa"));
        QList<qint64> attendus;
        // Fifty-five days, from 2 January to 25 February 2024, five more than the default limit
        // lets through.
        for (int jour = 1; jour <= 55; ++jour) {
            // Digits and colons are not date format letters, so the fixed time passes through as
            // written.
            const QString date = QDate(2024, 1, 1).addDays(jour).toString(QStringLiteral("yyyy-MM-dd 12:00:00"));
            // Prepending keeps the newest first, the order the service returns.
            attendus.prepend(inserer_facture(QStringLiteral("VENTE"), 100, 0.0, date, awa));
        }
        // With no limit given, the fifty newest come back and the five oldest, 2 to 6 January, are
        // left out.
        QCOMPARE(ids_de(service.get_factures_by_client(awa)), attendus.mid(0, 50));
    }

    void lecture_impossible_data()
    {
        QTest::addColumn<int>("operation");
        // Only the start of the line is expected, because the text after the last colon comes from
        // the database error.
        QTest::addColumn<QString>("message");
        QTest::newRow("une facture") << 0 << "error|Erreur récupération facture 3: ";
        QTest::newRow("client") << 1 << "error|Erreur récupération factures client 3: ";
        QTest::newRow("fournisseur") << 2 << "error|Erreur récupération factures fournisseur 3: ";
    }
    void lecture_impossible()
    {
        QFETCH(int, operation);
        QFETCH(QString, message);
        // Renaming the table makes the service's query fail for real while keeping the structure
        // for later.
        session_scope([](Session& s) { s.exec(QStringLiteral("ALTER TABLE \"Factures\" RENAME TO \"Factures_hs\"")); });
        test_support::JournalCapture journal(kLogger);
        bool vide = false;
        if (operation == 0)
            vide = !service.get_facture_by_id(3);
        else if (operation == 1)
            vide = service.get_factures_by_client(3).empty();
        else
            vide = service.get_factures_by_fournisseur(3).empty();
        // Put back before any check, since a failing QVERIFY or QCOMPARE returns at once and would
        // leave the next row, and the emptying in init, without their table.
        session_scope([](Session& s) { s.exec(QStringLiteral("ALTER TABLE \"Factures_hs\" RENAME TO \"Factures\"")); });

        QVERIFY(vide);
        const QStringList lignes = journal.lignes();
        // One failed read logs exactly one line, at error level.
        QCOMPARE(lignes.size(), 1);
        QVERIFY2(lignes.first().startsWith(message), qPrintable(lignes.first()));
    }
};

QTEST_GUILESS_MAIN(TestFactureService)
#include "tst_facture_service.moc"
