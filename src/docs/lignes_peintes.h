#pragma once
// A long table of plain text is not handed to QTextTable, whose layout and
// painting cost grows with every cell (seconds for a day of two thousand
// till movements): its rows are painted by the layer with the look of the
// table's collapsed borders, cut into pages (a row is never split over two
// pages), the header rows repeated at the top of each page; each page of
// rows is one inline object of the story. Internal to the document layer.
#include "docs/document.h"

#include <QColor>
#include <QPointF>
#include <QTextCursor>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

class QPainter;
class QRectF;
class QTextDocument;
class QTextLayout;

namespace docs {

// From this many rows a table the layer can paint is painted.
inline constexpr std::size_t LIGNES_PEINTES_DES = 40;

struct Trait {
    double epaisseur = 0.0;
    QColor couleur;
};

struct CellulePeinte {
    std::shared_ptr<QTextLayout> texte;     // none: an empty cell
    QColor couleur;
    QColor fond;
    Trait gauche;                            // the band on the cell's left, collapsed with its neighbour's
    Trait haut;                              // the band above, collapsed with the row before
    Trait bas;                               // drawn when the row ends its table or its page
    QPointF origine;                         // of the text, from the cell's top-left corner
};

struct LignePeinte {
    std::vector<double> xs;                  // column edges from the object's left, one more than cells
    std::vector<CellulePeinte> cellules;
    Trait droite;                            // the last cell's right band
    double bande_haut = 0.0;
    double contenu = 0.0;                    // paddings and text
    double bande_bas = 0.0;
    bool fin_table = false;

    double hauteur() const { return bande_haut + contenu + (fin_table ? bande_bas : 0.0); }
};

// Paints `l` in `rect`; `fermer` draws its bottom band (the row ends a page).
void peindre_ligne(QPainter& p, const QRectF& rect, const LignePeinte& l, bool fermer);

// The rows of one page of a long table, painted as one object: each row,
// and whether it closes the page (its bottom band drawn).
struct Morceau {
    std::vector<std::pair<int, bool>> lignes;
    double hauteur = 0.0;
};

// A table of the story waiting for its rows: they are cut into pages once
// the story before it is laid out.
struct TableauPeint {
    QTextCursor ancre;                       // in the empty block of the story that takes the rows
    double espace_avant = 0.0;               // points, above the first page's rows
    double espace_apres = 0.0;               // points, under the last page's rows
    std::vector<int> entete;                 // row indexes, repeated on each page
    std::vector<int> corps;
};

// Puts the rows of `t` (indexes into `lignes`) after the laid-out story
// before it, one object a page appended to `morceaux`.
void placer_lignes(QTextDocument& doc, const MiseEnPage& m, const TableauPeint& t,
                   const std::vector<LignePeinte>& lignes, std::vector<Morceau>& morceaux);

// Paints the page of rows `morceau` in `r`.
void peindre_morceau(QPainter& p, const QRectF& r, const Morceau& morceau, const std::vector<LignePeinte>& lignes);

} // namespace docs
