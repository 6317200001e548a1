#pragma once
// What the installation record says of the machine: the operating system's
// name and the login name of the user running the program.
#include <QString>

namespace platform {

// "Windows", "Linux", "Darwin", else the kernel's own word.
QString nom_systeme();
// The login name; throws std::runtime_error (French) when none is known.
QString nom_connexion();

} // namespace platform
