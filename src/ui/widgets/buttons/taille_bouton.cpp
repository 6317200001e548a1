/*
 * Fixes a button's size after polishing it, since the hint depends on its style.
 */
#include "ui/widgets/buttons/taille_bouton.h"

#include <QPushButton>

#include <algorithm>

void fixer_taille_bouton(QPushButton* bouton, QSize taille)
{
    bouton->ensurePolished();
    bouton->setFixedSize(std::max(taille.width(), bouton->sizeHint().width()), taille.height());
}
