/*
 * Looks the instance up on each call; the reference must not outlive its ProcessSignals.
 */
#include "core/signals/achat_signals.h"

#include "core/signals/global_signals.h"

AchatSignals& achat_signals()
{
    return ProcessSignals::current().achats;
}
