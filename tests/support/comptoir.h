#pragma once

#include <QString>
#include <QtGlobal>

class VenteVendeurWidget;

namespace test_support {

// A cashier's line at the counter: product `produit`'s card pressed in the
// grid, the unit chosen, the quantity typed as text into the box (the French
// way, "12,5"), then "Ajouter". Returns false when the grid has no such card.
bool taper_au_comptoir(VenteVendeurWidget& ecran, qint64 produit, const QString& unite, const QString& quantite);

} // namespace test_support
