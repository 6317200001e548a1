#pragma once
// The books' set-up offered once per installation, to an administrator, once
// the main window shows: nothing at start-up or at the counter waits for it.
#include <QString>

class InstallationManager;
class QWidget;

namespace premier_demarrage {

// Asks "Initialiser la comptabilité maintenant ?" when the installation is a
// first one (its settings are then seeded, so it is asked once), the user
// an administrator and the books without an opening; "Oui" opens the set-up
// assistant. True when the question was asked.
bool proposer_initialisation(QWidget* fenetre, const QString& role, InstallationManager& manager);

} // namespace premier_demarrage
