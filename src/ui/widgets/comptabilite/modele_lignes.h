#pragma once
// A read-only table model over rows a page keeps itself: the page gives the
// number of rows and one function answering each cell's roles (text,
// alignment, colours, font). A view then builds nothing per cell, so a
// year of journal lines costs the rows' own memory and no more.
#include <QAbstractTableModel>
#include <QStringList>

#include <functional>
#include <vector>

class QTableView;

class ModeleLignes : public QAbstractTableModel {
    Q_OBJECT
public:
    using Cellule = std::function<QVariant(int ligne, int colonne, int role)>;

    explicit ModeleLignes(QStringList entetes, QObject* parent = nullptr);

    // The new rows, all at once (a reset of the model).
    void remplacer(int lignes, Cellule cellule);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_entetes;
    int m_lignes = 0;
    Cellule m_cellule;
};

namespace compta_ui {

// For each of `colonnes` columns, the rows among `lignes` whose texts are
// the longest, by `longueur(ligne, colonne)` (the number of characters the
// cell shows; any thread), a few per column since two texts of one length
// differ in width. What a column must be wide enough for: a worker finds
// these rows in a year of lines, the GUI thread then measures a few cells
// per column.
using LignesLesPlusLongues = std::vector<std::vector<int>>;
LignesLesPlusLongues lignes_les_plus_longues(int lignes, int colonnes,
                                             const std::function<int(int ligne, int colonne)>& longueur);
// The characters of an amount as the tables write it ("-1,250,000": 10).
int longueur_montant(qint64 montant);
// Each column of `table` (those not stretched) as wide as its header and
// its cells in `lignes[colonne]` (none: the header alone), as
// resizeColumnsToContents would make it from every row.
void ajuster_colonnes(QTableView* table, const LignesLesPlusLongues& lignes = {});

} // namespace compta_ui
