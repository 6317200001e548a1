#pragma once
// How a button meets the keyboard where a scanner types its code and Return
// at any moment (the seller's counter, which hands the keyboard back to the
// product search after every mouse action) or where Return must press
// nothing (the till page the counter opens, the rows of the customer
// window): the button is reached by a deliberate Tab only, never by a click,
// and presses on a space once there. That it is never a default one, so
// that a Return typed anywhere presses none, is the program's rule for every
// button (garde_entree.h).
class QPushButton;

void bouton_au_tab(QPushButton* bouton);
