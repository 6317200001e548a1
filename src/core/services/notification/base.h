#pragma once
// The notifier family: one notification record and the base of every
// notifier. A notifier computes its notifications in get_notifications();
// refresh() stores them and get_all() hands out the stored list, which only
// the next refresh() replaces (a list handed out earlier never changes).
#include "core/signals/payloads.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <variant>
#include <vector>

// One notification: its kind, severity ("danger", "warning", "info",
// "success"; null when none was given), text, the action offered with it and
// the figures behind it (none for a notification built by hand).
struct Notification {
    QString type;
    QString severite;
    QString message;
    std::optional<QString> action;
    std::variant<std::monostate, AlerteProduit, AlerteLot> data;

    Notification() = default;
    Notification(const QString& type_notif, const QString& severite_notif, const QString& message_notif,
                 std::optional<QString> action_notif = std::nullopt);

    // The generic form: "type", "severite", "message", "action" (null when
    // none) and "data" (the figures as a map, empty when none).
    QVariantMap to_dict() const;

    bool operator==(const Notification&) const = default;
};

class NotificationServiceBase {
public:
    virtual ~NotificationServiceBase() = default;

    // Computes the notifier's notifications now (reads the database).
    virtual std::vector<Notification> get_notifications() const = 0;
    // The number of notifications stored by the last refresh.
    virtual int get_count() const = 0;
    // The notifier's class name, for the manager's lines.
    virtual QString nom() const = 0;

    // Stores the result of get_notifications(); an error leaves the stored
    // list as it was and reaches the caller.
    virtual void refresh() { m_notifications = get_notifications(); }
    // The list of the last refresh, as stored.
    virtual std::vector<Notification> get_all() const { return m_notifications; }

protected:
    std::vector<Notification> m_notifications;
};
