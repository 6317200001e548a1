/*
 * Fills a tree with the chart of accounts and narrows it as the user types. A change in the search
 * box goes to _rechercher(), which either falls back to refresh() for an empty text or rebuilds
 * the tree from the matching nodes. Both paths ask the service's chargeur for the chart again and
 * turn its nodes into items through _creer_item().
 */
#include "ui/widgets/comptabilite/plan_comptable_widget.h"

#include "core/utils/texte_saisi.h"
#include "ui/theme/colors.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/comptabilite/journal_widget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

PlanComptableWidget::PlanComptableWidget(QWidget* parent)
    : BaseWidget(parent), service(comptabilite::ComptabiliteService::get_instance())
{
    // The widgets must exist first, as refresh() writes straight into the tree.
    _setup_ui();
    refresh();
}

void PlanComptableWidget::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* barre = new QHBoxLayout;
    auto* legende = new QLabel(QStringLiteral("Rechercher:"));
    legende->setStyleSheet(QStringLiteral("QWidget { color: %1; }").arg(QLatin1String(theme::TEXT_SECONDARY)));
    barre->addWidget(legende);
    search_input = new QLineEdit;
    search_input->setPlaceholderText(QStringLiteral("Code ou libellé..."));
    connect(search_input, &QLineEdit::textChanged, this, &PlanComptableWidget::_rechercher);
    barre->addWidget(search_input);
    btn_refresh = new RefreshIconButton(nullptr, 24, QStringLiteral("Rafraîchir"));
    connect(btn_refresh, &QPushButton::clicked, this, [this] { refresh(); });
    barre->addWidget(btn_refresh);
    layout->addLayout(barre);

    tree = new QTreeWidget;
    tree->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Libellé"), QStringLiteral("Nature"),
                           QStringLiteral("Type")});
    tree->header()->setStretchLastSection(true);
    tree->setAlternatingRowColors(true);
    tree->setStyleSheet(compta_ui::style_entetes_tableau());
    // Room for the deepest codes and the long labels of the chart, set once:
    // sizing to the contents at every keystroke of the search would cost.
    tree->setColumnWidth(0, 170);
    tree->setColumnWidth(1, 480);
    tree->setColumnWidth(2, 90);
    layout->addWidget(tree);
}

void PlanComptableWidget::refresh()
{
    // Painting is held back while the tree is emptied and refilled, so the user does not see it
    // blank in between.
    tree->setUpdatesEnabled(false);
    tree->clear();
    tree->addTopLevelItems(_creer_items(service->chargeur->get_arborescence()));
    // Depths count from 0: the top level and the one below are opened, which makes three levels
    // visible.
    tree->expandToDepth(1);
    tree->setUpdatesEnabled(true);
}

QList<QTreeWidgetItem*> PlanComptableWidget::_creer_items(const std::vector<Noeud>& noeuds)
{
    // Built apart from the tree and handed over in one call: an item put in
    // the tree one at a time tells the view each time.
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(noeuds.size()));
    for (const Noeud& n : noeuds)
        items << _creer_item(n);
    return items;
}

// Builds the whole sub-tree by recursion. addChild() gives a child to its parent item, and the
// returned root belongs to the caller until the tree takes it.
QTreeWidgetItem* PlanComptableWidget::_creer_item(const Noeud& n)
{
    auto* item = new QTreeWidgetItem(QStringList{n.code, n.libelle, n.nature, n.type});
    for (const Noeud& enfant : n.enfants)
        item->addChild(_creer_item(enfant));
    return item;
}

namespace {

// The matching nodes, in pre-order, as pointers into `noeuds`: no sub-tree is
// copied for a match.
void trouver(const std::vector<PlanComptableWidget::Noeud>& noeuds, const QString& texte,
             std::vector<const PlanComptableWidget::Noeud*>& trouves)
{
    // A node is tested before its children, which gives the pre-order. The search goes on below a
    // match: if 41 has a child 411, the text "41" finds both, so 411 appears under 41 and again at
    // the top level. Just the node's side is lowered here, so `texte` must already be in lower
    // case.
    for (const auto& n : noeuds) {
        if (n.code.toLower().contains(texte) || n.libelle.toLower().contains(texte))
            trouves.push_back(&n);
        trouver(n.enfants, texte, trouves);
    }
}

} // namespace

std::vector<PlanComptableWidget::Noeud> PlanComptableWidget::chercher(const std::vector<Noeud>& noeuds,
                                                                      const QString& texte)
{
    std::vector<const Noeud*> trouves;
    trouver(noeuds, texte, trouves);
    std::vector<Noeud> copies;
    copies.reserve(trouves.size());
    // Full copies, sub-trees included, so the result does not depend on how long `noeuds` lives.
    for (const Noeud* n : trouves)
        copies.push_back(*n);
    return copies;
}

void PlanComptableWidget::_rechercher(const QString& tape)
{
    const QString texte = lire_texte(tape);
    if (texte.isEmpty()) {
        refresh();
        return;
    }
    // Kept in a local for the whole function: `trouves` points into it, and the items are built
    // from those pointers.
    const std::vector<Noeud> arbre = service->chargeur->get_arborescence();
    std::vector<const Noeud*> trouves;
    trouver(arbre, texte.toLower(), trouves);
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(trouves.size()));
    for (const Noeud* n : trouves)
        items << _creer_item(*n);
    // The new items are ready before the old ones are cleared. With no match the list is empty and
    // so is the tree.
    tree->setUpdatesEnabled(false);
    tree->clear();
    tree->addTopLevelItems(items);
    tree->expandAll();
    tree->setUpdatesEnabled(true);
}
