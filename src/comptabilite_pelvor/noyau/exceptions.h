#pragma once
// Exceptions du moteur comptable. One base through which a caller catches any
// engine refusal; the validator's family (syscohada) is separate, and two of its
// names are distinct types of the same name.

#include "comptabilite_pelvor/utils/erreurs.h"

namespace comptabilite_pelvor::noyau {

class ErreurMoteur : public ErreurAvecMessage<std::runtime_error> {
public:
    using ErreurAvecMessage::ErreurAvecMessage;
};

#define PELVOR_ERREUR_MOTEUR(Nom)                 \
    class Nom : public ErreurMoteur {             \
    public:                                       \
        using ErreurMoteur::ErreurMoteur;         \
    };

// An entry refused by the validator, whatever the reason (the message says which).
PELVOR_ERREUR_MOTEUR(ErreurEcritureDesequilibree)
PELVOR_ERREUR_MOTEUR(ErreurExerciceCloture)
PELVOR_ERREUR_MOTEUR(ErreurDateHorsExercice)
PELVOR_ERREUR_MOTEUR(ErreurCompteInexistant)
// Declared for callers; the engine itself never raises it.
PELVOR_ERREUR_MOTEUR(ErreurCompteNonImputable)

#undef PELVOR_ERREUR_MOTEUR

}  // namespace comptabilite_pelvor::noyau
