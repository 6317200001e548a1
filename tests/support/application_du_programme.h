#pragma once
// The application set up as the program's start sets it up
// (Application::init, without the splash): its application-wide filters (a
// wheel over a field, Return on a button), its logger and its settings.
// Made after the test's folders (a shop database or an app folder member
// declared before it), since the settings and the log live below them.
#include "ui/app.h"

namespace test_support {

class ApplicationDuProgramme {
public:
    explicit ApplicationDuProgramme(const char* nom);
    Application& application() { return m_application; }

private:
    Application m_application{QStringLiteral("PelvorPOS 360"), QStringLiteral("2.0.0")};
};

} // namespace test_support
