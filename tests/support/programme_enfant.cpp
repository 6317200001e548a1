#include "support/programme_enfant.h"

#include <QByteArray>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace test_support {

bool finir_avec_le_parent(int argc, char** argv)
{
    if (argc < 2 || !QByteArray(argv[1]).startsWith("--"))
        return true;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Gone before the call: no signal will come.
    return getppid() != 1;
}

} // namespace test_support
