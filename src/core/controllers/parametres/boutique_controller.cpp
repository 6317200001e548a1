/*
 * Binds the inherited settings behaviour to category "boutique" and adds nothing.
 */
#include "core/controllers/parametres/boutique_controller.h"

BoutiqueController::BoutiqueController()
    : BaseParametreController(QStringLiteral("boutique"), QStringLiteral("BoutiqueController"))
{
}
