/*
 * Wraps the base class's load and save for the stock settings: defaults are added on reading,
 * yes/no flags are brought to one form on writing.
 */
#include "core/controllers/parametres/stock_controller.h"

namespace parametres {

StockController::StockController()
    : BaseParametreController(QStringLiteral("stock"), QStringLiteral("StockController"))
{
}

Parametres StockController::charger()
{
    Parametres params = BaseParametreController::charger();
    static const std::pair<const char*, const char*> defauts[] = {
        {"alerte_stock", "10"}, {"gestion_lot", "non"}, {"date_expiration", "non"},
        {"stock_negatif", "non"}, {"unite_defaut", "Pièce"},
    };
    // Only absent keys get a default, so a stored empty text stays empty.
    for (const auto& [cle, valeur] : defauts)
        if (!params.contains(QString::fromUtf8(cle)))
            params.insert(QString::fromUtf8(cle), QString::fromUtf8(valeur));
    return params;
}

bool StockController::sauvegarder(const Parametres& params)
{
    // Works on a copy because the argument is const; a flag missing from it is not added.
    Parametres copie = params;
    for (const char* cle : {"gestion_lot", "date_expiration", "stock_negatif"}) {
        const QString k = QString::fromUtf8(cle);
        if (copie.contains(k))
            copie.insert(k, oui_non(copie.value(k)));
    }
    return BaseParametreController::sauvegarder(copie);
}

} // namespace parametres
