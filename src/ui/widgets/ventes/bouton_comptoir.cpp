#include "ui/widgets/ventes/bouton_comptoir.h"

#include <QPushButton>

namespace vente_vendeur {

void bouton_au_tab(QPushButton* bouton)
{
    bouton->setFocusPolicy(Qt::TabFocus);
    // In the main window the counter sits in a dialog, where a button is
    // auto-default unless told: it would take the Return of the scan that
    // follows the Tab.
    bouton->setAutoDefault(false);
    bouton->setDefault(false);
}

} // namespace vente_vendeur
