#include "docs/chiffres.h"

#include "docs/police.h"

#include <QFontMetricsF>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace docs {

bool est_chiffre(const QString& texte)
{
    // Group marks: ",", ".", a space, U+00A0 and U+202F; the decimal mark is
    // one of them too. The sign may be a hyphen or the minus sign.
    static const QRegularExpression forme(QStringLiteral(
        "^[+\\-\\x{2212}]?[ \\x{00A0}\\x{202F}]?\\d(?:[\\d,. \\x{00A0}\\x{202F}]*\\d)?"
        "(?:[ \\x{00A0}\\x{202F}]?(?:FCFA|F))?$"));
    return forme.match(texte.trimmed()).hasMatch();
}

double taille_qui_tient(const QString& texte, double taille, bool gras, bool italique, double largeur,
                        QPaintDevice* appareil)
{
    const auto avance = [&](double t) {
        return QFontMetricsF(police(t, gras, italique), appareil).horizontalAdvance(texte.trimmed());
    };
    const double pleine = avance(taille);
    if (pleine <= largeur || pleine <= 0)
        return taille;
    // A glyph's advance follows the size closely but not exactly (hinting):
    // the proportional size, then down by tenths until it holds.
    double t = std::max(TAILLE_MINIMALE_CHIFFRE, std::floor(taille * largeur / pleine * 10.0) / 10.0);
    while (t > TAILLE_MINIMALE_CHIFFRE && avance(t) > largeur)
        t = std::max(TAILLE_MINIMALE_CHIFFRE, t - 0.1);
    return t;
}

std::optional<double> taille_sur_une_ligne(const QString& texte, double taille, bool gras, bool italique,
                                           double largeur, QPaintDevice* appareil)
{
    const double t = taille_qui_tient(texte, taille, gras, italique, largeur, appareil);
    if (QFontMetricsF(police(t, gras, italique), appareil).horizontalAdvance(texte.trimmed()) > largeur)
        return std::nullopt;
    return t;
}

} // namespace docs
