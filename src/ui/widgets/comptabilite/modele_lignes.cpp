#include "ui/widgets/comptabilite/modele_lignes.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>

ModeleLignes::ModeleLignes(QStringList entetes, QObject* parent)
    : QAbstractTableModel(parent), m_entetes(std::move(entetes))
{
}

void ModeleLignes::remplacer(int lignes, Cellule cellule)
{
    beginResetModel();
    m_lignes = lignes;
    m_cellule = std::move(cellule);
    endResetModel();
}

int ModeleLignes::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_lignes;
}

int ModeleLignes::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entetes.size());
}

QVariant ModeleLignes::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_cellule || index.row() >= m_lignes)
        return {};
    return m_cellule(index.row(), index.column(), role);
}

QVariant ModeleLignes::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_entetes.size())
        return m_entetes.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

namespace compta_ui {

std::vector<int> lignes_les_plus_longues(int lignes, int colonnes, const std::function<int(int ligne, int colonne)>& longueur)
{
    std::vector<int> plus_longues(size_t(std::max(colonnes, 0)), -1);
    std::vector<int> longueurs(plus_longues.size(), -1);
    for (int l = 0; l < lignes; ++l)
        for (int c = 0; c < colonnes; ++c) {
            const int n = longueur(l, c);
            if (n > longueurs[size_t(c)]) {
                longueurs[size_t(c)] = n;
                plus_longues[size_t(c)] = l;
            }
        }
    return plus_longues;
}

int longueur_montant(qint64 montant)
{
    int chiffres = 1;
    for (qint64 reste = montant < 0 ? -(montant / 10) : montant / 10; reste > 0; reste /= 10)
        ++chiffres;
    return chiffres + (chiffres - 1) / 3 + (montant < 0 ? 1 : 0);
}

void ajuster_colonnes(QTableView* table, const std::vector<int>& lignes)
{
    QAbstractItemModel* modele = table->model();
    QHeaderView* entete = table->horizontalHeader();
    for (int c = 0; c < modele->columnCount() && c < int(lignes.size()); ++c) {
        if (entete->sectionResizeMode(c) != QHeaderView::Interactive && entete->sectionResizeMode(c) != QHeaderView::Fixed)
            continue;
        int largeur = entete->sectionSizeHint(c);
        if (lignes[size_t(c)] >= 0 && lignes[size_t(c)] < modele->rowCount())
            largeur = std::max(largeur, table->sizeHintForIndex(modele->index(lignes[size_t(c)], c)).width()
                                            + (table->showGrid() ? 1 : 0));
        entete->resizeSection(c, largeur);
    }
}

} // namespace compta_ui
