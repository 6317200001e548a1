#pragma once
// A stock counted in base units, read in the product's packagings, largest
// first ("2 Carton, 5.00 Unité"): the history and the inventory pages show
// stocks this way, and the history PDF in its compact form.
#include <QString>

struct Produit;

// How the base-unit rest of a stock in packagings is written.
enum class FormeReste {
    Decimales,   // always two decimals, grouped: "2 Carton, 5.00 Unité"
    Compacte,    // rounded to two decimals, a whole rest without them: "2 Carton, 5 Unité", "1.50 Unité"
};

// Without a product the unit reads "Unité". Sub-units whose factor is not
// above 0 hold nothing and are skipped. A stock of 0, or one of a product
// without packagings, is written with two decimals in either form; a
// negative stock is written entirely in the base unit, its sign kept.
QString formater_stock(double quantite_base, const Produit* produit, FormeReste forme = FormeReste::Decimales);
