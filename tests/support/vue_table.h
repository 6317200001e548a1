#pragma once
// What a table view of the screens shows, read through its model as the
// user reads it.
#include <QAbstractItemModel>
#include <QStringList>
#include <QTableView>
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

} // namespace test_support
