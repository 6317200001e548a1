/*
 * Returns, by reference, the transactions member of the current ProcessSignals.
 */
#include "core/signals/transaction_signals.h"

#include "core/signals/global_signals.h"

transaction::TransactionSignals& transaction_signals()
{
    return ProcessSignals::current().transactions;
}
