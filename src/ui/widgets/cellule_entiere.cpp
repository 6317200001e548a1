/*
 * Tells a widget set in a cell from a text editor by asking the view for its index widget, and
 * gives only the former the whole cell.
 */
#include "ui/widgets/cellule_entiere.h"

#include <QAbstractItemView>

void DelegueCelluleEntiere::updateEditorGeometry(QWidget* editeur, const QStyleOptionViewItem& option,
                                                 const QModelIndex& index) const
{
    // An editor the user opens on a cell's text keeps Qt's rectangle.
    const auto* vue = qobject_cast<const QAbstractItemView*>(option.widget);
    if (vue && vue->indexWidget(index) == editeur) {
        editeur->setGeometry(option.rect);
        return;
    }
    QStyledItemDelegate::updateEditorGeometry(editeur, option, index);
}

void cellules_entieres(QAbstractItemView* vue)
{
    // The view becomes the delegate's parent because setItemDelegate takes no ownership.
    vue->setItemDelegate(new DelegueCelluleEntiere(vue));
}
