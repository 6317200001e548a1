#pragma once
// The documents' one font: Liberation Sans (Helvetica's metrics, with É, °,
// ◄ and ►), shipped beside the program in assets/fonts and registered here.
// Every document text goes through these helpers, so the PDFs read back as
// typed: no ligatures ("confiance" stays seven letters) and no blank boxes
// for glyphs the font lacks.
#include <QFont>

class QPaintDevice;
#include <QString>

namespace docs {

// The family every document uses.
QString famille_police();

// Registers the four faces once per process (any thread). Looks in
// PELVOR_ASSETS/fonts, then <program folder>/assets/fonts, then the
// system's Liberation folder. False when no face could be registered; the
// documents then take whatever the system gives for the family.
bool enregistrer_polices();

// The house font at `taille` points, unshaped (no ligatures).
QFont police(double taille = 10.0, bool gras = false, bool italique = false);

// The device the documents lay their text out on: a 72 dpi PDF writer of
// this thread's own, so one unit is one point whatever draws the pages (the
// screen, a PDF, a printer of 600 dpi).
QPaintDevice* appareil_en_points();

// The width of `texte` in `font`, in points, as the documents lay it out
// (on a 72 dpi PDF writer), whatever the screen's resolution.
double largeur_en_points(const QString& texte, const QFont& font);

// `texte` with "\n" made line breaks and the characters `font` cannot draw
// (colour emoji, their variation selectors) left out: Qt would otherwise
// fall back to a font whose glyphs land in the PDF as unreadable blanks.
// The direction marks stay, for the layout: they draw nothing.
QString texte_imprimable(const QString& texte, const QFont& font);

} // namespace docs
