// Program entry of PelvorPOS 360: builds the application context in start-up
// order and runs it. An error that escapes start-up is reported and ends the
// process with status 1.
#include "ui/app_context.h"

#include <cstdio>
#include <exception>

int main(int argc, char* argv[])
{
    try {
        AppContext context(argc, argv);
        return context.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "❌ Erreur au démarrage : %s\n", e.what());
        return 1;
    }
}
