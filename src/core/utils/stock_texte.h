#pragma once
// A stock counted in base units, read in the product's packagings, largest
// first ("2 Carton, 5.00 Unité"): the history and the inventory pages show
// stocks this way.
#include <QString>

struct Produit;

// Without a product the unit reads "Unité". Sub-units whose factor is not
// above 0 hold nothing and are skipped.
QString formater_stock(double quantite_base, const Produit* produit);
