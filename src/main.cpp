// Program entry of PelvorPOS 360: builds the application context in start-up
// order and runs it. An error that escapes start-up is shown, logged and ends
// the process with status 1.
#include "ui/app_context.h"

#include <exception>

int main(int argc, char* argv[])
{
    try {
        AppContext context(argc, argv);
        return context.run();
    } catch (const std::exception& e) {
        // Also before the application object exists: the user gets a box,
        // the log a line.
        signaler_echec_demarrage(argc, argv, e);
        return 1;
    }
}
