#pragma once
// A header or toolbar button of a fixed size that never cuts its own text
// ("NOUVEAU PRODUI"): the given size, widened to what the text, the icon
// and the style sheet's padding need. Call it once the button has its text,
// icon and style sheet.
#include <QSize>

class QPushButton;

void fixer_taille_bouton(QPushButton* bouton, QSize taille);
