#pragma once
// The document base of the receipt and report PDFs: a target file, an A4
// page (landscape on demand) and a story of pieces, with the house title,
// date line, spacer, table and footer.
#include "docs/document.h"

#include <QString>

#include <vector>

class BasePDFGenerator {
public:
    static constexpr const char* PELVOR_BLUE = "#004a8d";
    static constexpr const char* PELVOR_ORANGE = "#ff9900";
    static constexpr const char* PELVOR_GREEN = "#70c9a0";
    static constexpr const char* GRAY_LIGHT = "#e2e8f0";
    static constexpr const char* GRAY_DARK = "#64748b";

    // Creates the folder of `filename` (its failure is kept for save()).
    explicit BasePDFGenerator(QString filename, bool paysage = false);
    virtual ~BasePDFGenerator() = default;

    QString filename;
    QSizeF pagesize;
    std::vector<docs::Element> story;
    docs::Document doc;

    // "Ajoute un titre"
    void add_title(const QString& title, const QString& subtitle = QString());
    // "Ajoute l'en-tête avec date"
    void add_header();
    // "Ajoute le pied de page"
    void add_footer();
    // "Ajoute un espace"
    void add_spacer(double height = 20.0);
    // "Ajoute un tableau": the first row is the header, repeated on each page;
    // without widths, 4 cm a column of the first row. Nothing for no rows.
    void add_table(const std::vector<std::vector<docs::Cellule>>& data, const std::vector<double>& col_widths = {});
    // "Sauvegarde le PDF": lays the story out and writes the file. Never throws.
    docs::Resultat save();

protected:
    QString m_erreur_dossier;
};
