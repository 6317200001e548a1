#pragma once
// Modèles de données pour le moteur comptable: the records of the books.
// The standard journals are reached through modeles/journal.h itself.

#include "comptabilite_pelvor/modeles/compte.h"
#include "comptabilite_pelvor/modeles/ecriture.h"
#include "comptabilite_pelvor/modeles/exercice.h"
#include "comptabilite_pelvor/modeles/journal.h"
#include "comptabilite_pelvor/modeles/tiers.h"

namespace comptabilite_pelvor::modeles {
inline constexpr const char *DESCRIPTION = "\nModèles de données pour le moteur comptable\n";
}
