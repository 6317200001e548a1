#pragma once
// What a product's figures take in, one rule for every door to the
// catalogue: the product form, its initial stock and the workbook import
// read a base price and a starting quantity through these functions, and
// refuse with the same sentence.
#include "core/utils/devise_utils.h"

namespace saisie_produit {

// The largest base price the catalogue takes.
inline constexpr double PRIX_MAXIMUM = 10'000'000.0;

// A base price is whole FCFA, as its field marks what is typed.
RegleSaisie regle_prix();

// The base price read from `texte` (typed, a workbook's text cell, or with
// FormeNombre::C a workbook's number cell) by that rule, then above 0 and
// at most PRIX_MAXIMUM. Refused with the product form's sentence ("Prix
// invalide : …", "Le prix doit être supérieur à 0").
MontantLu lire_prix(const QString& texte, FormeNombre forme = FormeNombre::Saisie);

// The form's sentence for a price it holds (one stored earlier, kept
// unchanged), empty when it is above 0.
QString refus_prix_stocke(double prix);

// A starting stock: 0 to 9 999 999 of any unit, two decimals at most.
inline constexpr double STOCK_INITIAL_MAXIMUM = 9'999'999.0;
inline constexpr int STOCK_INITIAL_DECIMALES = 2;
RegleSaisie regle_stock_initial();

// A starting quantity read by that rule; the refusal is the field's own.
MontantLu lire_stock_initial(const QString& texte, FormeNombre forme = FormeNombre::Saisie);

} // namespace saisie_produit
