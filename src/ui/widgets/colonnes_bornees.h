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
