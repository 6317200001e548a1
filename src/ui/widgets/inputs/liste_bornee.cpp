/*
 * Keeps a combo box narrow however long its items: the constructor fixes the closed width, and
 * showPopup() lets Qt place the list, then fits it into the window.
 */
#include "ui/widgets/inputs/liste_bornee.h"

#include "ui/widgets/inputs/choix_coupe.h"

#include <QAbstractItemView>

namespace inputs {

ListeBornee::ListeBornee(int caracteres, QWidget* parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(caracteres);
    view()->setTextElideMode(Qt::ElideRight);
    couper_le_choix(*this);
}

void ListeBornee::showPopup()
{
    QComboBox::showPopup();
    // Qt makes the list as wide as its longest item, up to the screen.
    QWidget* liste = view()->window();
    const QWidget* cadre = window();
    const QRect zone(cadre->mapToGlobal(QPoint(0, 0)), cadre->size());
    QRect g = liste->geometry();
    // Width first, then position: in a window spanning x 100 to 899, a list 400 wide at 700 moves
    // to 500.
    g.setWidth(std::min(g.width(), zone.width()));
    if (g.right() > zone.right())
        g.moveRight(zone.right());
    if (g.left() < zone.left())
        g.moveLeft(zone.left());
    if (g != liste->geometry())
        liste->setGeometry(g);
}

} // namespace inputs
