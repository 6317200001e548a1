#pragma once
// The product list of the older products page: a search field, a reload and
// an add button over a seven-column table of the products. A double-click
// opens the row's product, found again by its code, in the product window's
// edit form. It works on the per-call product controller; the product
// announcements of the signal hub reload it.
#include "core/controllers/produit_controller.h"
#include "core/db/models/produit.h"
#include "ui/widgets/base_widget.h"

#include <QObject>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

class AddIconButton;
class ProduitDialog;
class QTableWidget;
class QTableWidgetItem;
class RefreshIconButton;
class SearchInput;

namespace produits {

// data_changed() once per turn of the event loop after any number of the
// hub's product announcements (added, changed, deleted, stock moved): a
// category moved over two hundred products reloads a page once, and never
// from inside the write that announced it.
class AnnoncesProduits : public QObject {
    Q_OBJECT
public:
    explicit AnnoncesProduits(QObject* parent = nullptr);

signals:
    void data_changed();

private:
    void signaler();
    bool m_en_attente = false;
};

class ProduitWidget : public BaseWidget {
    Q_OBJECT
public:
    explicit ProduitWidget(QWidget* parent = nullptr);

    // The text of the "Code" column: the barcode, else the id in decimal,
    // which is what the controller's get_by_code finds again.
    static QString code_de(const Produit& p);

    // The product of the current row, none without one.
    std::optional<Produit> get_produit_selectionne();

    produit_controller::ProduitController controller;
    AnnoncesProduits* annonces = nullptr;
    SearchInput* search_input = nullptr;
    RefreshIconButton* btn_refresh = nullptr;
    AddIconButton* btn_add = nullptr;
    QTableWidget* table = nullptr;

    // Runs the product window modally and gives its result; tests answer it.
    std::function<int(ProduitDialog&)> executer_dialogue;

public slots:
    // Every active product, whatever the search field holds.
    void refresh() override;
    void _rechercher(const QString& text);
    void _ajouter_produit();
    void _on_item_double_clicked(QTableWidgetItem* item);

signals:
    void produit_selected(const QVariantMap& produit);

private:
    void _setup_ui();
    void remplir(const std::vector<Produit>& produits);
};

} // namespace produits
