#pragma once
// What a table view of the screens shows, read through its model as the
// user reads it.
#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QVariant>

namespace test_support {

inline QVariant role(const QTableView* t, int r, int c, int role)
{
    return t->model()->index(r, c).data(role);
}

inline QString cellule(const QTableView* t, int r, int c)
{
    return role(t, r, c, Qt::DisplayRole).toString();
}

inline int lignes(const QTableView* t)
{
    return t->model()->rowCount();
}

// The texts of column `c`, of its first `n` rows (all of them when `n` < 0).
inline QStringList colonne(const QTableView* t, int c, int n = -1)
{
    QStringList v;
    for (int r = 0; r < (n < 0 ? lignes(t) : n); ++r)
        v << cellule(t, r, c);
    return v;
}

// What cell (r, c) reads once a user opens it for typing (a double click,
// or F2 where a double click chooses the row), types "999,999" and presses
// Return: the cell's text as it was, where the table takes no edit.
inline QString cellule_apres_une_saisie(QTableView* t, int r, int c, bool double_clic = true)
{
    const QModelIndex index = t->model()->index(r, c);
    t->scrollTo(index);
    t->setCurrentIndex(index);
    t->setFocus();
    if (double_clic)
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(index).center());
    else
        QTest::keyClick(t, Qt::Key_F2);
    // An editor that opened (the delegate's line, over the cell) takes the
    // keys; without one they go to the table, where a key may open one
    // (AnyKeyPressed); Return then ends the edit, never reaching the table
    // (where it would choose the row).
    const auto editeur = [t]() -> QWidget* {
        for (QLineEdit* l : t->viewport()->findChildren<QLineEdit*>())
            if (l->isVisible())
                return l;
        return nullptr;
    };
    QTest::keyClicks(editeur() ? editeur() : static_cast<QWidget*>(t), QStringLiteral("999,999"));
    if (QWidget* e = editeur()) {
        QTest::keyClick(e, Qt::Key_Return);
        // Qt's delegate commits and closes the editor in a later turn of
        // the event loop: the cell is read once it has. An editor still
        // open says so in place of the cell, so the caller's comparison
        // fails on it instead of on a stale text.
        if (!QTest::qWaitFor([&] { return !editeur(); }))
            return QStringLiteral("<l'éditeur de la cellule est resté ouvert>");
    }
    return cellule(t, r, c);
}

} // namespace test_support
