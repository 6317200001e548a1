#pragma once
// A widget's own style rules, named for what they style. Qt gives a tooltip
// the style sheet of its widget, and there a rule without a selector (a
// bare "color: white;", read as "* { … }") beats the theme's tooltip rule:
// a white label's tooltip went white on white. The same rules under the
// "QWidget" selector style the widget and what it holds as before, but
// never its tooltip, which Qt styles as "QToolTip" only.
#include <QString>

namespace theme {

inline QString feuille_du_widget(const QString& regles)
{
    return QStringLiteral("QWidget { ") + regles + QStringLiteral(" }");
}

} // namespace theme
