#pragma once
// A tooltip that holds a text a user typed (a name, a login, an address, a
// motif): drawn as typed and within the screen. Qt reads a tooltip as rich
// text whenever it looks like mark-up ("<b>Ets</b> Kone" would show "Ets" in
// bold), and breaks no word inside a tooltip, so a name of hundreds of
// letters would run as one line past the screen's edge. Every tooltip that
// holds a stored text is set through this one function, never by hand.
#include <QString>
#include <QTableWidgetItem>

// `texte` as a tooltip draws it verbatim: escaped rich text, one line where
// it holds on a third of the screen, else its spaces breakable (Qt's plain
// conversion would keep every space unbreakable, and a long name with
// spaces would be one line) and each word wider than that third broken into
// pieces with a zero-width space between them; a text whose lines would run
// past the screen's height is cut with "…" where they hold. An empty text
// gives no tooltip.
QString texte_en_bulle(const QString& texte);

// The same for a tooltip whose words are the program's own, followed by a
// stored text ("Voir " and a name): the stored text isolated, so that its
// direction marks turn nothing else.
QString texte_en_bulle(const QString& debut, const QString& texte_stocke);

// A table's cell that holds a stored text: drawn cut with "…" to its
// column, its whole text in its tooltip, written when the tooltip is asked
// for (a list of thousands of rows pays nothing for it).
class CelluleNommee : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    QVariant data(int role) const override;
};
