/*
 * Returns, by reference, the journal_ventes member of the current ProcessSignals.
 */
#include "core/signals/journal_vente_signals.h"

#include "core/signals/global_signals.h"

journal_vente::VenteSignals& journal_vente_signals()
{
    return ProcessSignals::current().journal_ventes;
}
