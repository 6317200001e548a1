/*
 * Serves table cells on demand through a function the page supplies, and sizes columns from a
 * small sample of rows. remplacer() swaps the row count and the cell function inside one model
 * reset, and data() then calls that function for every role the view asks about. For the widths,
 * lignes_les_plus_longues() picks candidate rows by character count without touching a widget, and
 * ajuster_colonnes() measures just those cells in the view.
 */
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
    // An unset function must be caught here, since calling an empty std::function throws.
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

LignesLesPlusLongues lignes_les_plus_longues(int lignes, int colonnes,
                                             const std::function<int(int ligne, int colonne)>& longueur)
{
    // Each column keeps a heap of at most 8 rows. The reversed comparison puts the shortest kept
    // text at the front, so one test decides whether a new row gets in. With lengths 5 to 12 kept,
    // a text of 9 evicts the 5, while another 5 is dropped: on a tie the earlier row stays.
    constexpr size_t kCandidates = 8;
    using Candidate = std::pair<int, int>;   // (length, row); the shortest kept first
    // A negative column count is raised to 0 first, as the cast to size_t would turn it into a
    // huge size.
    std::vector<std::vector<Candidate>> gardees(size_t(std::max(colonnes, 0)));
    const auto plus_longue = [](const Candidate& a, const Candidate& b) { return a.first > b.first; };
    for (int l = 0; l < lignes; ++l)
        for (int c = 0; c < colonnes; ++c) {
            std::vector<Candidate>& tas = gardees[size_t(c)];
            const int n = longueur(l, c);
            if (tas.size() < kCandidates) {
                tas.emplace_back(n, l);
                std::push_heap(tas.begin(), tas.end(), plus_longue);
            } else if (n > tas.front().first) {
                std::pop_heap(tas.begin(), tas.end(), plus_longue);
                tas.back() = {n, l};
                std::push_heap(tas.begin(), tas.end(), plus_longue);
            }
        }
    LignesLesPlusLongues resultat(gardees.size());
    // Rows come out in heap order, not sorted by length or row number.
    for (size_t c = 0; c < gardees.size(); ++c)
        for (const Candidate& k : gardees[c])
            resultat[c].push_back(k.second);
    return resultat;
}

int longueur_montant(qint64 montant)
{
    int chiffres = 1;
    // The division comes before the negation because the smallest qint64 has no positive
    // counterpart, while its tenth has one. For -1250000, reste starts at 125000 and takes 6 turns
    // to reach 0, so 7 digits, 2 separators and the sign make 10.
    for (qint64 reste = montant < 0 ? -(montant / 10) : montant / 10; reste > 0; reste /= 10)
        ++chiffres;
    return chiffres + (chiffres - 1) / 3 + (montant < 0 ? 1 : 0);
}

void ajuster_colonnes(QTableView* table, const LignesLesPlusLongues& lignes)
{
    QAbstractItemModel* modele = table->model();
    QHeaderView* entete = table->horizontalHeader();
    const int grille = table->showGrid() ? 1 : 0;
    for (int c = 0; c < modele->columnCount(); ++c) {
        // Stretch and ResizeToContents sections get their width from the header itself, so they
        // are left alone.
        if (entete->sectionResizeMode(c) != QHeaderView::Interactive && entete->sectionResizeMode(c) != QHeaderView::Fixed)
            continue;
        int largeur = entete->sectionSizeHint(c);
        if (c < int(lignes.size()))
            for (int r : lignes[size_t(c)])
                if (r >= 0 && r < modele->rowCount())
                    largeur = std::max(largeur, table->sizeHintForIndex(modele->index(r, c)).width() + grille);
        entete->resizeSection(c, largeur);
    }
}

} // namespace compta_ui
