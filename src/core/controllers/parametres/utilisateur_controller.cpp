/*
 * Binds the generic settings controller to the category "utilisateur" without adding behaviour.
 */
#include "core/controllers/parametres/utilisateur_controller.h"

namespace parametres {

UtilisateurController::UtilisateurController()
    : BaseParametreController(QStringLiteral("utilisateur"), QStringLiteral("UtilisateurController"))
{
}

} // namespace parametres
