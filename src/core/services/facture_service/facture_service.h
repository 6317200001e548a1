#pragma once
// The invoice services: reading invoices, paying one invoice, listing the
// unpaid ones and totalling what is still owed.
#include "core/services/facture_service/service.h"
#include "core/services/facture_service/paiement_service.h"
#include "core/services/facture_service/impayee_service.h"
#include "core/services/facture_service/statistique_service.h"
