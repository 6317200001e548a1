#pragma once
// The purchase order made from the shopping list: "BON DE COMMANDE", a
// two-line summary, the products with their estimated prices and totals
// (the header row repeated on every page), a note on those prices and two
// signature boxes. Amounts are grouped with a plain space.
#include "core/config/defaults.h"   // config::JsonValue
#include "core/services/pdf_export/base.h"

#include <optional>
#include <vector>

// One line of the order as the shopping-list tab and the PDF show it.
struct LigneCommande {
    std::optional<qint64> id;     // the product, when the entry names one
    QString nom;
    double stock_actuel = 0.0;
    double quantite = 0.0;
    double prix_estime = 0.0;     // FCFA per unit

    double total() const { return quantite * prix_estime; }
};

// The lines of shopping-list entries, in their order; an absent key reads
// its default (empty name, 0). An entry without `prix_estime` is priced at
// its product's purchase price, read by `id` in one read of the shop's
// database (0 when the product is unknown or the read fails, logged).
std::vector<LigneCommande> lignes_commande(const std::vector<config::JsonValue>& items);

class ShoppingListExporter : public PDFExportBase {
public:
    static constexpr const char* TEXT_COLOR = "#2d3436";
    static constexpr const char* LINE_COLOR = "#b2bec3";
    static constexpr const char* HEADER_BG = "#f1f2f6";

    ShoppingListExporter(QString filename, std::vector<config::JsonValue> items);

    // Builds the order and writes it. Never throws.
    docs::Resultat generate();

    // The note's style: 8 pt grey italic, left-aligned.
    static docs::StyleParagraphe _get_observation_style();

    std::vector<config::JsonValue> items;
};
