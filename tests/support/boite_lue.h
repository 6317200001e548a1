#pragma once
// A message box read as a user reads it: the format its label takes, the
// text as that format draws it (mark-up read as Qt reads it), and whether
// each of its drawn lines fits the label.
#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

namespace test_support {

struct BoiteLue {
    bool brute = false;      // the label draws its text as plain text
    QString dessine;         // what the label draws, as text
    bool lignes_entieres = false;
};

// `w` must be a QMessageBox; a default value otherwise.
BoiteLue lire_boite(QWidget* w);

// What a label draws, as text: its mark-up read as Qt reads it.
QString texte_dessine(const QLabel& l);

// What is wrong in a box that names stored texts, as a user reads it
// (none: it reads well). Its text is plain (or, where `riche`, mark-up
// that escapes them); each stored text of `stockes` drawn whole where the
// box's line holds it, cut with "…" where it does not; the program's words
// and figures after each one in order as Qt lays them out, left to right;
// each line, wrapped as the label wraps, within the label; the box within
// the screen.
QStringList fautes_de_la_boite(QWidget* w, const QStringList& stockes, bool riche = false);

// What is wrong in a tooltip that names stored texts, as a user reads it
// (none: it reads well): each of `stockes` written as typed, and the
// program's words and figures after each one in order as Qt lays them
// out, left to right.
QStringList fautes_de_la_bulle(const QString& bulle, const QStringList& stockes);

// What a tooltip shows, as text: read as Qt reads a tooltip (rich text
// where it looks like mark-up), the zero-width spaces that break its long
// words taken out.
QString bulle_lue(const QString& bulle);

// `texte` without the isolation marks (U+2068, U+2069) the program sets
// around the stored texts it names: the figures and words as read.
QString sans_isolats(QString texte);

} // namespace test_support
