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

namespace {

struct Taille {
    double taille;
    bool tient;   // the text holds on one line at that size
};

Taille taille_cherchee(const QString& texte, double taille, bool gras, bool italique, double largeur,
                       QPaintDevice* appareil)
{
    const QString t = texte.trimmed();
    const auto avance = [&](double sz) { return QFontMetricsF(police(sz, gras, italique), appareil).horizontalAdvance(t); };
    const double pleine = avance(taille);
    if (pleine <= largeur || pleine <= 0)
        return {taille, true};
    // A glyph's advance follows the size closely but not exactly (hinting):
    // the proportional size, then down by tenths until it holds.
    double sz = std::max(TAILLE_MINIMALE_CHIFFRE, std::floor(taille * largeur / pleine * 10.0) / 10.0);
    double vue = avance(sz);
    while (sz > TAILLE_MINIMALE_CHIFFRE && vue > largeur) {
        sz = std::max(TAILLE_MINIMALE_CHIFFRE, sz - 0.1);
        vue = avance(sz);
    }
    return {sz, vue <= largeur};
}

} // namespace

double taille_qui_tient(const QString& texte, double taille, bool gras, bool italique, double largeur,
                        QPaintDevice* appareil)
{
    return taille_cherchee(texte, taille, gras, italique, largeur, appareil).taille;
}

std::optional<double> taille_sur_une_ligne(const QString& texte, double taille, bool gras, bool italique,
                                           double largeur, QPaintDevice* appareil)
{
    const Taille t = taille_cherchee(texte, taille, gras, italique, largeur, appareil);
    if (!t.tient)
        return std::nullopt;
    return t.taille;
}

} // namespace docs
