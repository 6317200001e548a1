#pragma once
// Figures on paper: a figure (a sign, digits with their group marks, a
// decimal mark, a trailing "FCFA" or "F") is drawn on one line, never broken
// between its digits, where "1," over "000,000,000" would read as two
// numbers. Where a column is too narrow for it, the figure is drawn smaller,
// down to TAILLE_MINIMALE_CHIFFRE; the column's width stays the document's.
#include <QString>

#include <optional>

class QPaintDevice;

namespace docs {

// The smallest size a figure is drawn at (points); below it, it stays on
// one line at that size.
inline constexpr double TAILLE_MINIMALE_CHIFFRE = 5.0;

// True when the whole of `texte` (blanks around it aside) is one figure:
// "72,000,299,310", "-999 999 999 FCFA", "1 500,50", "4500F".
bool est_chiffre(const QString& texte);

// The size, at most `taille`, at which `texte` in the documents' font fits
// on one line of `largeur` points on `appareil`.
double taille_qui_tient(const QString& texte, double taille, bool gras, bool italique, double largeur,
                        QPaintDevice* appareil);

// The size, at most `taille` and at least TAILLE_MINIMALE_CHIFFRE, at which
// a text that is no figure (a reference) holds on one line of `largeur`;
// none when it does not even at the smallest size (it then wraps at its
// own size, as any text).
std::optional<double> taille_sur_une_ligne(const QString& texte, double taille, bool gras, bool italique,
                                           double largeur, QPaintDevice* appareil);

} // namespace docs
