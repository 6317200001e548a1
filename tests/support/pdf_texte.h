#pragma once
// Reading back the PDFs the program writes: their text (pdftotext, one page
// or all) and their page count (pdfinfo), as the tests check texts and
// structure rather than positions.
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <map>
#include <vector>

namespace test_support {

// One word as poppler reads it off a page (pdftotext -bbox): its page from
// 1, its box in points from the page's top-left corner, and the page's size.
struct MotPdf {
    int page = 0;
    QRectF cadre;
    QString texte;
    QSizeF taille_page;
};

// Every word of `chemin` in reading order; empty when poppler cannot read it.
std::vector<MotPdf> mots_pdf(const QString& chemin);

// The text of `chemin` (page `page` from 1, or every page with 0), laid out
// as on the page (a table row on one line), or in poppler's reading order
// with `disposition` false; empty when poppler cannot read the file.
QString texte_pdf(const QString& chemin, int page = 0, bool disposition = true);

// What a reader sees wrong on the pages of `mots`: a word within `marge`
// points of its sheet's edge, or one laid over a word of `entete` (a table's
// repeated header) on its page. Empty when there is nothing.
QStringList mots_mal_places(const std::vector<MotPdf>& mots, const QStringList& entete, double marge = 14.0);

// A table column's inside on the page, between its cells' paddings: from
// its left to its right, in points from the page's left edge.
struct Colonne {
    double gauche = 0;
    double droite = 0;
};

// The columns of a table of `largeurs` (points, as the document asks them)
// placed `decalage` points from the page's left edge, each less `rembourrage`
// on either side.
std::vector<Colonne> colonnes(double decalage, const std::vector<double>& largeurs, double rembourrage = 6.0);

// The words of `mots` whose centre stands in one of `dedans`'s columns (its
// paddings included) and that stick out of that column's inside by more than
// `tolerance` points: a figure drawn too large, or a table grown wider than
// its columns. Empty when there is none.
QStringList mots_hors_colonne(const std::vector<MotPdf>& mots, const std::vector<Colonne>& dedans, double tolerance = 0.5,
                              double rembourrage = 6.0);

// The pages (from 1) on which a word for which `voulu` holds stands.
template <typename F>
std::vector<int> pages_ou(const std::vector<MotPdf>& mots, F voulu)
{
    std::vector<int> pages;
    for (const MotPdf& m : mots)
        if (voulu(m.texte) && (pages.empty() || pages.back() != m.page))
            pages.push_back(m.page);
    return pages;
}

// A table's rows as they stand on the pages: each row's extent over the
// words `rangee_de` gives it (its number, from 0; -1 for any other word:
// a row's markers, its first and last words among them), on the page its
// first word stands on.
struct RangeeLue {
    int page = 0;           // 0: never seen
    double haut = 1e9;      // its highest word's top, in points from the sheet's top
    double bas = -1e9;      // its lowest word's bottom
};
std::vector<RangeeLue> rangees_lues(const std::vector<MotPdf>& mots, int rangees,
                                    const std::function<int(const QString&)>& rangee_de);

// The rows of `rangees` that stand under more blank than the table's
// smallest gap between two rows of a page plus `tolerance` points, the
// first row under a page's header excepted; each said with its page and
// its blank. Empty when there is none.
QStringList trous_entre_rangees(const std::vector<RangeeLue>& rangees, double tolerance = 1.0);

// The file's page count, 0 when it is no readable PDF.
int pages_pdf(const QString& chemin);

// Page `page` (from 1) of `chemin` as pdftoppm draws it at `dpi`, in grey;
// a null image when poppler cannot read it.
QImage image_pdf(const QString& chemin, int page, int dpi);

// The share of pixels (0 to 1) whose grey differs by more than `seuil`
// between two pictures of one size; 1 when their sizes differ.
double part_des_pixels_differents(const QImage& a, const QImage& b, int seuil = 64);

} // namespace test_support
