#pragma once
// The shop's named colours. Colours travel as stylesheet text; a QColor is
// made only where one is needed (palettes, icons), through to_qcolor().
#include <QColor>
#include <QString>

namespace theme {

// Brand
inline constexpr char PELVOR_BLUE[] = "#004a8d";
inline constexpr char PELVOR_ORANGE[] = "#ff9900";
inline constexpr char PELVOR_GREEN[] = "#70c9a0";
inline constexpr char PELVOR_RED[] = "#dc3545";
inline constexpr char PELVOR_PURPLE[] = "#8b5cf6";

// Light neutrals
inline constexpr char BG_PRIMARY[] = "#f8fafc";
inline constexpr char SURFACE_WHITE[] = "#ffffff";
inline constexpr char BORDER_LIGHT[] = "#e2e8f0";
inline constexpr char TEXT_PRIMARY[] = "#1e293b";
inline constexpr char TEXT_SECONDARY[] = "#64748b";

// Text
inline constexpr char TEXT_MUTED[] = "#94a3b8";

// Hover shades
inline constexpr char HOVER_BLUE[] = "#003d73";
inline constexpr char HOVER_RED[] = "#c82333";
inline constexpr char HOVER_GREEN[] = "#5cb85c";
inline constexpr char HOVER_ORANGE[] = "#e68a00";

// Backgrounds
inline constexpr char BG_ALTERNATE[] = "#f1f5f9";
inline constexpr char BG_HOVER[] = "#e6f0ff";

// Shadows (stylesheet expressions)
inline constexpr char SHADOW_LIGHT[] = "rgba(0, 0, 0, 0.05)";
inline constexpr char SHADOW_MEDIUM[] = "rgba(0, 0, 0, 0.1)";
inline constexpr char SHADOW_DARK[] = "rgba(0, 0, 0, 0.2)";

// States
inline constexpr char SUCCESS[] = "#28a745";
inline constexpr char WARNING[] = "#ffc107";
inline constexpr char INFO[] = "#17a2b8";
inline constexpr char ERROR[] = "#dc3545";

// Dark theme
inline constexpr char DARK_BG[] = "#1e1e1e";
inline constexpr char DARK_SURFACE[] = "#2d2d2d";
inline constexpr char DARK_BORDER[] = "#3c3c3c";
inline constexpr char DARK_TEXT[] = "#e0e0e0";
inline constexpr char DARK_TEXT_SECONDARY[] = "#a0a0a0";

// Reads a colour text the way our stylesheets mean it: "#rrggbb", "#rrggbbaa"
// (red, green, blue, then alpha: Qt alone would read eight digits as
// #aarrggbb), "rgba(r, g, b, a)" with a fraction or 0-255 alpha, "rgb(r, g, b)"
// and Qt's colour names. Anything else gives an invalid QColor.
QColor to_qcolor(const QString& text);

// A colour with an alpha as stylesheet text Qt reads as meant:
// teinte("#004a8d", "20") is qss_couleur("#004a8d20"), "rgba(0, 74, 141, 32)"
// (the tint our styles write as the colour followed by two hex digits).
QString teinte(const QString& couleur, const QString& alpha_hex);

} // namespace theme

namespace theme {

// A colour text for a stylesheet: "#rrggbbaa" (alpha last, as our colours
// mean it) becomes "rgba(r, g, b, a)" with a 0-255 alpha, since Qt would read
// the eight digits as #aarrggbb; any other text is returned as it stands.
QString qss_couleur(const QString& text);

} // namespace theme
