#pragma once
// Fixtures of the catalogue for the tests: the product tables and a stored
// product with two sub-units.
#include "core/db/models/produit.h"

#include <QString>

#include <memory>

class Session;
class SessionManager;

namespace test_support {

// Adds the product, sub-unit, lot and stock-movement tables to the registry
// (harmless when they are already there).
void enregistrer_tables_produit();

// A manager on a new file `nom` in `dossier` with every registered table, and
// an invoice-line table (the one a product deletion consults) when the
// registry does not make it.
std::unique_ptr<SessionManager> base_produits(const QString& dossier, const QString& nom);

// A stored product "Riz parfumé 5 kg": base unit "Unité", unit price 150,
// purchase price 100, stock `stock`, with the sub-units "Paquet" (factor 6,
// own price 850) and "Carton" (factor 12, no own price). Returned with its
// sub-units loaded.
Produit creer_produit_avec_sous_unites(Session& s, double stock = 30.0,
                                       const QString& nom = QStringLiteral("Riz parfumé 5 kg"));

// Adds an invoice line naming the product (plain SQL on Lignes_Facture).
void ajouter_ligne_facture(Session& s, qint64 id_produit, double quantite = 1.0, double prix = 150.0);

} // namespace test_support
