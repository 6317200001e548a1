#pragma once
// Widgets pour la gestion des achats: the purchase window, the history page,
// the quick supplier dialog and the payment dialog.
#include "ui/widgets/achats/achat_dialog.h"
#include "ui/widgets/achats/fournisseur_dialog.h"
#include "ui/widgets/achats/historique_achat_widget.h"
#include "ui/widgets/achats/paiement_dialog.h"
