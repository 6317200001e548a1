#pragma once
// Restarting the program after a change that applies at start-up (the
// display mode, a restored database): the running executable is started
// again, detached and with no argument, then this process leaves its event
// loops with status 0. One new program per process: a second request
// starts nothing, so two screens that both ask cannot leave two programs on
// the shop's file.
#include <QString>

#include <functional>

namespace platform {

struct Redemarreur {
    // Starts `programme` detached; false when it could not be started.
    std::function<bool(const QString& programme)> lancer;
    // Ends the running program with `code`.
    std::function<void(int code)> quitter;
};

// Replaces the launcher and the exit (tests); an empty member puts the real
// one back. Also forgets an earlier restart, so each test starts afresh.
void set_redemarreur(Redemarreur r);

// Starts the new program and leaves this one running, for a caller that
// tells the user before it ends this one (`quitter_application`): true when
// the new program was started, now or by an earlier request of this
// process; false when it could not be started (logged).
bool lancer_nouvelle_instance();

// Ends this program with `code`: every event loop leaves.
void quitter_application(int code = 0);

// Both at once: true when a new program was started and this one told to
// exit, now or by an earlier request of this process (which starts and ends
// nothing more); false when the new program could not be started (logged),
// and this one goes on.
bool redemarrer_application();

} // namespace platform
