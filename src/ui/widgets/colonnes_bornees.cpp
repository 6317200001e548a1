#include "ui/widgets/colonnes_bornees.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace {

// The least a column of names keeps, in pixels: a few letters and "…".
constexpr int NOM_MINIMAL = 60;

} // namespace

ColonnesBornees::ColonnesBornees(QTableView* table, QList<int> colonnes_de_noms)
    : QObject(table), m_table(table), m_noms(std::move(colonnes_de_noms))
{
    QHeaderView* entete = table->horizontalHeader();
    entete->setSectionResizeMode(QHeaderView::Interactive);
    entete->setStretchLastSection(false);
    table->viewport()->installEventFilter(this);
}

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
    // The room left shared among the names, the narrowest served first:
    // one shorter than its share leaves the rest to the others.
    QList<int> noms;
    for (int c : m_noms)
        if (c >= 0 && std::size_t(c) < m_naturelles.size())
            noms << c;
    std::sort(noms.begin(), noms.end(), [&](int a, int b) { return m_naturelles[std::size_t(a)] < m_naturelles[std::size_t(b)]; });
    int reste = m_table->viewport()->width() - autres;
    for (int i = 0; i < noms.size(); ++i) {
        const int part = reste / int(noms.size() - i);
        const int largeur = std::max(NOM_MINIMAL, std::min(m_naturelles[std::size_t(noms[i])], part));
        entete->resizeSection(noms[i], largeur);
        reste -= largeur;
    }
}
