#pragma once
// A message box read as a user reads it: the format its label takes, the
// text as that format draws it (mark-up read as Qt reads it), and whether
// each of its drawn lines fits the label.
#include <QString>

#include <functional>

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

// What a tooltip shows, as text: read as Qt reads a tooltip (rich text
// where it looks like mark-up), the zero-width spaces that break its long
// words taken out.
QString bulle_lue(const QString& bulle);

// A step of a PiloteModal that reads the box into `lue`, keeps its picture
// as <capture>.png where PELVOR_CAPTURES names a folder, and answers "no".
std::function<void(QWidget*)> lire_puis_non(BoiteLue& lue, const QString& capture);

// The names a payment question is tried with: mark-up that would end the
// question early, and one word of 500 characters (columns "nom", and
// "coupe": cut with "…" there).
void noms_de_question_data();

} // namespace test_support
