/*
 * The reference returned stays valid only while the current ProcessSignals lives.
 */
#include "core/signals/client_signals.h"

#include "core/signals/global_signals.h"

client::ClientSignals& client_signals()
{
    return ProcessSignals::current().clients;
}
