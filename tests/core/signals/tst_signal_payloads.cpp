// The small rules the payloads carry themselves: the invoice number of a
// payment and the identity of an alert from one check to the next.
#include "core/signals/payloads.h"

#include <QTest>

class TestSignalPayloads : public QObject {
    Q_OBJECT

private slots:
    void invoice_number_data();
    void invoice_number();
    void alert_key_data();
    void alert_key();
};

void TestSignalPayloads::invoice_number_data()
{
    QTest::addColumn<qint64>("facture_id");
    QTest::addColumn<QString>("numero");
    QTest::newRow("padded") << qint64(7) << QStringLiteral("FAC-0007");
    QTest::newRow("four digits") << qint64(1234) << QStringLiteral("FAC-1234");
    QTest::newRow("longer kept whole") << qint64(12345) << QStringLiteral("FAC-12345");
}

void TestSignalPayloads::invoice_number()
{
    QFETCH(qint64, facture_id);
    QFETCH(QString, numero);
    QCOMPARE(DonneesPaiementClient::numero_facture(facture_id), numero);
}

void TestSignalPayloads::alert_key_data()
{
    QTest::addColumn<Alerte>("alerte");
    QTest::addColumn<QString>("cle");

    const AlerteProduit riz{5, QStringLiteral("Riz"), 0.0, QStringLiteral("sac"), 3.0};
    const AlerteLot lait{3, 8, QStringLiteral("Lait"), QStringLiteral("L-1"), 2.0, 4};
    QTest::newRow("out of stock") << Alerte{Alerte::RUPTURE, Alerte::DANGER, QString(), riz} << QStringLiteral("rupture_5");
    // Same product, other kind: another alert.
    QTest::newRow("low stock") << Alerte{Alerte::STOCK_BAS, Alerte::WARNING, QString(), riz} << QStringLiteral("stock_bas_5");
    // Lot alerts are keyed by the lot, not by its product.
    QTest::newRow("expiring lot") << Alerte{Alerte::LOT_EXPIRATION, Alerte::WARNING, QString(), lait} << QStringLiteral("lot_expiration_3");
    QTest::newRow("no figures") << Alerte{Alerte::LOT_PERIME, Alerte::DANGER, QString(), AlerteLot{}} << QStringLiteral("lot_perime_0");
}

void TestSignalPayloads::alert_key()
{
    QFETCH(Alerte, alerte);
    QFETCH(QString, cle);
    QCOMPARE(alerte.cle(), cle);
}

QTEST_GUILESS_MAIN(TestSignalPayloads)
#include "tst_signal_payloads.moc"
