#pragma once
// The older products page: the product list, the categories and the stock
// movements in three tabs. Each panel loads itself and keeps its own
// controllers; refresh_all reloads the three in tab order.
#include "ui/widgets/base_widget.h"

#include <QWidget>

class CategorieWidget;
class QTabWidget;

namespace produits {
class ProduitWidget;
}

class ProduitsViews : public QWidget {
    Q_OBJECT
public:
    explicit ProduitsViews(QWidget* parent = nullptr);

    void refresh_all();
    produits::ProduitWidget* get_produit_widget() const { return produit_widget; }
    CategorieWidget* get_categorie_widget() const { return categorie_widget; }
    BaseWidget* get_stock_widget() const { return stock_widget; }
    // An index outside the tabs leaves the current one.
    void set_current_tab(int index);
    int get_current_tab() const;

    QTabWidget* tabs = nullptr;
    produits::ProduitWidget* produit_widget = nullptr;
    CategorieWidget* categorie_widget = nullptr;
    BaseWidget* stock_widget = nullptr;
};
