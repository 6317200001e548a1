#pragma once
// Lots that have expired ("lot_perime") and lots that expire within the
// window ("lot_expiration", 30 days), as notifications offering "Voir lots".
// The rows are those of the alert checker's selections.
#include "core/services/notification/base.h"

class LotNotifier : public NotificationServiceBase {
public:
    // Runs both selections once (refresh).
    LotNotifier();

    std::vector<Notification> get_notifications() const override;
    int get_count() const override { return static_cast<int>(m_notifications.size()); }
    QString nom() const override { return QStringLiteral("LotNotifier"); }

    std::vector<Notification> _get_lots_perimes() const;
    std::vector<Notification> _get_lots_expiration(int jours_alerte = 30) const;
};
