/*
 * Turns the alert checker's expired lots and soon-to-expire lots into notifications that carry one
 * shared action text. Construction and each later refresh run both selections and replace the list
 * that the base class hands out.
 */
#include "core/services/notification/lot_notifier.h"

#include "core/services/notification/alert_checker.h"
#include "core/services/notification/stock_notifier.h"

namespace {

const QString VOIR_LOTS = QStringLiteral("Voir lots");

std::vector<Notification> avec_action(const std::vector<Alerte>& alertes)
{
    std::vector<Notification> out;
    out.reserve(alertes.size());
    for (const Alerte& a : alertes)
        out.push_back(notification_depuis_alerte(a, VOIR_LOTS));
    return out;
}

} // namespace

LotNotifier::LotNotifier()
{
    // During construction the virtual call inside refresh() resolves to this class's
    // get_notifications(), not to an override further down.
    refresh();
}

std::vector<Notification> LotNotifier::_get_lots_perimes() const
{
    return avec_action(alert_checker().get_lots_perimes());
}

std::vector<Notification> LotNotifier::_get_lots_expiration(int jours_alerte) const
{
    return avec_action(alert_checker().get_lots_expiration(jours_alerte));
}

std::vector<Notification> LotNotifier::get_notifications() const
{
    std::vector<Notification> out = _get_lots_perimes();
    std::vector<Notification> bientot = _get_lots_expiration();
    // Expired lots go first, and the manager's stable ordering keeps them first within a severity.
    out.insert(out.end(), std::make_move_iterator(bientot.begin()), std::make_move_iterator(bientot.end()));
    return out;
}
