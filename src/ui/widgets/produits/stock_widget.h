#pragma once
// Widget de gestion des mouvements de stock: one row to record a stock entry
// or exit of a product, in its base unit, and the list of the movements
// recorded on this page. The stock change itself goes through the product
// controller (one movement in the database, naming the user); the list lives
// in the page's own in-memory stock controller and ends with the page.
//
// Self-contained: build it, put it in a layout or a tab, call refresh() to
// reload the list and the products.
#include "ui/widgets/inputs/spin_nombre.h"
#include "core/controllers/produit_controller.h"
#include "core/controllers/stock_controller.h"
#include "ui/widgets/base_widget.h"

#include <QString>

class PrimaryButton;
class QComboBox;
class QLineEdit;
class QTableWidget;

class StockWidget : public BaseWidget {
    Q_OBJECT
public:
    // `utilisateur`: the logged-in user's name, written on every movement
    // ("Système" when empty).
    explicit StockWidget(QWidget* parent = nullptr, const QString& utilisateur = QStringLiteral("Système"));

    // Reloads the table from the stock controller, then the product list.
    void refresh() override;
    void _charger_produits();
    void _valider_mouvement();

    // The product's id beside its code in produit_combo: two products can
    // answer to one code (a barcode written like another product's id).
    static constexpr int ROLE_ID = Qt::UserRole + 1;

    QString utilisateur;
    produit_controller::ProduitController produit_controller;
    stock_controller::StockController* stock_controller = nullptr;
    QComboBox* produit_combo = nullptr;
    QComboBox* type_combo = nullptr;
    inputs::SpinNombre* quantite_spin = nullptr;   // whole counts, read by the shared rule
    QLineEdit* motif_edit = nullptr;
    PrimaryButton* btn_valider = nullptr;
    QTableWidget* table = nullptr;

private:
    void _setup_ui();
};
