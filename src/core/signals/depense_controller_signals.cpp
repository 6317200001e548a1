/*
 * Goes through ProcessSignals::current() on each call, caching nothing here.
 */
#include "core/signals/depense_controller_signals.h"

#include "core/signals/global_signals.h"

depense_controller::DepenseSignals& depense_signals()
{
    return ProcessSignals::current().depenses;
}
