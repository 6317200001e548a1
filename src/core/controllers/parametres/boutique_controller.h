#pragma once
// The shop settings (category "boutique"): the currency page's devise, code
// and symbole, and the name, telephone and address the company page copies.
#include "core/controllers/parametres/base_controller.h"

class BoutiqueController : public BaseParametreController {
    Q_OBJECT
public:
    BoutiqueController();
};
