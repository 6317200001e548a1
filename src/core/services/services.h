#pragma once
// The shop's services under one include. `ComptabiliteService` here is the
// books' facade of comptabilite_service.h, not the class of the same name in
// the namespace `comptabilite` (core/services/comptabilite/service.h).
#include "core/services/analytique_service.h"
#include "core/services/auth_service.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/comptabilite_service.h"
#include "core/services/export_pdf_service.h"
#include "core/services/logger_service.h"
#include "core/services/notification/notification.h"
#include "core/services/parametre_service.h"
#include "core/services/shopping_list_service.h"
#include "core/services/vente_service.h"
