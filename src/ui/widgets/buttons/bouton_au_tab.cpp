#include "ui/widgets/buttons/bouton_au_tab.h"

#include <QPushButton>

void bouton_au_tab(QPushButton* bouton)
{
    bouton->setFocusPolicy(Qt::TabFocus);
    // A window shown in a dialog (the counter in the main window, the till
    // page) makes a button auto-default unless told: it would take the
    // Return of the scan that follows the Tab.
    bouton->setAutoDefault(false);
    bouton->setDefault(false);
}
