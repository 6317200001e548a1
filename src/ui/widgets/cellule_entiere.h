#pragma once
// The delegate of a table whose cells hold widgets (a row's name and place,
// its action buttons, a status badge): a widget placed in a cell
// (setCellWidget, setIndexWidget) gets the whole cell, as high as its row.
// Qt gives it the rectangle of the cell's text, which the style sheet's item
// padding shrinks: a row of 50 px left its labels 12 px and its 32-px
// buttons 26. The text of the other cells keeps its padding.
#include <QStyledItemDelegate>

class QAbstractItemView;

class DelegueCelluleEntiere : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void updateEditorGeometry(QWidget* editeur, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
};

// `vue` draws its cells with a DelegueCelluleEntiere.
void cellules_entieres(QAbstractItemView* vue);
