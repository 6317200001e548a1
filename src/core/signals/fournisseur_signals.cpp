/*
 * Returns a member of the current ProcessSignals; callers never delete it.
 */
#include "core/signals/fournisseur_signals.h"

#include "core/signals/global_signals.h"

fournisseur::FournisseurSignals& fournisseur_signals()
{
    return ProcessSignals::current().fournisseurs;
}
