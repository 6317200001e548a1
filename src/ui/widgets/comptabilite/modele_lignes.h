#pragma once
// A read-only table model over rows a page keeps itself: the page gives the
// number of rows and one function answering each cell's roles (text,
// alignment, colours, font). A view then builds nothing per cell, so a
// year of journal lines costs the rows' own memory and no more.
#include <QAbstractTableModel>
#include <QStringList>

#include <functional>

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
