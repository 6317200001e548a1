#pragma once
// Moyens de paiement: PaiementCaisse, PaiementBanque, PaiementMobileMoney,
// VirementInterne, PaiementFactory. The mixed payment, the contract types and
// the treasury table are taken from their own headers.

#include "comptabilite_pelvor/paiement/banque.h"
#include "comptabilite_pelvor/paiement/caisse.h"
#include "comptabilite_pelvor/paiement/factory.h"
#include "comptabilite_pelvor/paiement/mobile_money.h"
#include "comptabilite_pelvor/paiement/virement.h"
