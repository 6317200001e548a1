#pragma once
// Icons by their qtawesome-style names ("fa5s.store", "fa6r.clock",
// "mdi6.account-cash") drawn from the installed SVG sets in one colour.
#include <QIcon>
#include <QString>

namespace theme {

// Colour of an icon asked for without one.
inline constexpr char ICON_DEFAULT_COLOR[] = "#1e293b";

// The icon `name` in `colour` (any text to_qcolor() reads; empty: the default
// colour). Drawn at whatever size is asked for; QIcon::name() gives `name`
// back. An unknown name or colour gives a null icon and a log line.
QIcon icone(const QString& name, const QString& colour = QString());

// The program's assets folder (icons/<prefix>/<name>.svg, images):
// PELVOR_ASSETS when set, else <program folder>/assets.
QString assets_dir();

// Path of the SVG file of `name`, or empty text when there is none.
QString icon_path(const QString& name);

} // namespace theme
