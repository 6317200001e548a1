/*
 * Resolved at call time, so call it only once ProcessSignals exists.
 */
#include "core/signals/finance_signals.h"

#include "core/signals/global_signals.h"

finance::FinanceSignals& finance_signals()
{
    return ProcessSignals::current().finances;
}
