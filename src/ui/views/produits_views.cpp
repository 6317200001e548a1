/*
 * Groups three product panels in tabs and passes refreshes and tab changes on to them. The
 * constructor sets the pointers that the other methods use unchecked.
 */
#include "ui/views/produits_views.h"

#include "ui/widgets/produits/categorie_widget.h"
#include "ui/widgets/produits/produit_widget.h"
#include "ui/widgets/produits/stock_widget.h"

#include <QTabWidget>
#include <QVBoxLayout>

ProduitsViews::ProduitsViews(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Created without a parent, like the panels; addTab and addWidget give each its owner.
    tabs = new QTabWidget;
    // Built in tab order, so they load in that order too.
    produit_widget = new produits::ProduitWidget;
    tabs->addTab(produit_widget, QStringLiteral("📦 Produits"));
    categorie_widget = new CategorieWidget;
    tabs->addTab(categorie_widget, QStringLiteral("🏷️ Catégories"));
    stock_widget = new StockWidget;
    tabs->addTab(stock_widget, QStringLiteral("📊 Stock"));
    layout->addWidget(tabs);
}

void ProduitsViews::refresh_all()
{
    produit_widget->refresh();
    categorie_widget->refresh();
    stock_widget->refresh();
}

// The index follows the order of the addTab calls: 0 products, 1 categories, 2 stock. Reordering
// the tabs changes what callers select.
void ProduitsViews::set_current_tab(int index)
{
    tabs->setCurrentIndex(index);
}

int ProduitsViews::get_current_tab() const
{
    return tabs->currentIndex();
}
