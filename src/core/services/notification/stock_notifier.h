#pragma once
// Products out of stock ("rupture") and at or below their threshold
// ("stock_bas"), as notifications offering "Voir stock". The rows are those
// of the alert checker's selections; a failing selection is logged there and
// gives no notification.
#include "core/services/notification/base.h"

class StockNotifier : public NotificationServiceBase {
public:
    // Runs both selections once (refresh).
    StockNotifier();

    std::vector<Notification> get_notifications() const override;
    int get_count() const override { return static_cast<int>(m_notifications.size()); }
    QString nom() const override { return QStringLiteral("StockNotifier"); }

    std::vector<Notification> _get_ruptures() const;
    std::vector<Notification> _get_stock_bas() const;
};

// An alert of the checker as a notification with `action`.
Notification notification_depuis_alerte(const Alerte& alerte, const QString& action);
