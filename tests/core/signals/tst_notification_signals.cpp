// Alerts cross from the alert checker's thread to receivers on the GUI thread.
#include "core/signals/global_signals.h"

#include <QTest>
#include <QThread>

#include <memory>

class TestNotificationSignals : public QObject {
    Q_OBJECT

private slots:
    void alerts_reach_the_gui_thread_intact();
};

void TestNotificationSignals::alerts_reach_the_gui_thread_intact()
{
    // Built on the main thread and declared first, so it outlives the checker thread, which
    // reaches it through notification_signals().
    ProcessSignals process;
    // Deliveries by name (string connections, invokeMethod) need the name known
    // before the first alert is ever queued.
    QVERIFY(QMetaType::fromName("Alerte").isValid());

    // The lot is 9 and its product 4. The two differ so that the key expected below,
    // "lot_expiration_9", shows which one is used.
    const Alerte lot{Alerte::LOT_EXPIRATION, Alerte::WARNING,
                     QStringLiteral("⏰ Expire bientôt : Lait caillé - Lot L-12 (J-3)"),
                     AlerteLot{9, 4, QStringLiteral("Lait caillé"), QStringLiteral("L-12"), 6.5, 3}};
    const Alerte rupture{Alerte::RUPTURE, Alerte::DANGER, QStringLiteral("⚠️ RUPTURE : Riz 25 kg"),
                         AlerteProduit{4, QStringLiteral("Riz 25 kg"), 0.0, QStringLiteral("sac"), 5.0}};
    // A lot without a known product or remaining days: both optionals must arrive still empty, not
    // as 0.
    const Alerte orphelin{Alerte::LOT_PERIME, Alerte::DANGER, QStringLiteral("💀 LOT PÉRIMÉ : Produit - Lot X"),
                          AlerteLot{10, std::nullopt, QStringLiteral("Inconnu"), QStringLiteral("X"), 1.0, std::nullopt}};

    // The main window connects this way: default connection, receiver context.
    QObject fenetre;
    // These lists need no mutex, because the lambdas that fill them run on the GUI thread alone.
    QList<Alerte> alertes;
    QStringList evenements;
    QList<QThread*> threads;
    // With `fenetre` as context, Qt compares its thread with the emitting one at each emission.
    // They differ here, so the call is queued with a copy of the alert. Without a context the
    // lambda would run on the checker's thread.
    connect(&notification_signals(), &NotificationSignals::nouvelle_alerte, &fenetre,
            [&](const Alerte& a) {
                alertes << a;
                evenements << QStringLiteral("alerte:") + a.cle();
                threads << QThread::currentThread();
            });
    connect(&notification_signals(), &NotificationSignals::show_popup, &fenetre,
            [&](const QString& message, const QString& severite) {
                evenements << QStringLiteral("popup:") + severite + QLatin1Char(':') + message;
                threads << QThread::currentThread();
            });
    connect(&notification_signals(), &NotificationSignals::alerte_resolue, &fenetre,
            [&](const QString& type) { evenements << QStringLiteral("resolue:") + type; });
    connect(&notification_signals(), &NotificationSignals::refresh_notifications, &fenetre,
            [&] { evenements << QStringLiteral("refresh"); });

    std::unique_ptr<QThread> verificateur(QThread::create([&] {
        NotificationSignals& s = notification_signals();
        for (const Alerte& a : {lot, rupture, orphelin}) {
            s.nouvelle_alerte(a);
            s.show_popup(a.message, a.severite);
        }
        s.alerte_resolue(QStringLiteral("stock_bas"));
        s.refresh_notifications();
    }));
    verificateur->start();
    // wait() blocks this thread without running its event loop, so the queued calls stay pending
    // and the next check can find the list empty.
    QVERIFY(verificateur->wait(5000));

    // Nothing ran on the checker's thread: it all waits for the GUI loop.
    QVERIFY(evenements.isEmpty());

    // Runs the event loop until the count is reached: three alerts, three pop-ups, one resolution
    // and one refresh make 8. Calls queued for one receiver arrive in the order they were posted,
    // so the exact sequence can be compared.
    QTRY_COMPARE(evenements.size(), 8);
    QCOMPARE(evenements, (QStringList{
        QStringLiteral("alerte:lot_expiration_9"),
        QStringLiteral("popup:warning:⏰ Expire bientôt : Lait caillé - Lot L-12 (J-3)"),
        QStringLiteral("alerte:rupture_4"),
        QStringLiteral("popup:danger:⚠️ RUPTURE : Riz 25 kg"),
        QStringLiteral("alerte:lot_perime_10"),
        QStringLiteral("popup:danger:💀 LOT PÉRIMÉ : Produit - Lot X"),
        QStringLiteral("resolue:stock_bas"),
        QStringLiteral("refresh")}));
    // Six entries, as only the alert and pop-up handlers record their thread.
    for (QThread* t : threads)
        QCOMPARE(t, QThread::currentThread());

    QCOMPARE(alertes, (QList<Alerte>{lot, rupture, orphelin}));
    const auto& donnees_lot = std::get<AlerteLot>(alertes[0].data);
    QCOMPARE(donnees_lot.produit_id, std::optional<qint64>(4));
    QCOMPARE(donnees_lot.quantite, 6.5);
    QCOMPARE(donnees_lot.jours_restants, std::optional<int>(3));
    QCOMPARE(std::get<AlerteProduit>(alertes[1].data).stock_min, 5.0);
    QVERIFY(!std::get<AlerteLot>(alertes[2].data).produit_id.has_value());
}

QTEST_GUILESS_MAIN(TestNotificationSignals)
#include "tst_notification_signals.moc"
