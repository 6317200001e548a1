#include "support/application_du_programme.h"

#include <QByteArray>

namespace test_support {

ApplicationDuProgramme::ApplicationDuProgramme(const char* nom)
{
    // Qt keeps `argc` by reference for the application's life.
    static int argc = 1;
    static QByteArray programme;
    static char* argv[] = {nullptr, nullptr};
    programme = nom;
    argv[0] = programme.data();
    m_application.init(argc, argv, false);
}

} // namespace test_support
