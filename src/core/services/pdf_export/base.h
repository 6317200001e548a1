#pragma once
// The document base of the purchase order, the simple invoice and the
// statistics report: a target file, a page (A4 portrait unless told), the
// house margins (1.5 cm left and right, 2 cm top and bottom) and a story of
// pieces the exporter appends in reading order, with the house title,
// generation line, table, spacer and closing line. An instance makes one
// document: created, filled, saved once.
//
// Texts are placed as typed: a product called "Sel & <b>" prints so.
#include "docs/document.h"

#include <QColor>
#include <QSizeF>
#include <QString>

#include <vector>

class PDFExportBase {
public:
    static constexpr const char* PELVOR_BLUE = "#004a8d";
    static constexpr const char* PELVOR_ORANGE = "#ff9900";
    static constexpr const char* PELVOR_GREEN = "#70c9a0";
    static constexpr const char* PELVOR_RED = "#dc3545";
    static constexpr const char* GRAY_LIGHT = "#e2e8f0";
    static constexpr const char* GRAY_DARK = "#64748b";

    // A4 portrait, 595.28 x 841.89 points.
    static QSizeF a4();
    // A4 turned to landscape.
    static QSizeF a4_paysage();

    // Creates the folder of `filename` at once; a failure to do so is kept
    // and becomes save()'s answer, the file left untouched.
    explicit PDFExportBase(QString filename, QSizeF pagesize = a4());
    virtual ~PDFExportBase() = default;
    PDFExportBase(const PDFExportBase&) = delete;
    PDFExportBase& operator=(const PDFExportBase&) = delete;

    // The title in blue, 24 pt, centred; the subtitle under it in grey,
    // 12 pt, only when it is not empty.
    void add_title(const QString& title, const QString& subtitle = QString());
    // "Généré le dd/MM/yyyy à HH:mm", 8 pt grey, then 20 pt of blank.
    void add_header();
    // The house table: row 0 is the header (bold 11 pt, white on
    // `header_color`, blue when not given), repeated on every further page;
    // with more than one row the last row is the totals row (bold 12 pt,
    // white on green), whatever it holds; with more than two rows and
    // `alternate_rows`, the rows between are beige. Every cell centred, a
    // light grid on all rows but the last. Without widths, 4 cm per cell of
    // row 0 (no row: nothing is added, the omission logged).
    void add_table(const std::vector<std::vector<docs::Cellule>>& data, const std::vector<double>& col_widths = {},
                   const QColor& header_color = QColor(), bool alternate_rows = true);
    // "PelvorPOS 360 - Document généré automatiquement le dd/MM/yyyy".
    void add_footer();
    // A blank `height` points high.
    void add_spacer(double height = 20.0);
    // Lays the story out and writes the file (the old file stays when
    // anything fails). Logs "✅ PDF exporté: " or "❌ Erreur export PDF: ".
    // Never throws.
    docs::Resultat save();

    // The paragraph styles, built anew at each call.
    static docs::StyleParagraphe style_titre();
    static docs::StyleParagraphe style_sous_titre();
    static docs::StyleParagraphe style_entete();
    static docs::StyleParagraphe style_pied();

    QString filename;
    QSizeF pagesize;
    std::vector<docs::Element> story;
    docs::Document doc;

protected:
    QString m_erreur_dossier;
};
