#pragma once
// Small helpers the main window and its header band share.
#include "core/platform/console.h"

#include <QString>

namespace main_window {

using platform::console;

// First letter upper case, the rest lower case ("gestion_stock" gives
// "Gestion_stock").
QString capitaliser(const QString& texte);

} // namespace main_window
