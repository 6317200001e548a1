#pragma once
// The per-category settings controllers behind one include. The display
// mode controller (mode_controller.h) is not one of them.
#include "core/controllers/parametres/base_controller.h"
#include "core/controllers/parametres/boutique_controller.h"
#include "core/controllers/parametres/entreprise_controller.h"
#include "core/controllers/parametres/facturation_controller.h"
#include "core/controllers/parametres/imprimante_controller.h"
#include "core/controllers/parametres/installation_controller.h"
#include "core/controllers/parametres/produit_controller.h"
#include "core/controllers/parametres/sauvegarde_controller.h"
#include "core/controllers/parametres/stock_controller.h"
#include "core/controllers/parametres/utilisateur_controller.h"
