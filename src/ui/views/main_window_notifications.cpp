/*
 * Forwards the main window's calls to the shared alert checker and pop-up manager, keeping no
 * state.
 */
#include "ui/views/main_window_notifications.h"

#include "core/services/notification/alert_checker.h"
#include "ui/widgets/notification/custom_popup.h"

namespace main_window::notifications {

void demarrer_verification(int interval_seconds)
{
    alert_checker().start(interval_seconds);
}

void arreter_verification()
{
    AlertChecker& checker = alert_checker();
    // The stop request must come first: wait blocks the caller until the thread ends.
    checker.stop();
    checker.wait();
}

int nombre_alertes()
{
    return alert_checker().derniere_nombre_alertes();
}

void afficher_popup(QWidget* fenetre, const QString& message, const QString& severite)
{
    popup_manager().show_popup(fenetre, message, severite, 5000, CustomPopup::TOP_RIGHT);
}

} // namespace main_window::notifications
