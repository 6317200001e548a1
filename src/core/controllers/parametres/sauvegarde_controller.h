#pragma once
// The backup settings of category "backup"; nothing beyond the base.
#include "core/controllers/parametres/base_controller.h"

class SauvegardeController : public BaseParametreController {
    Q_OBJECT
public:
    SauvegardeController();
};
