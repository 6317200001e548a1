#pragma once
// The settings' chart-of-accounts page: the SYSCOHADA chart the books use,
// as a read-only tree searched by code or label.
#include "ui/widgets/base_widget.h"

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace comptabilite_pelvor::syscohada {
class ChargeurPlanComptable;
struct NoeudPlan;
}

class PlanComptableParamWidget : public BaseWidget {
    Q_OBJECT
public:
    // Without a chart, the one the process's books hold.
    explicit PlanComptableParamWidget(const comptabilite_pelvor::syscohada::ChargeurPlanComptable* chargeur = nullptr,
                                      QWidget* parent = nullptr);

    QLineEdit* search_input = nullptr;
    QPushButton* btn_clear = nullptr;
    QPushButton* btn_refresh = nullptr;
    QTreeWidget* tree = nullptr;
    QLabel* result_label = nullptr;

public slots:
    void refresh() override;
    void _rechercher(const QString& texte);
    void _clear_search();
    void _exporter();

private:
    void _setup_ui();
    void ajouter(QTreeWidgetItem* parent, const std::vector<comptabilite_pelvor::syscohada::NoeudPlan>& noeuds);
    void ajouter_noeud(QTreeWidgetItem* parent, const comptabilite_pelvor::syscohada::NoeudPlan& noeud);

    const comptabilite_pelvor::syscohada::ChargeurPlanComptable* m_chargeur = nullptr;
};
