/*
 * Forwards each call to the shared notification manager and holds no state. The reads return what
 * the notifiers last stored, so fresh figures need refresh() first.
 */
#include "core/services/notification/notification_service.h"

namespace notification_service {

NotificationManager& get_notification_manager()
{
    // The leading :: picks the global function; without it the name would resolve to this function
    // and recurse without end.
    return ::get_notification_manager();
}

std::vector<Notification> NotificationService::get_all()
{
    return get_notification_manager().get_all_notifications();
}

int NotificationService::get_count()
{
    return get_notification_manager().get_count();
}

StatsNotifications NotificationService::get_stats()
{
    return get_notification_manager().get_stats();
}

std::vector<Notification> NotificationService::get_danger()
{
    return get_notification_manager().get_by_severite(QStringLiteral("danger"));
}

std::vector<Notification> NotificationService::get_warning()
{
    return get_notification_manager().get_by_severite(QStringLiteral("warning"));
}

void NotificationService::refresh()
{
    get_notification_manager().refresh_all();
}

} // namespace notification_service
