#pragma once
// Return presses no button but a confirming one, by one rule for the whole
// program: a push button of the program's own dialogs is never an
// auto-default one, so neither the button that has the keyboard nor the
// first one of a dialog that opens takes a Return typed in a field (a
// search, an amount, a password) or right after a click. A window's Return
// acts through a field's own returnPressed, or through a button the window
// makes default itself (`setDefault(true)`: a payment's confirmation), which
// keeps it. One application event filter covers every button of the
// program, the rows' buttons added once a window is open included.
//
// The rule is decided where Return can reach a button, whatever the order
// in which it was built, sized and placed: when the button is shown (before
// it can take the keyboard), and when a dialog is shown, over all its
// buttons, hidden ones included (a dialog that opens makes the first
// auto-default button of its focus chain its default, a hidden one too).
// It never touches `default`, and never gives an auto-default back.
//
// Qt's own dialogs keep what Qt gives their buttons: a button whose window
// is a message box, an input, file, colour or print dialog, a progress
// window or a wizard (the program's own subclasses included), or that sits
// in a QDialogButtonBox. Their default is the one a box names (a "Non"), or
// the toolkit's choice, and a wizard's Cancel reached by Tab must take its
// own Return, not hand it to "Terminer".
class QApplication;

namespace boutons {

// Installs the filter once on `app`; later calls do nothing. To be called
// before the first window is shown.
void installer_garde_entree(QApplication& app);

} // namespace boutons
