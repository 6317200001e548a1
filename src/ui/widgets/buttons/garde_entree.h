#pragma once
// Return presses no button but a confirming one, by one rule for the whole
// program: a push button of the program's own windows is never an
// auto-default one, so neither the button that has the keyboard nor the
// first one of a dialog that opens takes a Return typed in a field (a
// search, an amount, a password) or right after a click. A window's Return
// acts through a field's own returnPressed, or through a button the window
// makes default itself (`setDefault(true)`: a payment's confirmation), which
// keeps it. One application event filter covers every button of the
// program, the rows' buttons added once a window is open included.
//
// Qt's own dialogs keep what Qt gives their buttons: a button whose window
// is a message box, an input, file, colour or print dialog, a progress
// window or a wizard (the program's own subclasses included), or that sits
// in a QDialogButtonBox. Their default is the one a box names (a "Non"), or
// the toolkit's choice, and a wizard's Cancel reached by Tab must take its
// own Return, not hand it to "Terminer".
class QApplication;
class QPushButton;

namespace boutons {

// Installs the filter once on `app`; later calls do nothing. To be called
// before the first window: a button polished earlier keeps Qt's
// auto-default.
void installer_garde_entree(QApplication& app);

// `bouton` belongs to one of Qt's own dialogs, as this rule knows them.
bool dans_un_dialogue_de_qt(const QPushButton& bouton);

} // namespace boutons
