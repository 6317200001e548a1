// Customer debt payments: whole francs capped at the debt and the invoice's
// rest, the refusals that record nothing, the till movement of a drawer mode
// inside the payment's unit of work, the announcements after the commit, and
// the cancellation that gives everything back and leaves its trace.
#include "caisse_test.h"
#include "core/controllers/paiement_client_controller.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_factures.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

using test_support::inserer_client;
using test_support::inserer_facture;
using test_support::valeur_sql;

// Read from the table and not through the controller, so the tests see what was really committed.
double dette(qint64 id)
{
    return valeur_sql(QStringLiteral("SELECT solde_dette FROM \"Clients\" WHERE \"ID_Client\" = ?"), {id}).toDouble();
}

// The paid amount held on the invoice itself, which is kept apart from the payment rows and must
// move together with them.
double paye(qint64 id)
{
    return valeur_sql(QStringLiteral("SELECT \"Montant_Paye\" FROM \"Factures\" WHERE \"ID_Facture\" = ?"), {id})
        .toDouble();
}

// What the customer's unpaid sale invoices still owe, together.
double restes_dus(qint64 client)
{
    return valeur_sql(QStringLiteral("SELECT COALESCE(SUM(\"Total_Montant\" - \"Montant_Paye\"), 0) FROM \"Factures\""
                                     " WHERE \"ID_Client\" = ? AND \"Type_Facture\" = 'VENTE'"),
                      {client})
        .toDouble();
}

// Counts the payments of every customer, so 0 after a refusal covers a payment booked to the wrong
// one too.
qint64 nb_paiements()
{
    return valeur_sql(QStringLiteral("SELECT COUNT(*) FROM paiements_clients")).toLongLong();
}

} // namespace

// One controller serves all the tests, so what separates them is the emptying of the tables in
// init(). The members are built in order: the database, then the signals, then the controller.
class TestPaiementClientController : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    ProcessSignals m_signals;
    PaiementClientController c;

private slots:
    void init()
    {
        // The payments' shares and the cancellation traces are emptied with the rest. Several
        // tests read those tables without a filter and would otherwise count the rows of the test
        // before.
        test_support::vider_tables(
            {"Factures", "paiements_clients", "annulations_paiements_clients", "parts_paiements_clients", "Clients",
             "reglements_factures"});
        // Installed again before each row. The tests compare the complete list of till movements,
        // so a movement or a failure setting left from the previous row would break them.
        test_caisse::installer();
    }
    // The writer is registered outside this object, so it is replaced by an empty one once the
    // tests are over.
    void cleanupTestCase() { caisse::installer_ecrivain({}); }

    // facture: "" none, "propre" the customer's sale, "autre" another
    // customer's sale, "achat" a purchase, "inconnue" an unknown id.
    void montants_data()
    {
        // One row is one payment asked for. The recorded amount is the smallest of the request,
        // the debt and the invoice's rest, in whole francs.
        QTest::addColumn<double>("solde");
        QTest::addColumn<QString>("facture");
        QTest::addColumn<double>("demande");
        QTest::addColumn<double>("enregistre");    // -1: nothing recorded
        // The debt of 5,000 is the limit, and the 3,000 above it are not recorded.
        QTest::newRow("au-dessus de la dette") << 5000.0 << "" << 8000.0 << 5000.0;
        // The customer's invoice is for 4,000 with 1,000 already paid. Its rest of 3,000 is lower
        // than both the debt and the request, so it decides.
        QTest::newRow("au-dessus du reste") << 5000.0 << "propre" << 4500.0 << 3000.0;
        QTest::newRow("sous le reste") << 5000.0 << "propre" << 1200.0 << 1200.0;
        // Rounded to the nearest franc, not cut: 1,200.6 gives 1,201.
        QTest::newRow("francs entiers") << 5000.0 << "" << 1200.6 << 1201.0;
        // The limit is rounded as well: a debt of 4,999.6 allows 5,000.
        QTest::newRow("dette arrondie") << 4999.6 << "" << 6000.0 << 5000.0;
        // With no debt there is nothing to pay, so the request is refused instead of being
        // recorded as 0.
        QTest::newRow("dette 0") << 0.0 << "" << 1000.0 << -1.0;
        QTest::newRow("-5") << 5000.0 << "" << -5.0 << -1.0;
        // Positive as typed, but 0 once rounded to the franc, so it is refused like a negative
        // amount.
        QTest::newRow("0.4") << 5000.0 << "" << 0.4 << -1.0;
        // The amount would fit this invoice's rest, but the invoice belongs to another customer.
        QTest::newRow("facture d'un autre") << 5000.0 << "autre" << 1000.0 << -1.0;
        // The purchase carries the same customer, so its type alone makes the refusal.
        QTest::newRow("un achat") << 5000.0 << "achat" << 1000.0 << -1.0;
        QTest::newRow("facture inconnue") << 5000.0 << "inconnue" << 1000.0 << -1.0;
    }
    void montants()
    {
        QFETCH(double, solde);
        QFETCH(QString, facture);
        QFETCH(double, demande);
        QFETCH(double, enregistre);
        const qint64 id = inserer_client(QStringLiteral("Awa"), solde);
        // A second customer, with a debt of 1,000, owns the invoice used by the row about
        // another's invoice.
        const qint64 autre = inserer_client(QStringLiteral("Moussa"), 1000);
        // Left empty, it means that the payment names no invoice.
        std::optional<qint64> f;
        if (facture == QLatin1String("propre"))
            f = inserer_facture(QStringLiteral("VENTE"), 4000, 1000.0, QStringLiteral("2024-01-01 10:00:00"), id);
        else if (facture == QLatin1String("autre"))
            f = inserer_facture(QStringLiteral("VENTE"), 4000, 0.0, QStringLiteral("2024-01-01 10:00:00"), autre);
        else if (facture == QLatin1String("achat"))
            f = inserer_facture(QStringLiteral("ACHAT"), 4000, 0.0, QStringLiteral("2024-01-01 10:00:00"), id);
        else if (facture == QLatin1String("inconnue"))
            f = 999;
        // The number 999 has no row to read, so it is kept away from paye() here and in the
        // refusal branch.
        const double paye_avant = f && *f != 999 ? paye(*f) : 0.0;

        // Attached after the rows are inserted and just before the payment, so what they record
        // comes from this call.
        QSignalSpy effectues(&global_signals().paiements, &PaiementSignals::paiement_client_effectue);
        QSignalSpy dettes(&global_signals().tiers, &TiersSignals::dette_client_modifiee);
        QSignalSpy historiques(&global_signals().paiements, &PaiementSignals::refresh_historique_paiements);
        const auto pid = c.enregistrer_paiement(id, demande, QStringLiteral("ESPECES"), f);

        // A refusal must leave no trace: no payment row, the debt and the invoice as they were, no
        // signal and no till movement.
        if (enregistre < 0) {
            QVERIFY(!pid);
            QCOMPARE(nb_paiements(), 0);
            QCOMPARE(dette(id), solde);
            if (f && *f != 999)
                QCOMPARE(paye(*f), paye_avant);
            // Sizes cannot be negative, so a sum of 0 means that all three are empty.
            QCOMPARE(effectues.size() + dettes.size() + historiques.size(), 0);
            QVERIFY(test_caisse::mouvements().isEmpty());
            return;
        }
        QVERIFY(pid);
        // The stored amount is the capped and rounded one, not the one asked for.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT montant FROM paiements_clients WHERE id = ?"), {*pid}).toDouble(),
                 enregistre);
        // The debt falls by what was recorded. With 8,000 asked on a debt of 5,000, it ends at 0
        // and not at -3,000.
        QCOMPARE(dette(id), solde - enregistre);
        if (f)
            QCOMPARE(paye(*f), paye_avant + enregistre);
        QCOMPARE(effectues.size(), 1);
        // The second argument carries the payment's details. They must agree with the stored row:
        // same number, same capped amount, and the debt that remains.
        const auto d = qvariant_cast<DonneesPaiementClient>(effectues[0][1]);
        QCOMPARE(d.paiement_id, *pid);
        QCOMPARE(d.montant, enregistre);
        QCOMPARE(*d.nouveau_solde, solde - enregistre);
        QCOMPARE(dettes.size(), 1);
        QCOMPARE(historiques.size(), 1);
        // A cash payment enters the till once, for the recorded amount, under a reference made of
        // "PCL-" and the payment's number. The cancellation builds its own reference from this
        // one.
        QCOMPARE(test_caisse::mouvements(),
                 QStringList{QStringLiteral("ENTREE %1 PCL-%2").arg(enregistre).arg(*pid)});
    }

    void banque_sans_caisse()
    {
        // Money paid by bank does not pass through the drawer: the debt still falls from 5,000 to
        // 3,000, but no movement is written.
        const qint64 id = inserer_client(QStringLiteral("Awa"), 5000);
        QVERIFY(c.enregistrer_paiement(id, 2000, QStringLiteral("BANQUE")));
        QVERIFY(test_caisse::mouvements().isEmpty());
        QCOMPARE(dette(id), 3000.0);
    }

    void echec_caisse_annule_tout()
    {
        const qint64 id = inserer_client(QStringLiteral("Awa"), 5000);
        const qint64 f = inserer_facture(QStringLiteral("VENTE"), 5000, 0.0, QStringLiteral("2024-01-01"), id);
        // The function returns a reference to the switch, so this assignment makes the till writer
        // fail for the payment that follows.
        test_caisse::echouer() = true;
        QSignalSpy effectues(&global_signals().paiements, &PaiementSignals::paiement_client_effectue);
        QVERIFY(!c.enregistrer_paiement(id, 2000, QStringLiteral("ESPECES"), f));
        // The till is written inside the payment's transaction, so its failure takes back the
        // payment row, the debt and the invoice together. A payment kept without its movement
        // would leave the drawer and the books apart.
        QCOMPARE(nb_paiements(), 0);
        QCOMPARE(dette(id), 5000.0);
        QCOMPARE(paye(f), 0.0);
        QVERIFY(test_caisse::mouvements().isEmpty());
        // The announcement waits for the commit, so a payment that was taken back is never
        // announced.
        QCOMPARE(effectues.size(), 0);
    }

    void annulation()
    {
        const qint64 id = inserer_client(QStringLiteral("Awa"), 5000);
        const qint64 f = inserer_facture(QStringLiteral("VENTE"), 5000, 0.0, QStringLiteral("2024-01-01"), id);
        // The debt is now 3,000 and the invoice shows 2,000 paid; the cancellation has to undo
        // both.
        const auto pid = c.enregistrer_paiement(id, 2000, QStringLiteral("ESPECES"), f);
        QVERIFY(pid);
        // Someone lowered the paid amount meanwhile: it stops at 0.
        test_support::executer_sql(QStringLiteral("UPDATE \"Factures\" SET \"Montant_Paye\" = 500"));

        // Attached after the payment, so that its own debt signal is not counted with the
        // cancellation's.
        QSignalSpy annules(&global_signals().paiements, &PaiementSignals::paiement_client_annule);
        QSignalSpy dettes(&global_signals().tiers, &TiersSignals::dette_client_modifiee);
        QVERIFY(c.annuler_paiement(*pid));
        // The full 2,000 returns to the debt, 3,000 + 2,000, even though the invoice had only 500
        // left to give back.
        QCOMPARE(dette(id), 5000.0);
        QCOMPARE(paye(f), 0.0);
        QCOMPARE(nb_paiements(), 0);
        // The entry stays in the till and an exit of the same amount answers it, under the same
        // reference with "-A" added.
        QCOMPARE(test_caisse::mouvements(), (QStringList{QStringLiteral("ENTREE 2000 PCL-%1").arg(*pid),
                                                          QStringLiteral("SORTIE 2000 PCL-%1-A").arg(*pid)}));
        // The payment row is deleted, so this trace is what remains of it: its number, the
        // customer, the amount and the mode, joined here into one text.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT paiement_id || ' ' || client_id || ' ' || montant || ' ' ||"
                                           " mode_paiement FROM annulations_paiements_clients"))
                     .toString(),
                 QStringLiteral("%1 %2 2000.0 ESPECES").arg(*pid).arg(id));
        QCOMPARE(annules.size(), 1);
        QCOMPARE(annules[0][0].toLongLong(), *pid);
        QCOMPARE(dettes.size(), 1);
        // The second argument is the debt after the cancellation.
        QCOMPARE(dettes[0][1].toDouble(), 5000.0);
        // A second cancellation finds nothing.
        QVERIFY(!c.annuler_paiement(*pid));
        // The refused second cancellation announces nothing, so the count stays at 1.
        QCOMPARE(annules.size(), 1);
    }

    // A payment from the customer list names no invoice: it is spread over
    // the unpaid invoices, oldest first, so that their rests still add up to
    // the debt; cancelling it gives every invoice back its own share, and
    // the rests add up to the debt again. Invoices are inserted newest first
    // so that the spread follows their dates, not their ids.
    void dette_globale_puis_annulation_data()
    {
        QTest::addColumn<QList<double>>("restes");     // oldest first
        QTest::addColumn<double>("montant");
        QTest::addColumn<QList<double>>("payes");      // each invoice's share
        // The oldest invoice takes 3,000 and is settled, the next takes the remaining 3,000 of its
        // 5,000, and the last gets nothing. The rests, 2,000 + 2,000, equal the debt of 10,000 -
        // 6,000.
        QTest::newRow("deux factures sur trois") << QList<double>{3000, 5000, 2000} << 6000.0
                                                 << QList<double>{3000, 3000, 0};
        QTest::newRow("toutes, la dette entière") << QList<double>{3000, 5000, 2000} << 10000.0
                                                  << QList<double>{3000, 5000, 2000};
        // The debt is 2,000, so 7,000 of the 9,000 is not recorded and no invoice is paid beyond
        // its total.
        QTest::newRow("au-delà de la dette: plafonné") << QList<double>{1000, 1000} << 9000.0
                                                       << QList<double>{1000, 1000};
        // The amount is rounded before it is spread: 1,499.5 becomes 1,500, then 1,000 and 500. No
        // invoice receives a fraction.
        QTest::newRow("arrondi au franc") << QList<double>{1000, 1000} << 1499.5 << QList<double>{1000, 500};
    }
    void dette_globale_puis_annulation()
    {
        QFETCH(QList<double>, restes);
        QFETCH(double, montant);
        QFETCH(QList<double>, payes);
        // The debt starts as the sum of the rests, which is the equality the payment and its
        // cancellation have to keep.
        double dette_initiale = 0;
        for (double r : restes)
            dette_initiale += r;
        const qint64 id = inserer_client(QStringLiteral("Awa"), dette_initiale);
        QList<qint64> factures;
        // Going down from the last rest while prepending leaves the list oldest first, in the
        // order of the data columns, although the oldest invoice is the last one inserted.
        for (int i = int(restes.size()) - 1; i >= 0; --i)
            factures.prepend(inserer_facture(QStringLiteral("VENTE"), restes[i], 0.0,
                                             QStringLiteral("2024-01-0%1 10:00:00").arg(i + 1), id));
        // Another customer's unpaid invoice takes nothing.
        const qint64 moussa = inserer_client(QStringLiteral("Moussa"), 700);
        // Dated before all the customer's invoices: a spread that forgot to filter on the customer
        // would pay this one first.
        const qint64 autre = inserer_facture(QStringLiteral("VENTE"), 700, 0.0, QStringLiteral("2023-01-01"), moussa);

        const auto pid = c.enregistrer_paiement(id, montant, QStringLiteral("ESPECES"));
        QVERIFY2(pid, qPrintable(c.derniere_erreur()));
        for (int i = 0; i < factures.size(); ++i)
            QCOMPARE(paye(factures[i]), payes[i]);
        QCOMPARE(paye(autre), 0.0);
        // The main rule of the spread: what the invoices still owe and what the customer still
        // owes stay equal.
        QCOMPARE(restes_dus(id), dette(id));
        // Without this, a payment that changed nothing would also satisfy the equality above.
        QVERIFY(dette(id) < dette_initiale);

        QVERIFY(c.annuler_paiement(*pid));
        for (const qint64 f : factures)
            QCOMPARE(paye(f), 0.0);
        QCOMPARE(dette(id), dette_initiale);
        QCOMPARE(restes_dus(id), dette(id));
        // The shares go with the payment. One left behind could be given back a second time.
        QCOMPARE(valeur_sql(QStringLiteral("SELECT COUNT(*) FROM parts_paiements_clients")).toInt(), 0);
    }

    // Two spread payments, the first cancelled after the second: each gives
    // back only what it took, never what the other paid.
    void deux_paiements_annulation_du_premier()
    {
        const qint64 id = inserer_client(QStringLiteral("Awa"), 6000);
        const qint64 a = inserer_facture(QStringLiteral("VENTE"), 3000, 0.0, QStringLiteral("2024-01-01 10:00:00"), id);
        const qint64 b = inserer_facture(QStringLiteral("VENTE"), 3000, 0.0, QStringLiteral("2024-01-02 10:00:00"), id);
        // The first payment goes entirely to the older invoice. The second settles it with 1,000
        // and puts its other 1,000 on the next.
        const auto premier = c.enregistrer_paiement(id, 2000, QStringLiteral("ESPECES"));
        const auto second = c.enregistrer_paiement(id, 2000, QStringLiteral("BANQUE"));
        QVERIFY(premier && second);
        QCOMPARE(paye(a), 3000.0);
        QCOMPARE(paye(b), 1000.0);
        QVERIFY(c.annuler_paiement(*premier));
        // The first took 2 000 from the oldest: given back there.
        QCOMPARE(paye(a), 1000.0);
        // The second payment's share on this invoice is untouched. Taking the money back from the
        // newest invoice first would have emptied it.
        QCOMPARE(paye(b), 1000.0);
        // 6,000 less two payments of 2,000, plus the one given back, is 4,000, which is also the
        // rest of 2,000 on each invoice.
        QCOMPARE(dette(id), 4000.0);
        QCOMPARE(restes_dus(id), dette(id));
    }

    // What the customer paid counts the part each sale took at the counter,
    // as the invoice's "Déjà payé" does, beside the payments on the debt.
    void total_paye_avec_la_vente_data()
    {
        QTest::addColumn<double>("paye_vente");       // paid when the sale was recorded
        QTest::addColumn<bool>("regle_enregistre");   // the sale's own record of it kept
        QTest::addColumn<double>("sur_facture");      // then paid on that invoice
        QTest::addColumn<double>("sur_dette");        // then paid on the debt as a whole
        QTest::addColumn<bool>("annule");             // the later payment cancelled
        QTest::addColumn<double>("attendu");
        QTest::newRow("acompte seul") << 2000.0 << true << 0.0 << 0.0 << false << 2000.0;
        // 2,000 at the counter and 3,000 later. The sale's own record and the invoice's paid
        // amount both hold the 2,000, which must be counted once.
        QTest::newRow("acompte puis paiement de la facture") << 2000.0 << true << 3000.0 << 0.0 << false << 5000.0;
        // No record of the counter payment exists here, so its 2,000 has to be found from the
        // invoice, whose paid amount already includes the later 3,000.
        QTest::newRow("vente d'avant, paiement de la facture") << 2000.0 << false << 3000.0 << 0.0 << false << 5000.0;
        QTest::newRow("vente d'avant, paiement de la dette") << 2000.0 << false << 0.0 << 4000.0 << false << 6000.0;
        QTest::newRow("acompte puis paiement de la dette") << 2000.0 << true << 0.0 << 4000.0 << false << 6000.0;
        // The sale leaves no debt and no payment follows: the total comes from the sale alone.
        QTest::newRow("payée comptant") << 7000.0 << true << 0.0 << 0.0 << false << 7000.0;
        // The cancelled 3,000 leaves the total, while the 2,000 paid at the counter stays.
        QTest::newRow("paiement annulé") << 2000.0 << true << 3000.0 << 0.0 << true << 2000.0;
    }
    void total_paye_avec_la_vente()
    {
        QFETCH(double, paye_vente);
        QFETCH(bool, regle_enregistre);
        QFETCH(double, sur_facture);
        QFETCH(double, sur_dette);
        QFETCH(bool, annule);
        QFETCH(double, attendu);
        // The debt is what the sale of 7,000 left unpaid, so it matches the invoice's rest from
        // the start.
        const qint64 id = inserer_client(QStringLiteral("Awa"), 7000 - paye_vente);
        const qint64 f = inserer_facture(QStringLiteral("VENTE"), 7000, paye_vente, QStringLiteral("2024-01-01 10:00:00"), id);
        if (regle_enregistre)
            test_support::executer_sql(QStringLiteral("INSERT INTO reglements_factures (facture_id, mode_paiement,"
                                                      " montant_paye) VALUES (?, 'CREDIT_PARTIEL', ?)"),
                                       {f, paye_vente});
        // Stays empty in the rows that make no later payment; the cancellation below reads it only
        // in a row that made one.
        std::optional<qint64> paiement;
        if (sur_facture > 0)
            paiement = c.enregistrer_paiement(id, sur_facture, QStringLiteral("ESPECES"), f);
        if (sur_dette > 0)
            paiement = c.enregistrer_paiement(id, sur_dette, QStringLiteral("ESPECES"));
        // A payment must exist exactly when the row asks for one, so a refusal cannot pass for a
        // row without payment.
        QCOMPARE(paiement.has_value(), sur_facture > 0 || sur_dette > 0);
        if (annule)
            QVERIFY(c.annuler_paiement(*paiement));
        QCOMPARE(c.get_total_paye(id), attendu);
        // One invoice took every franc: the customer's total is its "Déjà payé".
        QCOMPARE(c.get_total_paye(id), paye(f));
    }

    void historique_et_total()
    {
        const qint64 id = inserer_client(QStringLiteral("Awa"), 10000);
        // A customer with no payment has a total of 0 and an empty history, not an error.
        QCOMPARE(c.get_total_paye(id), 0.0);
        QVERIFY(c.get_paiements_client(id).isEmpty());
        // This customer has no invoice, only a debt of 10,000: the three payments are accepted all
        // the same and count in the total.
        for (int i = 0; i < 3; ++i)
            QVERIFY(c.enregistrer_paiement(id, 1000, QStringLiteral("MOBILE_MONEY")));
        QCOMPARE(c.get_total_paye(id), 3000.0);
        // The limit shortens the history to 2 of the 3 payments, while the total above still
        // covers all of them.
        const QVariantList l = c.get_paiements_client(id, 2);
        QCOMPARE(l.size(), 2);
        // The history gives texts ready to display: a label in place of the stored mode, and the
        // date as day/month/year.
        const QVariantMap ligne = l[0].toMap();
        QCOMPARE(ligne.value(QStringLiteral("mode_label")).toString(), QStringLiteral("📱 Mobile Money"));
        QCOMPARE(ligne.value(QStringLiteral("date")).toString(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    }
};

QTEST_MAIN(TestPaiementClientController)
#include "tst_paiement_client_controller.moc"
