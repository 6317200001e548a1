#pragma once
// Message boxes keep readable buttons whatever window opens them. A box is
// a child of its window, so a screen's own style sheet reaches the box's
// buttons before the program's (a sheet on an ancestor always wins over the
// application's): white button texts on a light face. Each box without a
// sheet of its own gets the program's box rules as its own sheet when shown.
class QApplication;

namespace theme {

// Installs the filter once on `app`; later calls do nothing.
void installer_style_des_boites(QApplication& app);

// The rules a box gets (its buttons, its text).
const char* style_des_boites();

} // namespace theme
