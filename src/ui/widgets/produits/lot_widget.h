#pragma once
// The stock batch page: the batches its own in-memory lot controller holds,
// listed with their product, quantity, dates and supplier, reloaded by its
// refresh button and whenever the controller's batches change.
#include "core/controllers/lot_controller.h"
#include "core/controllers/produit_controller.h"
#include "ui/widgets/base_widget.h"

class RefreshIconButton;
class QTableWidget;

class LotWidget : public BaseWidget {
    Q_OBJECT
public:
    explicit LotWidget(QWidget* parent = nullptr);

    void _setup_ui();
    // Reloads the table from the lot controller.
    void refresh() override;

    produit_controller::ProduitController produit_controller;
    LotController* lot_controller = nullptr;
    RefreshIconButton* btn_refresh = nullptr;
    QTableWidget* table = nullptr;
};
