#include "docs/lignes_entieres.h"

#include "docs/pieces_texte.h"
#include "docs/police.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <vector>

namespace docs {

namespace {

// How far past a page's foot a row may end and still be whole on its page
// (Qt's rounding of a row's place), in points.
constexpr double DEPASSEMENT_DU_PIED = 0.5;
// How far short of the foot a blank ends: half of what the first lines of
// the row after it need above the foot (its window, see
// `avance_sous_le_pied`), and at least this much (points).
constexpr double AVANCE_MINIMALE = 0.02;
// The share of that room a blank's end may miss its place by, as the rows
// stand, before it is set again.
constexpr double RETOUCHE_DU_BLANC = 0.5;
// How much a row's height read from its place may exceed its lines' sum and
// still be its own (points): beyond, Qt stretched it to a page's foot.
constexpr double ECART_DE_RANG_MAXIMAL = 2.0;
// How many times the blanks are set again from the rows measured where they
// stand, before the rows still split are mended one by one.
constexpr int REPRISES_DES_BLANCS = 3;

// The cells that start in row `r` (not those spanning from above).
std::vector<QTextTableCell> cellules_de(QTextTable* t, int r)
{
    std::vector<QTextTableCell> cellules;
    for (int col = 0; col < t->columns(); ++col) {
        const QTextTableCell cel = t->cellAt(r, col);
        if (cel.isValid() && cel.row() == r && cel.column() == col)
            cellules.push_back(cel);
    }
    return cellules;
}

// A cell's content as its lines stack, whatever page they fall on: every
// paragraph of the layer has a fixed line height.
double hauteur_des_lignes(const QTextTableCell& cel)
{
    double h = 0.0;
    const QTextBlock fin = cel.lastCursorPosition().block();
    for (QTextBlock b = cel.firstCursorPosition().block(); b.isValid(); b = b.next()) {
        const QTextBlockFormat f = b.blockFormat();
        h += (f.topMargin() + f.bottomMargin()) / facteur_qt();
        const QTextLayout* lignes = b.layout();
        for (int i = 0; i < lignes->lineCount(); ++i)
            h += f.lineHeightType() == QTextBlockFormat::FixedHeight ? f.lineHeight() / facteur_qt()
                                                                       : lignes->lineAt(i).height();
        if (b == fin)
            break;
    }
    return h;
}

// The height of the first line of a cell's first block.
double premiere_ligne(const QTextTableCell& cel)
{
    const QTextBlock b = cel.firstCursorPosition().block();
    const QTextBlockFormat f = b.blockFormat();
    if (f.lineHeightType() == QTextBlockFormat::FixedHeight)
        return f.lineHeight() / facteur_qt();
    const QTextLayout* lignes = b.layout();
    return lignes && lignes->lineCount() > 0 ? lignes->lineAt(0).height() : 0.0;
}

// How far short of a page's foot a blank before row `r` ends. Qt moves a
// row whole to the next page when none of its cells' first lines fits
// above the foot (a cell's paddings and its first line): so the row starts
// on the next page when the blank ends anywhere within that least room
// above the foot, and the blank's own line stays on its page when it ends
// short of the foot. Half the room: a forecast of the rows' places (Qt
// rounds them, and a blank is a line of its own) may miss either way
// without the blank crossing the foot or the row staying under it.
double avance_sous_le_pied(QTextTable* t, int r)
{
    double besoin = std::numeric_limits<double>::max();
    for (const QTextTableCell& cel : cellules_de(t, r)) {
        const QTextTableCellFormat f = cel.format().toTableCellFormat();
        besoin = std::min(besoin, (f.topPadding() + f.bottomPadding()) / facteur_qt() + premiere_ligne(cel));
    }
    return std::max(besoin / 2, AVANCE_MINIMALE);
}

bool est_un_blanc(QTextTable* t, int r)
{
    return t->cellAt(r, 0).format().boolProperty(P_BLANC_DE_PIED);
}

void regler_blanc(QTextTableCell cel, double hauteur)
{
    QTextTableCellFormat f;
    f.setFont(police(1.0));   // its empty line takes (almost) no room
    f.setProperty(P_BLANC_DE_PIED, true);
    f.setTopPadding(u(std::max(0.0, hauteur)));
    f.setBottomPadding(0);
    f.setLeftPadding(0);
    f.setRightPadding(0);
    cel.setFormat(f);
}

// A row of one cell across the table, without lines or background,
// `hauteur` points high: the blank down to a page's foot.
void inserer_blanc(QTextTable* t, int r, double hauteur)
{
    t->insertRows(r, 1);
    t->mergeCells(r, 0, 1, t->columns());
    regler_blanc(t->cellAt(r, 0), hauteur);
    // Only the block's format: its character format is the cell's.
    QTextCursor c = t->cellAt(r, 0).firstCursorPosition();
    c.setBlockFormat(bloc_neutre());
}

double hauteur_du_blanc(QTextTable* t, int r)
{
    return t->cellAt(r, 0).format().toTableCellFormat().topPadding() / facteur_qt();
}

// The changes `modifier` makes, in one edit block: Qt lays the table out
// once at its end, not at each of their steps.
void en_un_bloc(QTextDocument& doc, const std::function<void()>& modifier)
{
    QTextCursor bloc(&doc);
    bloc.beginEditBlock();
    modifier();
    bloc.endEditBlock();
}

// One table of a laid-out story and the pages its rows meet.
class Passe {
public:
    Passe(QTextDocument& doc, const MiseEnPage& m, QTextTable* t) : m_doc(doc), m_table(t)
    {
        m_hauteur = m.pas_des_pages();
        m_bas_page = m_hauteur - m.marges.bottom() - m.rembourrage;
        // The table's top margin counts against the foot in Qt's layout.
        const double marge = t->format().topMargin() / facteur_qt();
        m_pied = m_bas_page - marge;
        m_corps = m.marges.top() + m.rembourrage + marge;
    }

    int entete() const { return std::max(0, m_table->format().headerRowCount()); }

    // A blank before each row the pages would split, from the rows' heights
    // as they stand, until the blanks stand where the pages ask; then each
    // row still split is mended where it lies.
    bool garder()
    {
        if (entete() >= m_table->rows())
            return false;
        bool change = false;
        for (int i = 0; i < REPRISES_DES_BLANCS && regler_les_blancs(); ++i)
            change = true;
        return raccommoder() || change;
    }

private:
    QTextDocument& m_doc;
    QTextTable* m_table;
    double m_hauteur = 0.0;
    double m_bas_page = 0.0;
    double m_pied = 0.0;     // the foot Qt lays the table's cells against, from the page's top
    double m_corps = 0.0;    // where the header Qt repeats starts, from the page's top

    // Where the content of row `r` starts and ends on the laid-out story
    // (its cells' first and last blocks), and where the row itself starts
    // (the first block of its tallest cell, less its padding).
    struct Etendue {
        double haut = std::numeric_limits<double>::max();
        double bas = std::numeric_limits<double>::lowest();
        double debut = std::numeric_limits<double>::max();
    };
    Etendue etendue(int r) const
    {
        const auto* l = m_doc.documentLayout();
        Etendue e;
        for (const QTextTableCell& cel : cellules_de(m_table, r)) {
            const double haut = l->blockBoundingRect(cel.firstCursorPosition().block()).top();
            e.haut = std::min(e.haut, haut);
            e.bas = std::max(e.bas, l->blockBoundingRect(cel.lastCursorPosition().block()).bottom());
            e.debut = std::min(e.debut, haut - cel.format().toTableCellFormat().topPadding() / facteur_qt());
        }
        return e;
    }

    double page_de(double y) const { return std::floor(y / m_hauteur); }
    double pied_de(double y) const { return page_de(y) * m_hauteur + m_pied; }

    // True when the pages split row `r` (a blank may reach a little past
    // the foot: it draws nothing).
    bool coupee(int r) const
    {
        if (est_un_blanc(m_table, r))
            return false;
        const Etendue e = etendue(r);
        return e.haut <= e.bas && e.bas > page_de(e.haut) * m_hauteur + m_bas_page + DEPASSEMENT_DU_PIED;
    }

    // Each row's height (paddings included) where nothing cuts the story
    // into pages: the height it takes wherever it stands.
    struct Naturelles {
        std::vector<double> hauteur;
        // Where the rows under the repeated header start, from a page's top,
        // read where a row opens a page; none read: none.
        std::optional<double> corps;
    };

    // Measured on the laid-out pages: a row is as high as from its start to
    // the next row's where that one follows it on its page; any other row
    // (the last, one before a page break, one the pages split) is summed
    // from its cells' lines, corrected by what the sum misses on the rows
    // read both ways (Qt's rounding of a row's place).
    Naturelles mesurer() const
    {
        const int lignes = m_table->rows();
        std::vector<double> debut;
        std::vector<bool> coupees;
        for (int r = 0; r < lignes; ++r) {
            debut.push_back(etendue(r).debut);
            coupees.push_back(coupee(r));
        }
        Naturelles n;
        std::vector<double> somme;
        double ecart = 0.0;
        int lues = 0;
        for (int r = 0; r < lignes; ++r) {
            double h = 0.0;
            for (const QTextTableCell& cel : cellules_de(m_table, r)) {
                const QTextTableCellFormat f = cel.format().toTableCellFormat();
                h = std::max(h, (f.topPadding() + f.bottomPadding() + f.topBorder() + f.bottomBorder()) / facteur_qt()
                                    + hauteur_des_lignes(cel));
            }
            somme.push_back(h);
            const std::size_t i = std::size_t(r);
            const bool suivie = r + 1 < lignes && !coupees[i] && !coupees[i + 1]
                                && page_de(debut[i + 1]) == page_de(debut[i])
                                && debut[i + 1] - debut[i] - h <= ECART_DE_RANG_MAXIMAL;
            n.hauteur.push_back(suivie ? debut[i + 1] - debut[i] : -1.0);
            if (suivie && !est_un_blanc(m_table, r)) {
                ecart += n.hauteur.back() - h;
                ++lues;
            }
        }
        if (lues > 0)
            ecart /= lues;
        for (int r = entete() + 1; r < lignes; ++r) {
            const std::size_t i = std::size_t(r);
            if (est_un_blanc(m_table, r) || coupees[i] || coupees[i - 1] || page_de(debut[i]) == page_de(debut[i - 1]))
                continue;
            const double haut = debut[i] - page_de(debut[i]) * m_hauteur;
            n.corps = std::min(n.corps.value_or(haut), haut);
        }
        for (std::size_t i = 0; i < n.hauteur.size(); ++i)
            if (n.hauteur[i] < 0)
                n.hauteur[i] = somme[i] + ecart;
        return n;
    }

    // The blank each row needs before it, from the rows' natural heights
    // laid one under the other (blanks left out): a row that would cross a
    // page's foot, and is not taller than a page, starts the next page.
    std::map<int, double> blancs_voulus(const Naturelles& n) const
    {
        const int premiere = entete();
        double entete_haut = 0.0;
        for (int r = 0; r < premiere; ++r)
            entete_haut += n.hauteur[std::size_t(r)];
        const double corps = n.corps.value_or(m_corps + entete_haut);
        const double corps_page = m_pied - corps;
        std::map<int, double> voulus;
        double y = etendue(premiere).debut;
        for (int r = premiere; r < m_table->rows(); ++r) {
            if (est_un_blanc(m_table, r))
                continue;
            const double haut = n.hauteur[std::size_t(r)];
            if (y + haut > pied_de(y) + DEPASSEMENT_DU_PIED && haut <= corps_page && r > premiere) {
                // A row of one line too: Qt would move it whole itself, but
                // stretch the row above it to the foot, whose text, set in
                // its middle or at its bottom, would then stand under a hole.
                voulus[r] = pied_de(y) - y - avance_sous_le_pied(m_table, r);
                y = (page_de(y) + 1) * m_hauteur + corps;
            }
            y += haut;
        }
        return voulus;
    }

    // The blanks set to what the rows as they stand ask, all in one edit
    // block: resized, removed where the row after it fits, put where one
    // is missing. True when one changed.
    bool regler_les_blancs()
    {
        const std::map<int, double> voulus = blancs_voulus(mesurer());
        std::vector<std::function<void()>> pas;
        // From the last row: each change leaves the rows before it in place.
        for (int r = m_table->rows() - 1; r > entete(); --r) {
            if (est_un_blanc(m_table, r))
                continue;
            const auto voulu = voulus.find(r);
            const bool blanc = est_un_blanc(m_table, r - 1);
            if (blanc && voulu == voulus.end())
                pas.push_back([this, r] { m_table->removeRows(r - 1, 1); });
            else if (blanc && std::abs(hauteur_du_blanc(m_table, r - 1) - voulu->second)
                                  > RETOUCHE_DU_BLANC * avance_sous_le_pied(m_table, r))
                pas.push_back([this, r, h = voulu->second] { regler_blanc(m_table->cellAt(r - 1, 0), h); });
            else if (!blanc && voulu != voulus.end())
                pas.push_back([this, r, h = voulu->second] { inserer_blanc(m_table, r, h); });
        }
        if (pas.empty())
            return false;
        en_un_bloc(m_doc, [&] {
            for (const auto& p : pas)
                p();
        });
        return true;
    }

    // A row the blanks missed, once laid out, each at most once (Qt lays
    // the whole table out again after each): a blank before it, or the
    // table to the next page for the first row under the header; a row
    // taller than a page stays where it is and is split, its cells aligned
    // to the top so that its figures stand on its first page by its name.
    bool raccommoder()
    {
        bool change = false;
        for (int r = entete(); r < m_table->rows(); ++r) {
            if (!coupee(r))
                continue;
            change = true;
            const QTextTableFormat avant = m_table->format();
            if (r == entete()) {
                QTextTableFormat f = avant;
                f.setPageBreakPolicy(f.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
                m_table->setFormat(f);
                if (!coupee(r))
                    continue;
                m_table->setFormat(avant);
            } else {
                const Etendue e = etendue(r);
                en_un_bloc(m_doc, [&] { inserer_blanc(m_table, r, pied_de(e.haut) - e.debut - avance_sous_le_pied(m_table, r)); });
                if (!coupee(r + 1)) {
                    ++r;
                    continue;
                }
                m_table->removeRows(r, 1);
            }
            en_un_bloc(m_doc, [&] {
                for (QTextTableCell& cel : cellules_de(m_table, r)) {
                    QTextTableCellFormat f = cel.format().toTableCellFormat();
                    f.setVerticalAlignment(QTextCharFormat::AlignTop);
                    cel.setFormat(f);
                }
            });
        }
        return change;
    }
};

} // namespace

// Qt moves a row whole only when none of its cells' first lines fits above
// the foot (a page break asked for inside a cell moves that cell's text
// alone, and the row above would be stretched to the foot), so a blank row
// is put before it, down to just short of the foot: the row's first lines
// then start past it. The blanks are foreseen from the rows' heights and
// set again from where they then stand, since a blank that ends short of
// its foot leaves its row under a hole, and one that crosses it is moved
// whole to the next page.
bool garder_lignes_entieres(QTextDocument& doc, const MiseEnPage& m, QTextTable* table)
{
    return Passe(doc, m, table).garder();
}

} // namespace docs
