/*
 * Gives callers a single include for all the statement generators, plus a constant with a display
 * name for the group.
 */
#pragma once
// États financiers SYSCOHADA: the five statement generators.
#include "comptabilite_pelvor/etats/bilan.h"
#include "comptabilite_pelvor/etats/compte_resultat.h"
#include "comptabilite_pelvor/etats/balance.h"
#include "comptabilite_pelvor/etats/journal_general.h"
#include "comptabilite_pelvor/etats/grand_livre.h"

namespace comptabilite_pelvor::etats {
inline constexpr const char *DESCRIPTION = "États financiers SYSCOHADA";
}
