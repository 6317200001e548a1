/*
 * Reads the alerts from the shared checker and counts them by severity, keeping nothing between
 * calls.
 */
#include "core/services/notification/notification.h"

std::vector<Alerte> NotificationService::get_all()
{
    return alert_checker().get_all_alerts();
}

int NotificationService::get_count()
{
    // Builds the whole list to count it; a caller already holding the list gets the same number
    // from stats_de().total.
    return static_cast<int>(get_all().size());
}

StatsAlertes NotificationService::get_stats()
{
    return stats_de(get_all());
}

StatsAlertes NotificationService::stats_de(const std::vector<Alerte>& alertes)
{
    StatsAlertes st;
    for (const Alerte& a : alertes) {
        ++st.total;
        // Alerts of severity danger, danger and success give total 3 and danger 2.
        if (a.severite == QLatin1String("danger"))
            ++st.danger;
        else if (a.severite == QLatin1String("warning"))
            ++st.warning;
        else if (a.severite == QLatin1String("info"))
            ++st.info;
    }
    return st;
}

void NotificationService::refresh()
{
    alert_checker().check_alerts();
}
