#pragma once
// Pictures of screens for a look by eye, taken by the tests that check the
// same screens: a picture alone asserts nothing, so the helper also reads
// what the picture would show cut.
#include <QString>
#include <QStringList>

class QWidget;

namespace test_support {

// The texts of `racine` and its visible children that do not fit the room
// they have (a label or a button narrower or lower than its text), as
// "<class> « text » (needs WxH, has WxH)".
QStringList textes_coupes(const QWidget& racine);

// Delivers the layout requests pending in `fenetre` (a text just set asks
// its layouts for room by posted events, from the label up to the window)
// until none of its layouts has anything to redo: what a look at it then
// sees is what it will show, whatever the machine's pace.
void attendre_les_mises_en_page(QWidget& fenetre);

// Saves `fenetre` as <PELVOR_CAPTURES>/<nom>.png when PELVOR_CAPTURES names
// a folder (nothing otherwise), once its layouts are done, and returns
// textes_coupes(fenetre).
QStringList capturer(QWidget& fenetre, const QString& nom);

// Copies the file `chemin` (a PDF a test wrote) into PELVOR_CAPTURES under
// its own name, for a look page by page; nothing when it is not set.
void garder_fichier(const QString& chemin);

} // namespace test_support
