#pragma once
// The accounting services package of the screens: its service, the inert
// listener, the export manager, the statement generators and the validators.
#include "comptabilite_pelvor/etats/balance.h"
#include "comptabilite_pelvor/etats/bilan.h"
#include "comptabilite_pelvor/etats/compte_resultat.h"
#include "core/services/comptabilite/export.h"
#include "core/services/comptabilite/integration.h"
#include "core/services/comptabilite/service.h"
#include "core/services/comptabilite/validators.h"

namespace comptabilite {

using comptabilite_pelvor::etats::BalanceGenerator;
using comptabilite_pelvor::etats::BilanGenerator;
using comptabilite_pelvor::etats::CompteResultatGenerator;

} // namespace comptabilite
