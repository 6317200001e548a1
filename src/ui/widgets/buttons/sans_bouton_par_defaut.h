#pragma once
// A form whose purpose a Return must not decide (an expense being typed, a
// product's file): no button of the window is a default or an auto-default
// one, those made later included (a row's button added while editing), so a
// Return typed in a field or on the button that has the keyboard neither
// saves nor closes. A button's own shortcut (Ctrl+Return) still presses it.
class QWidget;

void sans_bouton_par_defaut(QWidget* fenetre);
