#pragma once
// The user-preference settings of category "utilisateur". Not the user
// accounts: those are core/controllers/utilisateur_controller's.
#include "core/controllers/parametres/base_controller.h"

namespace parametres {

class UtilisateurController : public BaseParametreController {
    Q_OBJECT
public:
    UtilisateurController();
};

} // namespace parametres
