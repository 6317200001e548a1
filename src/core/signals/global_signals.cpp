/*
 * Keeps one process-wide pointer to the living ProcessSignals, set by its constructor, cleared by
 * its destructor and read by the accessors.
 */
#include "core/signals/global_signals.h"

#include <spdlog/spdlog.h>

#include <atomic>
#include <stdexcept>

namespace {

// Set once at start-up, before the alert checker's thread starts; read from
// that thread too.
std::atomic<ProcessSignals*> g_current{nullptr};

} // namespace

GlobalSignals::GlobalSignals()
{
    register_signal_types();
}

ProcessSignals::ProcessSignals()
{
    register_signal_types();
    ProcessSignals* expected = nullptr;
    // Check and store are one atomic step, so two constructions cannot both succeed. Throwing here
    // means the destructor never runs, and the first instance stays registered.
    if (!g_current.compare_exchange_strong(expected, this)) {
        const char* message = "Les signaux de l'application existent déjà : une seule instance par processus";
        spdlog::error(message);
        throw std::logic_error(message);
    }
}

ProcessSignals::~ProcessSignals()
{
    // Clears the pointer only if it still names this object. This runs before the members are
    // destroyed, so current() already throws while they go away.
    ProcessSignals* expected = this;
    g_current.compare_exchange_strong(expected, nullptr);
}

ProcessSignals& ProcessSignals::current()
{
    ProcessSignals* p = g_current.load();
    if (!p) {
        const char* message = "Les signaux de l'application ne sont pas encore créés (ProcessSignals)";
        spdlog::error(message);
        throw std::logic_error(message);
    }
    return *p;
}

bool ProcessSignals::exists()
{
    return g_current.load() != nullptr;
}

GlobalSignals& global_signals()
{
    return ProcessSignals::current().hub;
}
