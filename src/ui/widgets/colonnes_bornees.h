#pragma once
// The columns of a table that lists names (a login, a product): each as
// wide as its content, measured once its rows are loaded, and the columns
// of names sharing what the view leaves after the others, none wider than
// its content, so that a long name is cut with "…" (whole in its item's
// tooltip) rather than push the other columns out of view. A resize only
// shares the room again: measuring every row at each step of a drag makes
// the window stutter.
#include <QList>
#include <QObject>
#include <QStyledItemDelegate>

#include <algorithm>
#include <vector>

class QTableView;

// The least a column of names keeps, in pixels: a few letters and "…".
inline constexpr int NOM_MINIMAL = 60;

// Widths of columns of names whose contents take `naturelles` pixels,
// sharing `place`: the narrowest served first, each no wider than its
// content and no narrower than NOM_MINIMAL, one shorter than its share
// leaving the rest to the others.
std::vector<int> partager_la_place(const std::vector<int>& naturelles, int place);

class ColonnesBornees : public QObject {
public:
    ColonnesBornees(QTableView* table, QList<int> colonnes_de_noms);

    // After the rows are loaded: every column measured, then placed.
    void mesurer();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void placer();

    QTableView* m_table;
    QList<int> m_noms;
    std::vector<int> m_naturelles;   // by column, as wide as its content
};

// A column sized to its contents (QHeaderView::ResizeToContents) whose cells
// hold stored texts (a category, a stock in packagings): its cells ask for
// no more than `largeur` pixels, so a text of hundreds of letters is cut
// with "…" in its cell rather than push the other columns out of view.
class LargeurBornee : public QStyledItemDelegate {
public:
    LargeurBornee(int largeur, QObject* parent) : QStyledItemDelegate(parent), m_largeur(largeur) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setWidth(std::min(s.width(), m_largeur));
        return s;
    }

private:
    int m_largeur;
};
