#include "ui/widgets/comptabilite/plan_comptable_widget.h"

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
    _setup_ui();
    refresh();
}

void PlanComptableWidget::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* barre = new QHBoxLayout;
    auto* legende = new QLabel(QStringLiteral("Rechercher:"));
    legende->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(theme::TEXT_SECONDARY)));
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
    tree->clear();
    _ajouter_noeuds(nullptr, service->chargeur->get_arborescence());
    tree->expandToDepth(1);
}

void PlanComptableWidget::_ajouter_noeuds(QTreeWidgetItem* parent, const std::vector<Noeud>& noeuds)
{
    for (const Noeud& n : noeuds) {
        const QStringList cellules = {n.code, n.libelle, n.nature, n.type};
        auto* item = parent ? new QTreeWidgetItem(parent, cellules) : new QTreeWidgetItem(tree, cellules);
        if (!n.enfants.empty())
            _ajouter_noeuds(item, n.enfants);
    }
}

std::vector<PlanComptableWidget::Noeud> PlanComptableWidget::chercher(const std::vector<Noeud>& noeuds,
                                                                      const QString& texte)
{
    std::vector<Noeud> trouves;
    for (const Noeud& n : noeuds) {
        if (n.code.toLower().contains(texte) || n.libelle.toLower().contains(texte))
            trouves.push_back(n);
        if (!n.enfants.empty()) {
            std::vector<Noeud> dessous = chercher(n.enfants, texte);
            trouves.insert(trouves.end(), std::make_move_iterator(dessous.begin()),
                           std::make_move_iterator(dessous.end()));
        }
    }
    return trouves;
}

void PlanComptableWidget::_rechercher(const QString& texte)
{
    if (texte.isEmpty()) {
        refresh();
        return;
    }
    tree->setUpdatesEnabled(false);
    tree->clear();
    _ajouter_noeuds(nullptr, chercher(service->chargeur->get_arborescence(), texte.toLower()));
    tree->expandAll();
    tree->setUpdatesEnabled(true);
}
