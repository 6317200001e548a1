#pragma once
// A message box read as a user reads it: the format its label takes, the
// text as that format draws it (mark-up read as Qt reads it), and whether
// each of its drawn lines fits the label.
#include <QString>

class QWidget;

namespace test_support {

struct BoiteLue {
    bool brute = false;      // the label draws its text as plain text
    QString dessine;         // what the label draws, as text
    bool lignes_entieres = false;
};

// `w` must be a QMessageBox; a default value otherwise.
BoiteLue lire_boite(QWidget* w);

} // namespace test_support
