#pragma once
// The engine's entries by date, earliest first; entries of one date keep the
// order in which the engine holds them.

#include "comptabilite_pelvor/noyau/moteur.h"

#include <algorithm>
#include <vector>

namespace comptabilite_pelvor::etats {

inline std::vector<const modeles::Ecriture *> ecritures_par_date(const noyau::MoteurComptable &moteur) {
    std::vector<const modeles::Ecriture *> triees;
    triees.reserve(moteur.ecritures.size());
    for (const modeles::EcritureRef &e : moteur.ecritures) triees.push_back(e.get());
    std::stable_sort(triees.begin(), triees.end(),
                     [](const modeles::Ecriture *a, const modeles::Ecriture *b) { return a->date < b->date; });
    return triees;
}

}  // namespace comptabilite_pelvor::etats
