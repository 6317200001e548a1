#pragma once
// A facade over the notification manager (not the package's facade over the
// alert checker, which bears the same class name in the global namespace).
#include "core/services/notification/notification_manager.h"

namespace notification_service {

NotificationManager& get_notification_manager();

class NotificationService {
public:
    static std::vector<Notification> get_all();
    static int get_count();
    static StatsNotifications get_stats();
    static std::vector<Notification> get_danger();
    static std::vector<Notification> get_warning();
    static void refresh();
};

} // namespace notification_service
