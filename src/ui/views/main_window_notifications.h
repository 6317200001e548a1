#pragma once
// What the main window uses of the notification services, one call each:
// the shared background alert checker and the pop-up cards.
#include <QString>

class QWidget;

namespace main_window::notifications {

// Starts the shared checker (no effect while it runs).
void demarrer_verification(int interval_seconds);
// Stops the shared checker and waits for its thread to end.
void arreter_verification();
// Number of alerts found by the checker's last pass, computed on its own
// thread: the GUI thread never queries the database for the badge.
int nombre_alertes();
// A pop-up card in the top-right corner of `fenetre`, closing after 5000 ms.
void afficher_popup(QWidget* fenetre, const QString& message, const QString& severite);

} // namespace main_window::notifications
