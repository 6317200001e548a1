/*
 * Lays out a simple invoice from the data given at construction: title, generation line, customer
 * and date, products with their total, closing line. generate() appends these to the inherited
 * story in reading order and then saves, so it is meant to run once per instance.
 */
#include "core/services/pdf_export/invoice_exporter.h"

#include "core/db/models/formats.h"
#include "core/utils/stock_texte.h"

using namespace docs;

InvoiceExporter::InvoiceExporter(QString f, DonneesFactureSimple d)
    : PDFExportBase(std::move(f)), invoice_data(std::move(d))
{
}

Resultat InvoiceExporter::generate()
{
    // The title's pictogram is not in the documents' font: the layer leaves it out.
    add_title(QStringLiteral("🧾 FACTURE"), QStringLiteral("N° ") + invoice_data.numero.value_or(QStringLiteral("001")));
    add_header();
    // With two rows, add_table() gives the customer line the header look and the date line the
    // totals look.
    add_table({{QStringLiteral("Client"), invoice_data.client.value_or(QStringLiteral("Client divers"))},
               {QStringLiteral("Date"), invoice_data.date.value_or(QString())}},
              {3 * CM, 8 * CM});
    add_spacer(20);
    // Without products there is neither a product table nor a TOTAL row.
    if (!invoice_data.produits.empty()) {
        std::vector<std::vector<Cellule>> rangees;
        rangees.push_back({QStringLiteral("Produit"), QStringLiteral("Qté"), QStringLiteral("Prix unitaire"),
                           QStringLiteral("Total")});
        double total_global = 0;
        for (const ProduitFactureSimple& p : invoice_data.produits) {
            const double total = p.quantite * p.prix;
            // Adds the unrounded line totals, not the printed texts: 3 units at 1500 add 4500.
            total_global += total;
            rangees.push_back({p.nom, texte_quantite(p.quantite), grouped_comma_fcfa(p.prix), grouped_comma_fcfa(total)});
        }
        // Must stay the last row, because add_table() styles the last row as the totals.
        rangees.push_back({QString(), QString(), QStringLiteral("TOTAL"), grouped_comma_fcfa(total_global)});
        // The widths add up to 15 cm, within the 18 cm that the side margins leave on portrait A4.
        add_table(rangees, {6 * CM, 2 * CM, 3.5 * CM, 3.5 * CM});
    }
    add_footer();
    return save();
}
