#pragma once
// The controllers package: one include that reaches the main controller
// classes, each defined in its own module. It holds no logic and creates
// nothing.
#include "core/controllers/achat_controllers.h"
#include "core/controllers/base_controller.h"
#include "core/controllers/categorie_controller.h"
#include "core/controllers/commande_controller.h"
#include "core/controllers/comptabilite_controller.h"
#include "core/controllers/lot_controller.h"
#include "core/controllers/parametres/parametres.h"
#include "core/controllers/produit_controller.h"
#include "core/controllers/produit_controllers.h"
#include "core/controllers/vente_controllers.h"
