#pragma once
// Noyau du moteur comptable: the posting engine and its exceptions.
// ErreurCompteInexistant and ErreurCompteNonImputable here are the engine's.

#include "comptabilite_pelvor/noyau/exceptions.h"
#include "comptabilite_pelvor/noyau/moteur.h"

namespace comptabilite_pelvor::noyau {
inline constexpr const char *DESCRIPTION = "\nNoyau du moteur comptable\n";
}
