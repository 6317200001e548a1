#pragma once
// Widgets de détail client: the customer file window, its three panels and
// the debt payment dialog.
#include "ui/widgets/client/details/details_client_dialog.h"
#include "ui/widgets/client/details/paiement_dette_client_dialog.h"
#include "ui/widgets/client/details/widget_factures_impayees.h"
#include "ui/widgets/client/details/widget_historique_paiements.h"
#include "ui/widgets/client/details/widget_infos_client.h"
#include "ui/widgets/client/details/recu_dette.h"
