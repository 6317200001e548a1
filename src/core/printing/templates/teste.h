#pragma once
// A stand-alone A4 invoice template: it reads no settings and prints every
// figure as given. Its company block is the product's neutral identity
// ("PELVORPOS"); the footer and rule are those of the sale invoice.
#include "docs/document.h"

#include <QString>

#include <vector>

namespace templates {

struct ArticleModele {
    QString product;
    double price = 0.0;
    double qty = 0.0;
    double total = 0.0;
};

struct VenteModele {
    QString date;
    QString invoice;
    QString client;
    QString clientPhone;
    QString clientAddress;
    std::vector<ArticleModele> items;
    double total = 0.0;
    double paid = 0.0;
    double remaining = 0.0;    // printed as given, never derived
};

// Writes the invoice to `filename` with the logo of `logo_path` (the bold
// product name when it is no readable picture). Never throws.
docs::Resultat generate_invoice_pdf(const VenteModele& sale_data, const QString& filename = QStringLiteral("facture.pdf"),
                                    const QString& logo_path = QStringLiteral("logo.png"));

} // namespace templates
