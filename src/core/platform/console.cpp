/*
 * Sends each line to stdout in one fwrite and flushes it, unless a process-wide atomic flag, which
 * guards no other data, mutes it.
 */
#include "core/platform/console.h"

#include <atomic>
#include <cstdio>

namespace platform {

namespace {
std::atomic<bool> g_muette{false};
}

void console(const QString& line)
{
    if (g_muette.load(std::memory_order_relaxed))
        return;
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void definir_console_muette(bool muette)
{
    g_muette = muette;
}

} // namespace platform
