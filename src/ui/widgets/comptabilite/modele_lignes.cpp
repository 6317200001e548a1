#include "ui/widgets/comptabilite/modele_lignes.h"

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
