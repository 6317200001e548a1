#pragma once
// Services métier du moteur comptable: ServiceSaisie, ServiceCloture,
// ServiceLettrage, ServiceValidation.

#include "comptabilite_pelvor/services/saisie_service.h"
#include "comptabilite_pelvor/services/cloture_service.h"
#include "comptabilite_pelvor/services/lettrage_service.h"
#include "comptabilite_pelvor/services/validation_service.h"

namespace comptabilite_pelvor::services {
inline constexpr const char *DESCRIPTION = "\nServices métier du moteur comptable\n";
}
