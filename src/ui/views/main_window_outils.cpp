/*
 * Normalises a text's case for display; an empty text comes back unchanged.
 */
#include "ui/views/main_window_outils.h"

namespace main_window {

QString capitaliser(const QString& texte)
{
    if (texte.isEmpty())
        return texte;
    return texte.left(1).toUpper() + texte.mid(1).toLower();
}

} // namespace main_window
