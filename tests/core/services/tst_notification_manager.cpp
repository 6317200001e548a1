// The notifier family over a shop with one alert of each kind: what each
// notifier reports with its action, the manager's severity order, filters
// and statistics over both notifiers and any added one, a failing notifier,
// the stored lists against the database, and the alert facade's counts and
// on-demand check.
#include "core/db/base.h"
#include "core/db/session.h"
#include "core/services/notification/notification.h"
#include "core/services/notification/notification_service.h"
#include "core/signals/global_signals.h"
#include "support/fixtures_factures.h"
#include "support/journal_capture.h"
#include "support/test_support.h"

#include <QSignalSpy>
#include <QtTest>

#include <stdexcept>

namespace {

// Inserts a stock-managed product sold by the kg and returns its id. With the default minimum of
// 5, a stock of 100 raises no alert, while 0 counts as out of stock.
qint64 produit(const QString& nom, double stock, double stock_min = 5.0)
{
    return test_support::inserer_sql(QStringLiteral("INSERT INTO produit (nom, prix_unitaire, unite_base, quantite_base, "
                                                    "stock_min, gestion_stock) VALUES (?, 100, 'kg', ?, ?, 1)"),
                                     {nom, stock, stock_min});
}

// Adds a lot of 4 units that expires the given number of days from today, negative for a past
// date. Counting from today keeps the expected alerts the same whatever day the test runs.
void lot(qint64 produit_id, const QString& numero, int jours)
{
    test_support::executer_sql(QStringLiteral("INSERT INTO lot (produit_id, numero, quantite, date_peremption) "
                                              "VALUES (?, ?, 4, ?)"),
                               {produit_id, numero, date_to_db(QDate::currentDate().addDays(jours))});
}

// A notifier whose list is given, or that fails when asked for it.
class NotifierFixe : public NotificationServiceBase {
public:
    // The list is moved in before the body runs, so refresh() can already read it through
    // get_notifications(). Without that call the stored list would stay empty and the entries
    // would be missing from the manager's counts.
    explicit NotifierFixe(std::vector<Notification> liste, bool panne = false) : m_liste(std::move(liste)), m_panne(panne)
    {
        refresh();
    }
    std::vector<Notification> get_notifications() const override { return m_liste; }
    int get_count() const override { return static_cast<int>(m_notifications.size()); }
    QString nom() const override { return m_panne ? QStringLiteral("NotifierEnPanne") : QStringLiteral("NotifierFixe"); }
    // Only this read fails. The refresh() in the constructor still works, so the notifier can be
    // added normally and the error comes up when the manager collects the lists.
    std::vector<Notification> get_all() const override
    {
        if (m_panne)
            throw std::runtime_error("liste indisponible");
        return m_notifications;
    }

private:
    std::vector<Notification> m_liste;
    bool m_panne;
};

Notification notif(const QString& type, const QString& severite, const QString& message)
{
    return Notification(type, severite, message);
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the content.
QStringList messages(const std::vector<Notification>& liste)
{
    QStringList out;
    for (const auto& n : liste)
        out << n.message;
    return out;
}

} // namespace

class TestNotificationManager : public QObject {
    Q_OBJECT

    test_support::TempShopDatabase m_db;
    ProcessSignals m_signals;

private slots:
    // Runs before each test and leaves exactly four alerts: Sucre at 0 and the expired lot L-1 as
    // danger, Riz at 3 for a minimum of 10 and lot L-2, due in 5 days, as warning. Lait itself has
    // plenty of stock.
    void init()
    {
        test_support::vider_tables({"lot", "produit"});
        const qint64 lait = produit(QStringLiteral("Lait"), 100);
        produit(QStringLiteral("Riz"), 3, 10);
        produit(QStringLiteral("Sucre"), 0);
        lot(lait, QStringLiteral("L-1"), -2);
        lot(lait, QStringLiteral("L-2"), 5);
    }

    void notifiers_et_ordre_des_severites()
    {
        NotificationManager manager;
        QCOMPARE(manager.notifiers().size(), size_t(2));
        const auto toutes = manager.get_all_notifications();
        QCOMPARE(messages(toutes), QStringList({"⚠️ RUPTURE : \u2068Sucre\u2069", "💀 LOT PÉRIMÉ : \u2068Lait\u2069 - Lot \u2068L-1\u2069",
                                                "📦 Stock bas : \u2068Riz\u2069 (3/10 \u2068kg\u2069)", "⏰ Expire bientôt : \u2068Lait\u2069 - Lot \u2068L-2\u2069 (J-5)"}));
        QCOMPARE(toutes.at(0).action, std::optional<QString>(QStringLiteral("Voir stock")));
        QCOMPARE(toutes.at(1).action, std::optional<QString>(QStringLiteral("Voir lots")));
        // std::get throws if the entry carries another kind of data, so this also checks that a
        // lot alert holds an AlerteLot. The 5 matches both the J-5 of the message and the date set
        // in init().
        QCOMPARE(std::get<AlerteLot>(toutes.at(3).data).jours_restants, std::optional<int>(5));
        QCOMPARE(manager.get_count(), 4);

        // Added entries of every rank, after the notifiers' own of equal rank.
        std::vector<Notification> liste = {notif("a", "info", "info"),       notif("b", "danger", "danger"),
                                           notif("c", QString(), "sans"),    notif("d", "success", "succès"),
                                           notif(QString(), "critique", "autre"), notif("e", "warning", "warning")};
        manager.add_notifier(std::make_unique<NotifierFixe>(liste));
        // The added entries are merged by rank, not appended as a block. An empty severity sorts
        // after info and before success, and an unknown one such as "critique" goes last.
        QCOMPARE(messages(manager.get_all_notifications()),
                 QStringList({"⚠️ RUPTURE : \u2068Sucre\u2069", "💀 LOT PÉRIMÉ : \u2068Lait\u2069 - Lot \u2068L-1\u2069", "danger",
                              "📦 Stock bas : \u2068Riz\u2069 (3/10 \u2068kg\u2069)", "⏰ Expire bientôt : \u2068Lait\u2069 - Lot \u2068L-2\u2069 (J-5)", "warning",
                              "info", "sans", "succès", "autre"}));
        QCOMPARE(manager.get_count(), 10);

        QCOMPARE(messages(manager.get_by_severite(QStringLiteral("danger"))),
                 QStringList({"⚠️ RUPTURE : \u2068Sucre\u2069", "💀 LOT PÉRIMÉ : \u2068Lait\u2069 - Lot \u2068L-1\u2069", "danger"}));
        QCOMPARE(messages(manager.get_by_type(QStringLiteral("lot_expiration"))),
                 QStringList({"⏰ Expire bientôt : \u2068Lait\u2069 - Lot \u2068L-2\u2069 (J-5)"}));
        QVERIFY(manager.get_by_type(QStringLiteral("inconnu")).empty());

        const StatsNotifications st = manager.get_stats();
        // The total covers all 10 entries, but the three severity counters add up to 7: the
        // entries with an empty, "success" or "critique" severity appear in the total alone.
        QCOMPARE(st.total, 10);
        QCOMPARE(st.danger, 3);
        QCOMPARE(st.warning, 3);
        QCOMPARE(st.info, 1);
        // Types are listed in the order they first appear in the sorted list, not alphabetically.
        // The entry whose type is empty is counted under "autre".
        QCOMPARE(st.par_type, (QList<QPair<QString, int>>{{"rupture", 1}, {"lot_perime", 1}, {"b", 1}, {"stock_bas", 1},
                                                          {"lot_expiration", 1}, {"e", 1}, {"a", 1}, {"c", 1},
                                                          {"d", 1}, {"autre", 1}}));
    }

    void notifier_en_panne()
    {
        NotificationManager manager;
        manager.add_notifier(std::make_unique<NotifierFixe>(std::vector<Notification>{}, true));
        QStringList lignes;
        std::vector<Notification> toutes;
        {
            // The capture lives just long enough to cover the call, and its lines are copied out
            // before it goes away.
            test_support::JournalCapture capture(QStringLiteral("core.services.notification.notification_manager"));
            toutes = manager.get_all_notifications();
            lignes = capture.lignes();
        }
        // The four alerts of the built-in notifiers survive: a notifier that throws is logged by
        // its nom() and skipped, without spoiling the rest.
        QCOMPARE(toutes.size(), size_t(4));
        QCOMPARE(lignes.size(), 1);
        QCOMPARE(lignes.first().trimmed(), QStringLiteral("error|Erreur notifier NotifierEnPanne: liste indisponible"));
    }

    // The manager reads what the notifiers stored; refresh_all reads again.
    void listes_gardees_jusqu_au_rafraichissement()
    {
        NotificationManager manager;
        // Inserted after the manager was built, so the stored count stays at 4. Asking the stock
        // notifier directly reads the database and finds three: Riz, Sucre and Huile.
        produit(QStringLiteral("Huile"), 0);
        QCOMPARE(manager.get_count(), 4);
        QCOMPARE(manager.notifiers().front()->get_notifications().size(), size_t(3));
        manager.refresh_all();
        QCOMPARE(manager.get_count(), 5);
        QCOMPARE(notification_service::NotificationService::get_danger().size(),
                 get_notification_manager().get_by_severite(QStringLiteral("danger")).size());
    }

    void tables_absentes()
    {
        // Renaming the table makes each read of the lots fail while keeping the rows, so it can be
        // put back afterwards.
        test_support::executer_sql(QStringLiteral("ALTER TABLE lot RENAME TO lot_ailleurs"));
        // Declared outside the block because the manager must be built under the capture and still
        // be there once the table is back.
        std::unique_ptr<NotificationManager> manager;
        {
            test_support::JournalCapture capture(QStringLiteral("core.services.notification.alert_checker"));
            manager = std::make_unique<NotificationManager>();
            QCOMPARE(capture.lignes().size(), 2);   // expired and soon-expiring lots
        }
        test_support::executer_sql(QStringLiteral("ALTER TABLE lot_ailleurs RENAME TO lot"));
        // Still 2, Riz and Sucre, although the lots can be read again: the count comes from the
        // lists stored at construction.
        QCOMPARE(manager->get_count(), 2);         // the stock still reports
    }

    void facade_des_alertes()
    {
        const StatsAlertes st = NotificationService::get_stats();
        QCOMPARE(st, (StatsAlertes{4, 2, 2, 0}));
        QCOMPARE(NotificationService::get_count(), 4);
        QCOMPARE(NotificationService::get_all().front().message, QStringLiteral("⚠️ RUPTURE : \u2068Sucre\u2069"));

        // An on-demand check announces on the calling thread, at once; a
        // second one right after has nothing to say.
        QSignalSpy nouvelles(&notification_signals(), &NotificationSignals::nouvelle_alerte);
        QSignalSpy rafraichir(&notification_signals(), &NotificationSignals::refresh_notifications);
        // The spies are checked straight after this call, with no event loop running, so the
        // signals have to be emitted before it returns: one per new alert, then a single request
        // to refresh.
        NotificationService::refresh();
        QCOMPARE(nouvelles.size(), 4);
        QCOMPARE(rafraichir.size(), 1);
        NotificationService::refresh();
        // Spies accumulate, so an unchanged 4 and 1 mean that the second check emitted nothing:
        // alerts already announced are not repeated.
        QCOMPARE(nouvelles.size(), 4);
        QCOMPARE(rafraichir.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestNotificationManager)
#include "tst_notification_manager.moc"
