#pragma once
// How a button of the seller's counter meets the keyboard. A scanner types
// its code and Return at any moment, and the counter hands the keyboard back
// to the product search after every mouse action: a button is reached by a
// deliberate Tab only, never by a click, and presses on a space once there.
// No counter button is a default one, so a Return typed anywhere presses none.
// Windows where Return must press nothing take the same rule: the till page
// the counter opens, the rows of the customer window.
class QPushButton;

namespace vente_vendeur {

void bouton_au_tab(QPushButton* bouton);

} // namespace vente_vendeur
