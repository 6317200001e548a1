// The application of a benchmark that builds or shows windows, set up as the
// program's start sets it up (test_support::ApplicationDuProgramme): the
// program's application-wide filters (Return, the wheel) see every event of
// the windows measured, as in the shop. Made once the fixture's folders are
// there. The logs keep the level the benchmark gave them: the program's own
// lines are not what is measured.
#pragma once

#include "support/application_du_programme.h"

#include <spdlog/spdlog.h>

namespace bench {

class ProgrammeDuBanc {
public:
    explicit ProgrammeDuBanc(const char* nom) : m_application(nom) { spdlog::set_level(m_niveau); }

private:
    spdlog::level::level_enum m_niveau = spdlog::default_logger()->level();
    test_support::ApplicationDuProgramme m_application;
};

} // namespace bench
