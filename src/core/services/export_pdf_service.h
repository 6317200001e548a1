#pragma once
// The stock-movement history of one product as a landscape A4 PDF: title,
// filters, export moment, one row per movement (date, type in its colour,
// quantity, stock before and after in the product's packagings, price,
// reason), the current stock and a summary of entries, exits and count.
#include "core/services/export_historique.h"
#include "docs/document.h"

class ExportPDFService : public ExportHistorique {
public:
    ExportPDFService();

    // The quantity of base units in the product's packagings, compact:
    // "2 Carton, 1 Pièce", "1 Carton, 1.50 Pièce", "5 Pièce", "0.00 Pièce";
    // without a product, two grouped decimals and no unit.
    static QString formater_stock(double quantite_base, const Produit* produit = nullptr);

    // The document, laid out (tests and the export).
    docs::Document document(const std::vector<MouvementDict>& mouvements, const Produit& produit,
                            const QString& date_debut, const QString& date_fin, const QString& type_filtre) const;

    // Writes the PDF at `chemin_fichier` (an existing file is replaced; a
    // failed write keeps it). A failure is printed and logged with its
    // reason, and answers it in the save's words. Never throws.
    Resultat exporter_historique(const std::vector<MouvementDict>& mouvements, const Produit& produit,
                                 const QString& date_debut, const QString& date_fin, const QString& type_filtre,
                                 const QString& chemin_fichier) override;

    // The styles of the document ("CustomTitle", "TableHeader", "TableCell",
    // "TotalStyle"), by name.
    docs::StyleParagraphe style(const QString& nom) const;

private:
    void setup_styles();
    std::vector<docs::StyleParagraphe> m_styles;
};
