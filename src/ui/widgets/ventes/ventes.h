#pragma once
// The sales widgets: the modal sales dialog, the product picker frame and the
// product search field. The payment dialog of the counter sale is reached by
// its own header, ui/widgets/ventes/validation_dialog.h.
#include "ui/widgets/ventes/vente_dialog.h"
#include "ui/widgets/ventes/produit_selection.h"
#include "ui/widgets/produits/product_search_widget.h"
