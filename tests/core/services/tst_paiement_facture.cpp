// Paying one invoice: the amount recorded (lowered to what remains), its
// effect on the invoice and the party's debt, the refusals that record
// nothing, the announcement after the commit, and failures on either side
// of the commit.
#include "core/db/session.h"
#include "core/services/facture_service/paiement_service.h"
#include "core/config/paiement_config.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_factures.h"
#include "support/journal_capture.h"
#include "support/test_support.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// Must match the name the service logs under. With another name the captures would stay empty, and
// the tests that expect one error line would fail.
const QString kLogger = QStringLiteral("core.services.facture_service.paiement_service");

using test_support::inserer_client;
using test_support::inserer_fournisseur;
using test_support::valeur_sql;

// Creates an invoice with a fixed date. An empty QVariant stands for a value that is not set, for
// the amount paid as well as for either party, and without an id the caller relies on the returned
// one.
qint64 facture(const QString& type, double total, const QVariant& paye, const QVariant& client,
               const QVariant& fournisseur, const QVariant& id = {})
{
    return test_support::inserer_facture(type, total, paye, QStringLiteral("2024-03-05 10:00:00"), client, fournisseur,
                                         id);
}

// A paid amount that is NULL reads as 0, so the callers can compare plain numbers.
double paye_de(qint64 facture_id)
{
    return valeur_sql(QStringLiteral("SELECT COALESCE(\"Montant_Paye\", 0) FROM \"Factures\" WHERE \"ID_Facture\" = ?"),
                      {facture_id})
        .toDouble();
}

double dette_client(qint64 id)
{
    return valeur_sql(QStringLiteral("SELECT solde_dette FROM \"Clients\" WHERE \"ID_Client\" = ?"), {id}).toDouble();
}

double dette_fournisseur(qint64 id)
{
    return valeur_sql(QStringLiteral("SELECT solde_dette FROM \"Fournisseurs\" WHERE \"ID_Fournisseur\" = ?"), {id})
        .toDouble();
}

// Adds up both payment tables, so a payment written to the wrong side would be noticed too.
qint64 nb_paiements()
{
    return valeur_sql(QStringLiteral("SELECT (SELECT COUNT(*) FROM paiements_clients) + "
                                     "(SELECT COUNT(*) FROM paiements_fournisseurs)"))
        .toLongLong();
}

// A row of the amounts table (montants_data), read from the running test.
struct Montants {
    double total;
    // A QVariant rather than a double, because one row leaves the paid amount unset.
    QVariant paye;
    double dette;
    double demande;
    // What must be stored once the request has been rounded and lowered to the remainder; it
    // differs from demande in some rows.
    double enregistre;
    double nouvelle_dette;
};

// QFETCH finds each column by the variable's name, so the names here must match those in
// montants_data(). The returned values follow the order of the struct's fields, which the callers
// unpack by position.
Montants lire_montants()
{
    QFETCH(double, total);
    QFETCH(QVariant, paye);
    QFETCH(double, dette);
    QFETCH(double, demande);
    QFETCH(double, enregistre);
    QFETCH(double, nouvelle_dette);
    return {total, paye, dette, demande, enregistre, nouvelle_dette};
}

const QString V = QStringLiteral("VENTE");
const QString A = QStringLiteral("ACHAT");

} // namespace

class TestPaiementFacture : public QObject {
    Q_OBJECT

private:
    test_support::TempShopDatabase m_db;
    // Held in an optional so that erreur_apres_validation() can destroy the signals for one
    // payment and build them again. The other tests expect it to be filled.
    std::optional<ProcessSignals> m_signals{std::in_place};
    PaiementFactureService& service = PaiementFactureService::get_instance();

    // Kept out of the private slots, so Qt Test does not run it by itself. Both the client and the
    // supplier test call it from their own _data slot and so share the same rows.
    void montants_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<QVariant>("paye");
        QTest::addColumn<double>("dette");
        QTest::addColumn<double>("demande");
        QTest::addColumn<double>("enregistre");
        QTest::addColumn<double>("nouvelle_dette");

        // 10000 less 4000 already paid leaves 6000, so the 8000 asked for is recorded as 6000 and
        // the debt falls from 6000 to 0.
        QTest::newRow("plafonné au reste") << 10000.0 << QVariant(4000.0) << 6000.0 << 8000.0 << 6000.0 << 0.0;
        QTest::newRow("égal au reste") << 10000.0 << QVariant(4000.0) << 6000.0 << 6000.0 << 6000.0 << 0.0;
        QTest::newRow("sous le reste") << 10000.0 << QVariant(4000.0) << 6000.0 << 2500.0 << 2500.0 << 3500.0;
        // The limit is what remains on the invoice, here 10000, not the party's debt. All 3000 is
        // recorded and the debt goes from 1000 to -2000; it is not held at zero.
        QTest::newRow("dette plus petite") << 10000.0 << QVariant(0.0) << 1000.0 << 3000.0 << 3000.0 << -2000.0;
        // An unset paid amount counts as nothing paid: the remainder is the full 5000, and the
        // debt drops to 3000.
        QTest::newRow("payé absent") << 5000.0 << QVariant() << 5000.0 << 2000.0 << 2000.0 << 3000.0;
        // Amounts are rounded to whole francs before they are stored: 2500.6 becomes 2501, and the
        // debt is reduced by that same figure, 10000 - 2501 = 7499.
        QTest::newRow("francs entiers") << 10000.0 << QVariant(0.0) << 10000.0 << 2500.6 << 2501.0 << 7499.0;
    }

private slots:
    // Qt Test calls this before each data row as well as each plain test. Emptying the invoices is
    // what lets every row reuse the fixed ids 7 and 12345.
    void init()
    {
        test_support::vider_tables(
            {"Factures", "Clients", "Fournisseurs", "paiements_clients", "paiements_fournisseurs"});
    }

    void une_seule_instance() { QCOMPARE(&PaiementFactureService::get_instance(), &service); }

    void paiement_client_data() { montants_data(); }
    void paiement_client()
    {
        const auto [total, paye, dette, demande, enregistre, nouvelle_dette] = lire_montants();
        const double paye_avant = paye.toDouble();
        const qint64 awa = inserer_client(QStringLiteral("Awa Koné"), dette);
        // The id is fixed so that the invoice number in the announcement can be predicted: 7 gives
        // FAC-0007.
        const qint64 f = facture(V, total, paye, awa, {}, qint64(7));
        // Both spies must exist before the payment, since a spy records only what is emitted after
        // it is created.
        QSignalSpy paiements(&global_signals().paiements, &PaiementSignals::paiement_client_effectue);
        QSignalSpy dettes(&global_signals().tiers, &TiersSignals::dette_client_modifiee);

        const ResultatPaiementFacture r = service.payer_facture_client(f, demande);
        QVERIFY2(r.success(), qPrintable(r.message));
        // Joins the whole row into one string to compare it at once. In SQL, joining with NULL
        // gives NULL, hence the COALESCE on the reference, which is not set here. The amount is a
        // real, so SQLite writes it with a decimal, as in 6000.0, and the expected text uses one
        // decimal too.
        QCOMPARE(
            valeur_sql(QStringLiteral("SELECT client_id || '|' || facture_id || '|' || montant || '|' || mode_paiement "
                                      "|| '|' || COALESCE(reference, 'null') FROM paiements_clients WHERE id = ?"),
                       {*r.paiement_id})
                .toString(),
            QStringLiteral("%1|7|%2|ESPECES|null").arg(awa).arg(enregistre, 0, 'f', 1));
        // The invoice grows by the recorded amount, not the requested one: in the first row 4000 +
        // 6000 = 10000, exactly the total.
        QCOMPARE(paye_de(f), paye_avant + enregistre);
        QCOMPARE(dette_client(awa), nouvelle_dette);

        QCOMPARE(paiements.size(), 1);
        QCOMPARE(paiements[0][0].toLongLong(), *r.paiement_id);
        const auto d = qvariant_cast<DonneesPaiementClient>(paiements[0][1]);
        QCOMPARE(d.paiement_id, *r.paiement_id);
        QCOMPARE(d.client_id, awa);
        QCOMPARE(d.client_nom, QStringLiteral("Awa Koné"));
        QCOMPARE(d.facture_id, std::optional<qint64>(7));
        QCOMPARE(d.facture_numero, std::optional<QString>(QStringLiteral("FAC-0007")));
        QCOMPARE(d.montant, enregistre);
        QCOMPARE(d.mode_paiement, QStringLiteral("ESPECES"));
        QCOMPARE(d.mode_label, QStringLiteral("💵 Espèces"));
        // Neither was passed to the call, so both must arrive as empty optionals, not as empty
        // strings.
        QVERIFY(!d.reference && !d.description);
        // The date is set during the call, so it is compared with the present time, allowing a few
        // seconds either way.
        QVERIFY(qAbs(d.date.secsTo(QDateTime::currentDateTime())) < 5);

        QCOMPARE(dettes.size(), 1);
        QCOMPARE(dettes[0][0].toLongLong(), awa);
        // The signal carries the new balance, not the amount paid, and it may be negative, as in
        // the row that ends at -2000.
        QCOMPARE(dettes[0][1].toDouble(), nouvelle_dette);
    }

    void paiement_fournisseur_data() { montants_data(); }
    void paiement_fournisseur()
    {
        const auto [total, paye, dette, demande, enregistre, nouvelle_dette] = lire_montants();
        const double paye_avant = paye.toDouble();
        const qint64 sodeci = inserer_fournisseur(QStringLiteral("Sodeci"), dette);
        const qint64 f = facture(A, total, paye, {}, sodeci, qint64(12345));
        QSignalSpy paiements(&global_signals().paiements, &PaiementSignals::paiement_fournisseur_effectue);
        // Watches the client side during a supplier payment, to show that the announcement goes
        // out on one side only.
        QSignalSpy clients(&global_signals().paiements, &PaiementSignals::paiement_client_effectue);

        const ResultatPaiementFacture r =
            service.payer_facture_fournisseur(f, demande, QStringLiteral("BANQUE"), QStringLiteral("VIR-1"));
        QVERIFY2(r.success(), qPrintable(r.message));
        // No COALESCE is needed here because the reference is given; an unset one would turn the
        // whole string into NULL and fail the comparison.
        QCOMPARE(
            valeur_sql(QStringLiteral("SELECT fournisseur_id || '|' || facture_id || '|' || montant || '|' || "
                                      "mode_paiement || '|' || reference FROM paiements_fournisseurs WHERE id = ?"),
                       {*r.paiement_id})
                .toString(),
            QStringLiteral("%1|12345|%2|BANQUE|VIR-1").arg(sodeci).arg(enregistre, 0, 'f', 1));
        QCOMPARE(paye_de(f), paye_avant + enregistre);
        QCOMPARE(dette_fournisseur(sodeci), nouvelle_dette);

        QCOMPARE(paiements.size(), 1);
        const auto d = qvariant_cast<DonneesPaiementFournisseur>(paiements[0][1]);
        QCOMPARE(d.paiement_id, *r.paiement_id);
        QCOMPARE(d.fournisseur_id, sodeci);
        QCOMPARE(d.fournisseur_nom, QStringLiteral("Sodeci"));
        QCOMPARE(d.facture_id, qint64(12345));
        QCOMPARE(d.montant, enregistre);
        QCOMPARE(d.mode_paiement, QStringLiteral("BANQUE"));
        QCOMPARE(clients.size(), 0);
    }

    void mode_reference_description()
    {
        const qint64 awa = inserer_client(QStringLiteral("Awa"), 5000);
        // Created without an id, so the test uses the one that comes back.
        const qint64 f = facture(V, 5000, 0.0, awa, {});
        QSignalSpy paiements(&global_signals().paiements, &PaiementSignals::paiement_client_effectue);
        const auto r = service.payer_facture_client(f, 1000, QStringLiteral("BANQUE"), QStringLiteral("CHQ-42"),
                                                    QStringLiteral("Acompte"));
        QVERIFY(r.success());
        QCOMPARE(valeur_sql(QStringLiteral("SELECT mode_paiement || '|' || reference || '|' || description "
                                           "FROM paiements_clients WHERE id = ?"),
                            {*r.paiement_id})
                     .toString(),
                 QStringLiteral("BANQUE|CHQ-42|Acompte"));
        const auto d = qvariant_cast<DonneesPaiementClient>(paiements[0][1]);
        // The label is compared with the one ModesPaiement gives for the stored mode, so rewording
        // a label does not break this test.
        QCOMPARE(d.mode_label, ModesPaiement::get_label(QStringLiteral("BANQUE")));
        QCOMPARE(d.reference, std::optional<QString>(QStringLiteral("CHQ-42")));
        QCOMPARE(d.description, std::optional<QString>(QStringLiteral("Acompte")));
    }

    void refus_data()
    {
        QTest::addColumn<bool>("cote_client");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("paye");
        QTest::addColumn<bool>("avec_tiers");
        QTest::addColumn<bool>("facture_existe");
        QTest::addColumn<double>("montant");
        QTest::addColumn<QString>("message");

        const double nan = std::numeric_limits<double>::quiet_NaN();
        const QString zero = QStringLiteral("Le montant du paiement doit être supérieur à zéro.");
        const QString soldee = QStringLiteral("Cette facture est déjà entièrement payée.");
        // Each refusal is tried on both sides, which makes 18 rows out of nine cases. The prefix
        // keeps the row names distinct.
        for (bool c : {true, false}) {
            const QString t = c ? V : A;
            const QByteArray p = c ? "client " : "fournisseur ";
            QTest::newRow(p + "montant nul") << c << t << 0.0 << true << true << 0.0 << zero;
            QTest::newRow(p + "montant négatif") << c << t << 0.0 << true << true << -500.0 << zero;
            // Rounding comes before the check for zero: 0.4 becomes 0 and is refused with the same
            // message as a null amount.
            QTest::newRow(p + "moins d'un franc") << c << t << 0.0 << true << true << 0.4 << zero;
            // NaN needs a refusal of its own, because every ordered comparison with it is false
            // and a plain test for zero or less would let it through.
            QTest::newRow(p + "pas un nombre") << c << t << 0.0 << true << true << nan
                                               << QStringLiteral("Montant de paiement invalide.");
            QTest::newRow(p + "facture absente") << c << t << 0.0 << true << false << 1000.0
                                                 << QStringLiteral("Facture introuvable.");
            // The type is swapped while both parties stay set, so the type of the invoice is the
            // only possible ground for the refusal.
            QTest::newRow(p + "autre sorte") << c << (c ? A : V) << 0.0 << true << true << 1000.0
                                             << (c ? QStringLiteral("Cette facture n'est pas une facture de vente.")
                                                   : QStringLiteral("Cette facture n'est pas une facture d'achat."));
            QTest::newRow(p + "sans tiers") << c << t << 0.0 << false << true << 1000.0
                                            << (c ? QStringLiteral("Aucun client n'est lié à cette facture.")
                                                  : QStringLiteral("Aucun fournisseur n'est lié à cette facture."));
            QTest::newRow(p + "soldée") << c << t << 5000.0 << true << true << 1000.0 << soldee;
            // 6000 paid on a total of 5000 leaves a remainder of -1000, which must be treated as
            // settled and not turned into a negative payment.
            QTest::newRow(p + "trop payée") << c << t << 6000.0 << true << true << 1000.0 << soldee;
        }
    }
    void refus()
    {
        QFETCH(bool, cote_client);
        QFETCH(QString, type);
        QFETCH(double, paye);
        QFETCH(bool, avec_tiers);
        QFETCH(bool, facture_existe);
        QFETCH(double, montant);
        const qint64 c = inserer_client(QStringLiteral("Awa"), 5000);
        const qint64 fo = inserer_fournisseur(QStringLiteral("Sodeci"), 5000);
        // Both parties set: only the kind of the invoice decides which side it is.
        const qint64 f = facture_existe ? facture(type, 5000, paye, avec_tiers ? QVariant(c) : QVariant(),
                                                  avec_tiers ? QVariant(fo) : QVariant())
                                        : 4242;
        QSignalSpy clients(&global_signals().paiements, &PaiementSignals::paiement_client_effectue);
        QSignalSpy fournisseurs(&global_signals().paiements, &PaiementSignals::paiement_fournisseur_effectue);
        test_support::JournalCapture journal(kLogger);

        const auto r = cote_client ? service.payer_facture_client(f, montant)
                                   : service.payer_facture_fournisseur(f, montant);
        QVERIFY(!r.success());
        // QTEST reads the expected value from the "message" column itself, which is why that
        // column is not fetched above.
        QTEST(r.message, "message");
        QCOMPARE(nb_paiements(), qint64(0));
        // Skipped when the invoice does not exist, as there is no paid amount to compare.
        if (facture_existe)
            QCOMPARE(paye_de(f), paye);
        QCOMPARE(dette_client(c), 5000.0);
        QCOMPARE(dette_fournisseur(fo), 5000.0);
        QCOMPARE(clients.size() + fournisseurs.size(), qsizetype(0));
        // A refusal is a normal answer to the user and leaves no line in the log, unlike the
        // errors tested further down.
        QVERIFY(journal.lignes().isEmpty());
    }

    void annonce_apres_validation()
    {
        const qint64 awa = inserer_client(QStringLiteral("Awa"), 5000);
        const qint64 f = facture(V, 5000, 1000.0, awa, {});
        QString vu;
        QObject contexte;
        // The context object ends the connection when the test returns. Without it the lambda
        // would stay connected and use local variables that no longer exist at the next payment.
        connect(&global_signals().paiements, &PaiementSignals::paiement_client_effectue, &contexte,
                [&](qint64 id, const DonneesPaiementClient&) {
                    // Another connection, as a listener of the application has.
                    QSqlDatabase autre = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("autre"));
                    // A second connection to the same file sees only committed data, so reading
                    // the new amounts from here shows that the signal is emitted after the commit.
                    autre.setDatabaseName(m_db.db_path());
                    autre.open();
                    {
                        // The inner block destroys the query before the connection it uses is
                        // closed.
                        QSqlQuery q(autre);
                        q.prepare(QStringLiteral("SELECT (SELECT montant FROM paiements_clients WHERE id = ?) || '|' || "
                                                 "(SELECT \"Montant_Paye\" FROM \"Factures\" WHERE \"ID_Facture\" = ?) || '|' || "
                                                 "(SELECT solde_dette FROM \"Clients\" WHERE \"ID_Client\" = ?)"));
                        q.addBindValue(id);
                        q.addBindValue(f);
                        q.addBindValue(awa);
                        q.exec();
                        if (q.next())
                            vu = q.value(0).toString();
                    }
                    autre.close();
                });
        QVERIFY(service.payer_facture_client(f, 1500).success());
        // Done out here, once the lambda's own connection object is gone: Qt expects no open query
        // or connection object to remain when a connection is removed.
        QSqlDatabase::removeDatabase(QStringLiteral("autre"));
        // The payment of 1500 brings the paid amount from 1000 to 2500 and the debt from 5000 to
        // 3500. An empty string would mean that the listener was not called or read nothing.
        QCOMPARE(vu, QStringLiteral("1500.0|2500.0|3500.0"));
    }

    void erreur_avant_validation_data()
    {
        QTest::addColumn<bool>("cote_client");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("message");
        // The expected text stops just before the invoice id, which is known only when the test
        // runs and is added there.
        QTest::newRow("client") << true << "paiements_clients" << "error|Erreur paiement facture client ";
        QTest::newRow("fournisseur") << false << "paiements_fournisseurs"
                                     << "error|Erreur paiement facture fournisseur ";
    }
    void erreur_avant_validation()
    {
        QFETCH(bool, cote_client);
        QFETCH(QString, table);
        QFETCH(QString, message);
        const qint64 c = inserer_client(QStringLiteral("Awa"), 5000);
        const qint64 fo = inserer_fournisseur(QStringLiteral("Sodeci"), 5000);
        const qint64 f = facture(cote_client ? V : A, 5000, 0.0, c, fo);
        // With its table renamed, the insertion of the payment fails while the transaction is
        // still open.
        session_scope([&](Session& s) { s.exec(QStringLiteral("ALTER TABLE \"%1\" RENAME TO hs").arg(table)); });
        test_support::JournalCapture journal(kLogger);
        const auto r = cote_client ? service.payer_facture_client(f, 1000) : service.payer_facture_fournisseur(f, 1000);
        // The table gets its name back before the first check, because a failing check leaves the
        // function at once and later tests would then find the table missing.
        session_scope([&](Session& s) { s.exec(QStringLiteral("ALTER TABLE hs RENAME TO \"%1\"").arg(table)); });

        QVERIFY(!r.success());
        QVERIFY(r.message.startsWith(QStringLiteral("Erreur lors de l'enregistrement du paiement")));
        // The paid amount and both debts must be as they were: either the payment, the invoice and
        // the debt all change, or none of them does.
        QCOMPARE(paye_de(f), 0.0);
        QCOMPARE(dette_client(c), 5000.0);
        QCOMPARE(dette_fournisseur(fo), 5000.0);
        const QStringList lignes = journal.lignes();
        QCOMPARE(lignes.size(), 1);
        QVERIFY(lignes.first().startsWith(message + QString::number(f) + QStringLiteral(": ")));
    }

    void erreur_apres_validation()
    {
        const qint64 awa = inserer_client(QStringLiteral("Awa"), 5000);
        const qint64 f = facture(V, 5000, 0.0, awa, {});
        // Destroying the signals makes the announcement fail, which happens only once the payment
        // has been committed.
        m_signals.reset(); // nothing to announce on: the payment is stored all the same
        test_support::JournalCapture journal(kLogger);
        const auto r = service.payer_facture_client(f, 1000);
        // Rebuilt before the checks, so that a failing one does not leave the following tests
        // without signals.
        m_signals.emplace();

        // The payment is in the database, so the result must say so even though the announcement
        // failed; a refusal here would invite the user to pay a second time.
        QVERIFY(r.success());
        QCOMPARE(nb_paiements(), qint64(1));
        QCOMPARE(paye_de(f), 1000.0);
        QCOMPARE(dette_client(awa), 4000.0);
        const QStringList lignes = journal.lignes();
        QCOMPARE(lignes.size(), 1);
        // The log line begins exactly like the one for an error before the commit, so only the
        // result and the stored rows tell the two cases apart.
        QVERIFY(lignes.first().startsWith(QStringLiteral("error|Erreur paiement facture client %1: ").arg(f)));
    }
};

QTEST_GUILESS_MAIN(TestPaiementFacture)
#include "tst_paiement_facture.moc"
