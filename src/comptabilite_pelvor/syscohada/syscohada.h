#pragma once
// Module SYSCOHADA - Plan comptable OHADA: the chart loader and the validator.
// ErreurCompteInexistant and ErreurCompteNonImputable here are the validator's.

#include "comptabilite_pelvor/syscohada/chargeur.h"
#include "comptabilite_pelvor/syscohada/validateur.h"

namespace comptabilite_pelvor::syscohada {
inline constexpr const char *DESCRIPTION = "\nModule SYSCOHADA - Plan comptable OHADA\n";
}
