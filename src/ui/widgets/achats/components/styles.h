#pragma once
// Couleurs et styles partagés pour les composants d'achat: the purchase
// window and its components take their colours by these names (the theme's
// own values) and three ready stylesheets.
#include "ui/theme/colors.h"

#include <QString>

namespace achats {

inline constexpr const char* PELVOR_BLUE = theme::PELVOR_BLUE;
inline constexpr const char* PELVOR_ORANGE = theme::PELVOR_ORANGE;
inline constexpr const char* PELVOR_GREEN = theme::PELVOR_GREEN;
inline constexpr const char* PELVOR_RED = theme::PELVOR_RED;
inline constexpr const char* BG_PRIMARY = theme::BG_PRIMARY;
inline constexpr const char* SURFACE_WHITE = theme::SURFACE_WHITE;
inline constexpr const char* BORDER_LIGHT = theme::BORDER_LIGHT;
inline constexpr const char* TEXT_PRIMARY = theme::TEXT_PRIMARY;
inline constexpr const char* TEXT_SECONDARY = theme::TEXT_SECONDARY;

// Fields: one pixel more border and one less padding under focus, so a field
// keeps its outer size.
const QString& INPUT_STYLE();
const QString& PRIMARY_BUTTON_STYLE();
const QString& SECONDARY_BUTTON_STYLE();

// The small spin boxes and unit combo of a product line: `regles` (their
// border) plus arrows drawn as small triangles, since a bordered field loses
// the style's own arrows.
QString style_petit_champ(const QString& regles);

} // namespace achats
