#pragma once
// Composants UI pour le dialogue d'achat: the title bar, the supplier chooser,
// the product search block, the purchase table and the action row, with the
// shared colours and stylesheets.
#include "ui/widgets/achats/components/action_buttons.h"
#include "ui/widgets/achats/components/fournisseur_widget.h"
#include "ui/widgets/achats/components/header_widget.h"
#include "ui/widgets/achats/components/produit_search_widget.h"
#include "ui/widgets/achats/components/styles.h"
#include "ui/widgets/achats/produit_table_widget.h"
