#pragma once
// The fixed catalogue of retail categories offered for a product, each with
// the icon that stands for it (the product form's list, the seller cards).
// Names are exact keys: case, accents and spaces count.
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace categories {

// (name, icon name) in the catalogue's order.
const std::vector<std::pair<QString, QString>>& CATEGORIES();
// The names, in the same order.
const QStringList& CATEGORIES_LIST();
// The icon of a category named exactly `nom`, or none.
std::optional<QString> icone(const QString& nom);

} // namespace categories
