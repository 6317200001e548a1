#pragma once
// Small helpers the main window and its header band share.
#include <QString>

namespace main_window {

// One line on the console (the program's trace for the support desk).
void console(const QString& line);

// First letter upper case, the rest lower case ("gestion_stock" gives
// "Gestion_stock").
QString capitaliser(const QString& texte);

} // namespace main_window
