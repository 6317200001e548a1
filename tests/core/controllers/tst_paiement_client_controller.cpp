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

double dette(qint64 id)
{
    return valeur_sql(QStringLiteral("SELECT solde_dette FROM \"Clients\" WHERE \"ID_Client\" = ?"), {id}).toDouble();
}

double paye(qint64 id)
{
    return valeur_sql(QStringLiteral("SELECT \"Montant_Paye\" FROM \"Factures\" WHERE \"ID_Facture\" = ?"), {id})
        .toDouble();
}

qint64 nb_paiements()
{
    return valeur_sql(QStringLiteral("SELECT COUNT(*) FROM paiements_clients")).toLongLong();
}

} // namespace

class TestPaiementClientController : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    ProcessSignals m_signals;
    PaiementClientController c;

private slots:
    void init()
    {
        test_support::vider_tables({"Factures", "paiements_clients", "annulations_paiements_clients", "Clients"});
        test_caisse::installer();
    }
    void cleanupTestCase() { caisse::installer_ecrivain({}); }

    // facture: "" none, "propre" the customer's sale, "autre" another
    // customer's sale, "achat" a purchase, "inconnue" an unknown id.
    void montants_data()
    {
        QTest::addColumn<double>("solde");
        QTest::addColumn<QString>("facture");
        QTest::addColumn<double>("demande");
        QTest::addColumn<double>("enregistre");    // -1: nothing recorded
        QTest::newRow("au-dessus de la dette") << 5000.0 << "" << 8000.0 << 5000.0;
        QTest::newRow("au-dessus du reste") << 5000.0 << "propre" << 4500.0 << 3000.0;
        QTest::newRow("sous le reste") << 5000.0 << "propre" << 1200.0 << 1200.0;
        QTest::newRow("francs entiers") << 5000.0 << "" << 1200.6 << 1201.0;
        QTest::newRow("dette arrondie") << 4999.6 << "" << 6000.0 << 5000.0;
        QTest::newRow("dette 0") << 0.0 << "" << 1000.0 << -1.0;
        QTest::newRow("-5") << 5000.0 << "" << -5.0 << -1.0;
        QTest::newRow("0.4") << 5000.0 << "" << 0.4 << -1.0;
        QTest::newRow("facture d'un autre") << 5000.0 << "autre" << 1000.0 << -1.0;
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
        const qint64 autre = inserer_client(QStringLiteral("Moussa"), 1000);
        std::optional<qint64> f;
        if (facture == QLatin1String("propre"))
            f = inserer_facture(QStringLiteral("VENTE"), 4000, 1000.0, QStringLiteral("2024-01-01 10:00:00"), id);
        else if (facture == QLatin1String("autre"))
            f = inserer_facture(QStringLiteral("VENTE"), 4000, 0.0, QStringLiteral("2024-01-01 10:00:00"), autre);
        else if (facture == QLatin1String("achat"))
            f = inserer_facture(QStringLiteral("ACHAT"), 4000, 0.0, QStringLiteral("2024-01-01 10:00:00"), id);
        else if (facture == QLatin1String("inconnue"))
            f = 999;
        const double paye_avant = f && *f != 999 ? paye(*f) : 0.0;

        QSignalSpy effectues(&global_signals().paiements, &PaiementSignals::paiement_client_effectue);
        QSignalSpy dettes(&global_signals().tiers, &TiersSignals::dette_client_modifiee);
        QSignalSpy historiques(&global_signals().paiements, &PaiementSignals::refresh_historique_paiements);
        const auto pid = c.enregistrer_paiement(id, demande, QStringLiteral("ESPECES"), f);

        if (enregistre < 0) {
            QVERIFY(!pid);
            QCOMPARE(nb_paiements(), 0);
            QCOMPARE(dette(id), solde);
            if (f && *f != 999)
                QCOMPARE(paye(*f), paye_avant);
            QCOMPARE(effectues.size() + dettes.size() + historiques.size(), 0);
            QVERIFY(test_caisse::mouvements().isEmpty());
            return;
        }
        QVERIFY(pid);
        QCOMPARE(valeur_sql(QStringLiteral("SELECT montant FROM paiements_clients WHERE id = ?"), {*pid}).toDouble(),
                 enregistre);
        QCOMPARE(dette(id), solde - enregistre);
        if (f)
            QCOMPARE(paye(*f), paye_avant + enregistre);
        QCOMPARE(effectues.size(), 1);
        const auto d = qvariant_cast<DonneesPaiementClient>(effectues[0][1]);
        QCOMPARE(d.paiement_id, *pid);
        QCOMPARE(d.montant, enregistre);
        QCOMPARE(*d.nouveau_solde, solde - enregistre);
        QCOMPARE(dettes.size(), 1);
        QCOMPARE(historiques.size(), 1);
        QCOMPARE(test_caisse::mouvements(),
                 QStringList{QStringLiteral("ENTREE %1 PCL-%2").arg(enregistre).arg(*pid)});
    }

    void banque_sans_caisse()
    {
        const qint64 id = inserer_client(QStringLiteral("Awa"), 5000);
        QVERIFY(c.enregistrer_paiement(id, 2000, QStringLiteral("BANQUE")));
        QVERIFY(test_caisse::mouvements().isEmpty());
        QCOMPARE(dette(id), 3000.0);
    }

    void echec_caisse_annule_tout()
    {
        const qint64 id = inserer_client(QStringLiteral("Awa"), 5000);
        const qint64 f = inserer_facture(QStringLiteral("VENTE"), 5000, 0.0, QStringLiteral("2024-01-01"), id);
        test_caisse::echouer() = true;
        QSignalSpy effectues(&global_signals().paiements, &PaiementSignals::paiement_client_effectue);
        QVERIFY(!c.enregistrer_paiement(id, 2000, QStringLiteral("ESPECES"), f));
        QCOMPARE(nb_paiements(), 0);
        QCOMPARE(dette(id), 5000.0);
        QCOMPARE(paye(f), 0.0);
        QVERIFY(test_caisse::mouvements().isEmpty());
        QCOMPARE(effectues.size(), 0);
    }

    void annulation()
    {
        const qint64 id = inserer_client(QStringLiteral("Awa"), 5000);
        const qint64 f = inserer_facture(QStringLiteral("VENTE"), 5000, 0.0, QStringLiteral("2024-01-01"), id);
        const auto pid = c.enregistrer_paiement(id, 2000, QStringLiteral("ESPECES"), f);
        QVERIFY(pid);
        // Someone lowered the paid amount meanwhile: it stops at 0.
        test_support::executer_sql(QStringLiteral("UPDATE \"Factures\" SET \"Montant_Paye\" = 500"));

        QSignalSpy annules(&global_signals().paiements, &PaiementSignals::paiement_client_annule);
        QSignalSpy dettes(&global_signals().tiers, &TiersSignals::dette_client_modifiee);
        QVERIFY(c.annuler_paiement(*pid));
        QCOMPARE(dette(id), 5000.0);
        QCOMPARE(paye(f), 0.0);
        QCOMPARE(nb_paiements(), 0);
        QCOMPARE(test_caisse::mouvements(), (QStringList{QStringLiteral("ENTREE 2000 PCL-%1").arg(*pid),
                                                          QStringLiteral("SORTIE 2000 PCL-%1-A").arg(*pid)}));
        QCOMPARE(valeur_sql(QStringLiteral("SELECT paiement_id || ' ' || client_id || ' ' || montant || ' ' ||"
                                           " mode_paiement FROM annulations_paiements_clients"))
                     .toString(),
                 QStringLiteral("%1 %2 2000.0 ESPECES").arg(*pid).arg(id));
        QCOMPARE(annules.size(), 1);
        QCOMPARE(annules[0][0].toLongLong(), *pid);
        QCOMPARE(dettes.size(), 1);
        QCOMPARE(dettes[0][1].toDouble(), 5000.0);
        // A second cancellation finds nothing.
        QVERIFY(!c.annuler_paiement(*pid));
        QCOMPARE(annules.size(), 1);
    }

    void historique_et_total()
    {
        const qint64 id = inserer_client(QStringLiteral("Awa"), 10000);
        QCOMPARE(c.get_total_paye(id), 0.0);
        QVERIFY(c.get_paiements_client(id).isEmpty());
        for (int i = 0; i < 3; ++i)
            QVERIFY(c.enregistrer_paiement(id, 1000, QStringLiteral("MOBILE_MONEY")));
        QCOMPARE(c.get_total_paye(id), 3000.0);
        const QVariantList l = c.get_paiements_client(id, 2);
        QCOMPARE(l.size(), 2);
        const QVariantMap ligne = l[0].toMap();
        QCOMPARE(ligne.value(QStringLiteral("mode_label")).toString(), QStringLiteral("📱 Mobile Money"));
        QCOMPARE(ligne.value(QStringLiteral("date")).toString(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    }
};

QTEST_MAIN(TestPaiementClientController)
#include "tst_paiement_client_controller.moc"
