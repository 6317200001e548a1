#pragma once
// The console lines the program writes for whoever watches it run
// ("✅ Tables vérifiées/créées", "🔔 Nouvelle alerte: …"): UTF-8, one line,
// flushed at once so they interleave correctly with the log.
#include <QString>

namespace platform {

void console(const QString& line);

// Silences (or lets through again) every console line of the process: a
// benchmark keeps its own output readable.
void definir_console_muette(bool muette);

} // namespace platform
