/*
 * Takes click focus away from a button and keeps Tab focus.
 */
#include "ui/widgets/buttons/bouton_au_tab.h"

#include <QPushButton>

void bouton_au_tab(QPushButton* bouton)
{
    bouton->setFocusPolicy(Qt::TabFocus);
}
