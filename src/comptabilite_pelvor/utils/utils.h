#pragma once
// Helpers shared inside the accounting library; the package itself offers no names.
#include "comptabilite_pelvor/utils/erreurs.h"
#include "comptabilite_pelvor/utils/textes.h"
