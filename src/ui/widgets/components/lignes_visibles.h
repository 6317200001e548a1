#pragma once
// The rows of a table now in its viewport (first, last), for the tables that
// build their cell widgets only for what the user sees; none while the table
// is hidden or empty.
#include <QAbstractItemView>
#include <QTableView>

#include <optional>
#include <utility>

inline std::optional<std::pair<int, int>> lignes_visibles(const QTableView* table)
{
    if (!table->isVisible() || table->model() == nullptr || table->model()->rowCount() == 0)
        return std::nullopt;
    const int haut = table->rowAt(0);
    if (haut < 0)
        return std::nullopt;
    int bas = table->rowAt(table->viewport()->height() - 1);
    if (bas < 0)
        bas = table->model()->rowCount() - 1;
    return std::make_pair(haut, bas);
}
