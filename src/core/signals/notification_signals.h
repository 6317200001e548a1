#pragma once
// Signaux pour les notifications: the channel from the background alert
// checker to the main window. The checker emits from its own thread; the
// instance lives on the GUI thread, so receivers there get every emission
// queued, in emission order. Not a group of the hub.
#include "core/signals/payloads.h"

#include <QObject>
#include <QString>

class NotificationSignals : public QObject {
    Q_OBJECT
public:
    // Registers the payload types, so the alert can be queued.
    explicit NotificationSignals(QObject* parent = nullptr);

signals:
    void nouvelle_alerte(const Alerte& alerte);
    void alerte_resolue(const QString& type);     // the vanished alert's type word
    void refresh_notifications();
    void show_popup(const QString& message, const QString& severite);
    void play_sound(const QString& severite);
    void shopping_list_changed();
};

// The shared instance, owned with the hub by ProcessSignals (global_signals.h).
// Throws std::logic_error before it exists.
NotificationSignals& notification_signals();
