#pragma once
// The tabbed settings views: company, users, backup and theme as the tabs
// of one tab widget, over an all-categories ParametreController the view
// owns. The company tab loads through the controller's company load (at
// construction and on refresh) and its own save button stores through the
// controller's company save (which copies name, telephone and address to
// the shop). ParametreWidget is a BaseWidget; ParametresViews (ui/views)
// is the plain-widget twin over the same tabs.
#include "core/controllers/parametre_controller.h"
#include "ui/widgets/base_widget.h"

#include <memory>

class QTabWidget;
class EntrepriseWidget;

namespace parametres_ui {

struct Onglets {
    QTabWidget* tabs = nullptr;
    EntrepriseWidget* entreprise_widget = nullptr;
    QWidget* utilisateur_widget = nullptr;
    QWidget* backup_widget = nullptr;
    QWidget* theme_widget = nullptr;

    // Builds the four tabs in `vue` (a margin-less layout holding the tabs).
    void construire(QWidget* vue, ParametreController& controleur);
    // Reloads the company tab, then asks the others to refresh.
    void rafraichir(ParametreController& controleur);
};

} // namespace parametres_ui

class ParametreWidget : public BaseWidget, public parametres_ui::Onglets {
    Q_OBJECT
public:
    explicit ParametreWidget(QWidget* parent = nullptr);
    ~ParametreWidget() override;

    std::unique_ptr<ParametreController> param_controller;

public slots:
    void refresh() override;
};
