/*
 * Builds the notification channel and returns the instance held by the current ProcessSignals.
 */
#include "core/signals/notification_signals.h"

#include "core/signals/global_signals.h"

NotificationSignals::NotificationSignals(QObject* parent)
    : QObject(parent)
{
    // Must precede the first queued emission, which needs its argument types registered.
    register_signal_types();
}

NotificationSignals& notification_signals()
{
    return ProcessSignals::current().notifications;
}
