#include "ui/views/main_window_outils.h"

#include <cstdio>

namespace main_window {

void console(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

QString capitaliser(const QString& texte)
{
    if (texte.isEmpty())
        return texte;
    return texte.left(1).toUpper() + texte.mid(1).toLower();
}

} // namespace main_window
