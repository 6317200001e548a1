#pragma once
// The wheel over a number field (a spin box, a date) or a list (a combo box)
// that does not have the keyboard scrolls whatever holds it (the form's
// scroll area, a table) and leaves the value alone: a form scrolled with the
// pointer passing over a field must not change that field unseen. Once the
// field has the keyboard (a click, Tab) the wheel steps it as Qt does. One
// application event filter covers every such field of the program, those
// made later included.
class QApplication;
class QWidget;

namespace inputs {

// Installs the filter once on `app`; later calls do nothing. To be called
// before the first window: a field polished earlier still takes the keyboard
// from the wheel.
void installer_garde_molette(QApplication& app);

// Lets the wheel step `champ` without the keyboard, as Qt does (the counter's
// strip, which hands the keyboard back to the search itself). To be called
// before the field is first shown.
void accepter_molette_sans_clavier(QWidget* champ);

} // namespace inputs
