#pragma once
// The chart of accounts page: the chart the books were loaded with, as a
// tree (code, label, nature, type), and a search by a piece of a code or a
// label: each matching account with all its sub-accounts, at the top level.
#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "core/services/comptabilite/service.h"
#include "ui/widgets/base_widget.h"

#include <QList>

#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class RefreshIconButton;

class PlanComptableWidget : public BaseWidget {
    Q_OBJECT
public:
    using Noeud = comptabilite_pelvor::syscohada::NoeudPlan;

    explicit PlanComptableWidget(QWidget* parent = nullptr);

    // The whole chart, its first two levels open.
    void refresh() override;
    // An empty text gives the whole chart; else the matches, all open.
    void _rechercher(const QString& texte);
    // The nodes, in pre-order, whose code or label holds `texte` (lower
    // case), each with its whole sub-tree.
    static std::vector<Noeud> chercher(const std::vector<Noeud>& noeuds, const QString& texte);

    std::shared_ptr<comptabilite::ComptabiliteService> service;
    QLineEdit* search_input = nullptr;
    RefreshIconButton* btn_refresh = nullptr;
    QTreeWidget* tree = nullptr;

private:
    void _setup_ui();
    QList<QTreeWidgetItem*> _creer_items(const std::vector<Noeud>& noeuds);
    static QTreeWidgetItem* _creer_item(const Noeud& n);
};
