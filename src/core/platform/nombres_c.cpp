#include "core/platform/nombres_c.h"

#include <QCoreApplication>

#include <clocale>

namespace platform {

void nombres_au_format_c()
{
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace platform

namespace {

// Qt calls the routines of Q_COREAPP_STARTUP_FUNCTION inside the
// application's constructor, after its setlocale: before any of the
// program's code runs with the application, and for any executable that
// loads this library. (At the start of main it would be undone.)
void apres_setlocale_de_qt()
{
    platform::nombres_au_format_c();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(apres_setlocale_de_qt)
