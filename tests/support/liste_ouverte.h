#pragma once
// A combo box's list as a user opens it: every row it shows drawn whole,
// none cut by the popup's frame, and what follows a name in a row read in
// its order.
#include <QString>

class QComboBox;
class QFont;

namespace test_support {

// Opens the list, reads it, closes it: empty when each row it has room
// for (all of them, up to the box's visible count) stands whole in its
// view; what is cut, otherwise.
QString rangees_coupees(QComboBox& liste);

// A row "name (figures)" as Qt lays it out on one line in `police`: empty
// when every character from its last "(" stands right of the one before (a
// name's right-to-left mark turned nothing after it); what stands out of
// order, otherwise.
QString apres_le_nom_a_rebours(const QString& rangee, const QFont& police);

} // namespace test_support
