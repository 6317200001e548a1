#pragma once
// A VFS for the tests of the shop file's checkpoints, over the system's own:
// it sees every checkpoint that starts on a log whose frames are all in the
// file, the window of SQLite's WAL-reset race (this system's SQLite, 3.40,
// has it), counts them, and can hold that window open.
//
// SQLite 3.40 begins a checkpoint by taking its checkpoint lock (the index's
// lock slot 1, alone, exclusive), then reads the index's header, unmaps the
// file (`xUnfetch(0, NULL)`, with io methods of version 3) when the header
// changed since the connection's last read, and only then tests whether
// frames are left to copy. A writer that starts the log again in between
// makes that checkpoint publish a stale count. Sleeping in that unmapping
// while the index shows every frame copied widens the window, so a rule of
// checkpoints that ever opens it damages a file within seconds.
//
// `installer` makes it the process's default VFS: call it first in `main`,
// before any connection opens and before anything asks for `vfs_au_calme()`
// (which wraps the default VFS of its first call).
#include <functional>

namespace vfs_fenetre {

void installer();
// The sleep inside the window, in microseconds; 0 (the start): none.
void elargir(int microsecondes);
// Checkpoints of this process begun on a log all copied (frames in it, none
// left to copy), outside a closing connection's own checkpoint, which
// holds the file's exclusive lock.
int ouvertures();
// Checkpoint calls of this process that asked for SQLite's checkpoint lock,
// made or not, outside a closing connection's.
int points();
// Checkpoints of this process begun: SQLite's checkpoint lock granted,
// outside a closing connection's own checkpoint.
int debuts();
// `quoi` runs once, on the thread of the next checkpoint of this process to
// begin (outside a closing connection's), as soon as SQLite's checkpoint
// lock is granted and before the checkpoint goes on.
void au_prochain_debut(std::function<void()> quoi);

} // namespace vfs_fenetre
