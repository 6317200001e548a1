#pragma once
// Gathers the notifications of every notifier (stock, then lots, then those
// added) into one list ordered by severity, with counts, filters and
// statistics. It works on what each notifier stored at its last refresh;
// only refresh_all() reads the database again.
#include "core/services/notification/base.h"

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

// Counts by severity over one list of notifications; par_type in the order
// the types are first met ("autre" for a notification without type).
struct StatsNotifications {
    int total = 0;
    int danger = 0;
    int warning = 0;
    int info = 0;
    QList<QPair<QString, int>> par_type;

    bool operator==(const StatsNotifications&) const = default;
};

class NotificationManager {
public:
    // Builds a StockNotifier and a LotNotifier (each reads the database once).
    NotificationManager();
    NotificationManager(const NotificationManager&) = delete;
    NotificationManager& operator=(const NotificationManager&) = delete;

    // Every notifier's stored notifications, danger first, then warning,
    // info (also those without a severity), success and anything else; a
    // stable order within a rank (the notifiers' order, then their own). A
    // notifier that fails is logged and contributes nothing.
    std::vector<Notification> get_all_notifications() const;
    int get_count() const;
    std::vector<Notification> get_by_severite(const QString& severite) const;
    std::vector<Notification> get_by_type(const QString& type_notif) const;
    StatsNotifications get_stats() const;
    void refresh_all();
    void add_notifier(std::unique_ptr<NotificationServiceBase> notifier);

    const std::vector<std::unique_ptr<NotificationServiceBase>>& notifiers() const { return m_notifiers; }

    // Rank of a severity in the order above (0 for "danger").
    static int rang_severite(const QString& severite);

private:
    std::vector<std::unique_ptr<NotificationServiceBase>> m_notifiers;
};

// The shared manager, built on first use (after the database is set up).
NotificationManager& get_notification_manager();
std::vector<Notification> get_notifications();
int get_notification_count();
