#pragma once
// The stock preferences (category "stock"): alert level, lots, expiry
// dates, negative stock, default unit. Not the stock-movement controller of
// core/controllers/stock_controller.
#include "core/controllers/parametres/base_controller.h"

namespace parametres {

class StockController : public BaseParametreController {
    Q_OBJECT
public:
    StockController();

    // The stored keys, the five defaults added where absent.
    Parametres charger() override;
    // gestion_lot, date_expiration and stock_negatif stored as "oui"/"non"
    // by the yes/no rule ("non" stays "non").
    bool sauvegarder(const Parametres& params) override;
};

} // namespace parametres
