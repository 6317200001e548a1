#pragma once
// A one-page-style invoice outside the sales invoicing: "FACTURE" with its
// number, the customer and date, the products with line totals and a
// "TOTAL" row, in the house look of the export base. Amounts are grouped
// with a comma ("4,500 FCFA").
#include "core/services/pdf_export/base.h"

#include <optional>
#include <vector>

struct ProduitFactureSimple {
    QString nom;
    double quantite = 0.0;
    double prix = 0.0;          // FCFA per unit
};

// What the invoice prints; absent values take "001", "Client divers" and
// an empty date.
struct DonneesFactureSimple {
    std::optional<QString> numero;
    std::optional<QString> client;
    std::optional<QString> date;
    std::vector<ProduitFactureSimple> produits;
};

class InvoiceExporter : public PDFExportBase {
public:
    InvoiceExporter(QString filename, DonneesFactureSimple invoice_data);

    // Builds the invoice and writes it. Never throws.
    docs::Resultat generate();

    DonneesFactureSimple invoice_data;
};
