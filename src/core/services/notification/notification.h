#pragma once
// The notification services as one include: the alert checker and the alert
// record it produces, the notifier family with its manager, and the facade
// the notification centre reads the current alerts through.
#include "core/services/notification/alert_checker.h"
#include "core/services/notification/base.h"
#include "core/services/notification/lot_notifier.h"
#include "core/services/notification/notification_manager.h"
#include "core/services/notification/stock_notifier.h"
#include "core/signals/payloads.h"

#include <vector>

// Counts by severity over one list of current alerts; an alert of any other
// severity counts in `total` only.
struct StatsAlertes {
    int total = 0;
    int danger = 0;
    int warning = 0;
    int info = 0;

    bool operator==(const StatsAlertes&) const = default;
};

// The current alerts of the shared checker, computed afresh at every call.
class NotificationService {
public:
    static std::vector<Alerte> get_all();
    static int get_count();
    static StatsAlertes get_stats();
    // The counts of a list already read: badges and cards drawn from one read
    // agree, and the centre reads the alerts once.
    static StatsAlertes stats_de(const std::vector<Alerte>& alertes);
    // One check now, on the calling thread, with the checker's announcements;
    // never at the same time as a pass of the checker's loop.
    static void refresh();
};
