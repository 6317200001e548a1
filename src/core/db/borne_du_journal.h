#pragma once
// The bound every connection of this process keeps on its file's log (the
// -wal), whoever opened it: the units of work and a controller's own
// manager (`Engine`), the books' store (through the hook its owner gives
// it). Each connection follows its file's `Regle` from its opening
// (`suivre`), and changes with it.
//
// While no thread takes a file's checkpoints, its connections do as SQLite's
// automatic checkpoint does: a passive checkpoint at the commit that leaves
// 1 000 pages or more in the log. Once a thread takes them (its
// `placements`), no commit checkpoints, until the log passes the file's hard
// bound: then the writer whose commit passed it pays, as SQLite makes the
// writer pay, and makes the log start again (a RESTART checkpoint: the
// other writers held off while it copies what is left and waits for the
// readers on an earlier state of the file), waiting for them a bounded
// moment. Every writer of the file that follows this rule, in this program
// or another, stops at the bound alike: the log cannot outgrow it by more
// than what is written while one restart is under way, however busy the
// writers, without any checkpoint having to win a race for the write lock.
// A restart that could not be made in its moment (a reader held on) is
// tried again by the writers only after a pause, so that a long reader costs
// the sales one wait a pause at most.
#include <QString>

#include <atomic>

struct sqlite3;

namespace borne_du_journal {

// What the connections to one file share with the thread that takes its
// checkpoints. Made on first use and kept for the life of the process: the
// connections' hooks point at it.
struct Regle {
    // Threads taking the file's checkpoints; none: SQLite's own rule.
    std::atomic<int> placements{0};
    std::atomic<qint64> octets_par_trame{4096 + 24};
    // The hard bound now: lowered while the disk is short of room.
    std::atomic<qint64> borne_octets{32 * 1024 * 1024};
    std::atomic<int> attente_ms{200};   // a writer's wait for the others, at most
    std::atomic<int> repos_ms{1000};    // between a restart a writer could not make and the next try
    // What the writers met, for the thread's report.
    std::atomic<qint64> dernier_echec_ms{0};   // on the steady clock; 0: none
    std::atomic<int> echecs{0};                // restarts a commit could not make
};

// The rule of the file at `chemin`.
Regle& regle(const QString& chemin);

// `db`, just opened on a file, follows that file's rule from now on.
// Nothing for a database in memory (or none). A later "PRAGMA
// wal_autocheckpoint" on it puts SQLite's own rule back.
void suivre(sqlite3* db);

// Milliseconds on the steady clock, as `dernier_echec_ms` counts them.
qint64 maintenant_ms();

} // namespace borne_du_journal
