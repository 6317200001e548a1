/*
 * Turns the checker's out-of-stock and low-stock alerts into notifications, stored at construction
 * and at each refresh. It also holds the conversion from alert to notification that the lot
 * notifier uses.
 */
#include "core/services/notification/stock_notifier.h"

#include "core/services/notification/alert_checker.h"

namespace {

const QString VOIR_STOCK = QStringLiteral("Voir stock");

std::vector<Notification> avec_action(const std::vector<Alerte>& alertes, const QString& action)
{
    std::vector<Notification> out;
    out.reserve(alertes.size());
    for (const Alerte& a : alertes)
        out.push_back(notification_depuis_alerte(a, action));
    return out;
}

} // namespace

Notification notification_depuis_alerte(const Alerte& alerte, const QString& action)
{
    Notification n(alerte.type, alerte.severite, alerte.message, action);
    // The visitor assigns whichever alternative the alert holds, so the figures keep their type.
    // An alternative that Notification::data cannot take would fail to compile here.
    std::visit([&n](const auto& d) { n.data = d; }, alerte.data);
    return n;
}

StockNotifier::StockNotifier()
{
    refresh();
}

std::vector<Notification> StockNotifier::_get_ruptures() const
{
    return avec_action(alert_checker().get_ruptures(), VOIR_STOCK);
}

std::vector<Notification> StockNotifier::_get_stock_bas() const
{
    return avec_action(alert_checker().get_stock_bas(), VOIR_STOCK);
}

std::vector<Notification> StockNotifier::get_notifications() const
{
    std::vector<Notification> out = _get_ruptures();
    std::vector<Notification> bas = _get_stock_bas();
    // Products out of stock come before those that are merely low.
    out.insert(out.end(), std::make_move_iterator(bas.begin()), std::make_move_iterator(bas.end()));
    return out;
}
