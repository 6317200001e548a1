#pragma once
// A combo box's list as a user opens it: every row it shows drawn whole,
// none cut by the popup's frame.
#include <QString>

class QComboBox;

namespace test_support {

// Opens the list, reads it, closes it: empty when each row it has room
// for (all of them, up to the box's visible count) stands whole in its
// view; what is cut, otherwise.
QString rangees_coupees(QComboBox& liste);

} // namespace test_support
