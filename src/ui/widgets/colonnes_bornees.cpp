/*
 * Keeps a table's columns within its view by splitting the work in two: mesurer reads the content
 * widths and stores them, and placer turns the stored widths into section sizes. A resize of the
 * viewport calls placer alone. Until mesurer has run there are no stored widths, and a resize
 * changes nothing.
 */
#include "ui/widgets/colonnes_bornees.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

// For contents of 300, 80 and 200 in 400 pixels, the 80 is served first and keeps 80 (share 133),
// then 200 gets 160 of the 320 left, and 300 the last 160. NOM_MINIMAL wins over both content and
// share: three long names in 100 pixels still get 60 each, 180 in all.
std::vector<int> partager_la_place(const std::vector<int>& naturelles, int place)
{
    std::vector<int> ordre(naturelles.size());
    for (std::size_t i = 0; i < ordre.size(); ++i)
        ordre[i] = int(i);
    std::sort(ordre.begin(), ordre.end(), [&](int a, int b) { return naturelles[std::size_t(a)] < naturelles[std::size_t(b)]; });
    std::vector<int> largeurs(naturelles.size());
    int reste = place;
    for (std::size_t i = 0; i < ordre.size(); ++i) {
        const int part = reste / int(ordre.size() - i);
        const int largeur = std::max(NOM_MINIMAL, std::min(naturelles[std::size_t(ordre[i])], part));
        largeurs[std::size_t(ordre[i])] = largeur;
        reste -= largeur;
    }
    return largeurs;
}

ColonnesBornees::ColonnesBornees(QTableView* table, QList<int> colonnes_de_noms)
    : QObject(table), m_table(table), m_noms(std::move(colonnes_de_noms))
{
    QHeaderView* entete = table->horizontalHeader();
    entete->setSectionResizeMode(QHeaderView::Interactive);
    entete->setStretchLastSection(false);
    table->viewport()->installEventFilter(this);
}

// Call it again after the rows change, since placer works from the stored widths.
void ColonnesBornees::mesurer()
{
    const QHeaderView* entete = m_table->horizontalHeader();
    const QAbstractItemView* vue = m_table;   // QTableView keeps its measure protected
    const int colonnes = m_table->model() ? m_table->model()->columnCount() : 0;
    m_naturelles.assign(std::size_t(colonnes), 0);
    for (int c = 0; c < colonnes; ++c)
        m_naturelles[std::size_t(c)] = std::max(vue->sizeHintForColumn(c), entete->sectionSizeHint(c));
    placer();
}

bool ColonnesBornees::eventFilter(QObject* objet, QEvent* evenement)
{
    if (evenement->type() == QEvent::Resize && objet == m_table->viewport())
        placer();
    return QObject::eventFilter(objet, evenement);
}

void ColonnesBornees::placer()
{
    QHeaderView* entete = m_table->horizontalHeader();
    int autres = 0;
    for (std::size_t c = 0; c < m_naturelles.size(); ++c)
        if (!m_noms.contains(int(c))) {
            entete->resizeSection(int(c), m_naturelles[c]);
            autres += m_naturelles[c];
        }
    // The room left shared among the names.
    QList<int> noms;
    std::vector<int> naturelles;
    // Column numbers outside the measured range are dropped, so noms and naturelles stay index for
    // index.
    for (int c : m_noms)
        if (c >= 0 && std::size_t(c) < m_naturelles.size()) {
            noms << c;
            naturelles.push_back(m_naturelles[std::size_t(c)]);
        }
    const std::vector<int> largeurs = partager_la_place(naturelles, m_table->viewport()->width() - autres);
    for (int i = 0; i < noms.size(); ++i)
        entete->resizeSection(noms[i], largeurs[std::size_t(i)]);
}
