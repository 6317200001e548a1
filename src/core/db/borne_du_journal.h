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
// writer pay. It makes the log start again (a RESTART checkpoint) straight
// after its commit: SQLite has just let the write lock go, and the writers
// that waited for it are asleep in their busy handlers, so the restart takes
// it first, whatever the other writers of the file do, in this program or
// another. It waits a short read's time for the readers, and tries again,
// within its moment, while another checkpoint holds the file (SQLite calls
// no busy handler for that) or the other writers took the lock. Every writer
// of the file that follows this rule stops at the bound alike: the log
// cannot outgrow it by more than what is written while one restart is under
// way. A restart that the other writers (or another checkpoint) kept from
// the file its whole moment is tried again by the writers only after a
// pause, so that writers that leave no moment cost the sales one wait a
// pause at most; one that met a reader starts no pause.
//
// Every checkpoint here is made under the file's checkpoint lock and only
// when the log's index shows frames left to copy (verrou_des_points.h): a
// writer that finds every frame copied makes no call and starts no pause,
// as the next commit starts the log again itself where no reader holds it.
// A writer waits for that lock only within its moment, and marks that it
// waits: the other checkpoints of the file, in this program or another,
// end their copy and give way to it. A lock file that cannot be opened
// costs it no moment: no checkpoint is made without it.
//
// A reader that holds an earlier state of the file (a report, a backup,
// another program) keeps the log from there: nothing makes the log start
// again before it ends, and waiting for it only makes the sales wait. A
// checkpoint that stops short of the log's end shows one; copies that stop
// at the same frame a while apart show that it holds the log, and from then
// on no writer and no try of the checkpoint thread waits for it until a
// later copy reaches further or the log has started again, and the thread
// meanwhile copies what it can, as SQLite's own checkpoint does. A copy that
// copied every frame shows no such reader: one on the newest state is tried
// again at the next commit or look. A commit below the bound pays nothing
// of it.
#include "core/db/verrou_des_points.h"

#include <QString>

#include <atomic>

struct sqlite3;

namespace borne_du_journal {

// What the connections to one file share with the thread that takes its
// checkpoints. Made on first use and kept for the life of the process: the
// connections' hooks point at it.
struct Regle {
    // The file, by the path every connection's rule knows it by.
    QString chemin;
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
    // The last restart of a writer found the lock file unusable, and why (a
    // platform::VerrouPartage::Refus): the rank the next opening of a lock
    // file in the process takes then (0: it did not, or the checkpoint
    // thread has taken the lock since through a descriptor opened after).
    std::atomic<quint64> sans_verrou{0};
    std::atomic<int> refus_du_verrou{0};
    // Writers of this process waiting for another checkpoint to end before
    // their restart: the thread makes no further try meanwhile.
    std::atomic<int> attendent_le_point{0};
    // Where copies stopped short for a reader on an earlier state: that
    // frame twice, plus one once the reader is known to hold there (seen
    // there again longer after than any short read lasts); -1: none seen.
    std::atomic<qint64> lecteur{-1};
    std::atomic<qint64> lecteur_vu_ms{0};   // when a copy first stopped there
};

// What one checkpoint of a connection returned: SQLite's code, the frames in
// the log and those copied into the file (-1: not known, as while another
// checkpoint runs). No call made: code -1, with the index's counts when it
// showed every frame copied.
struct Point {
    int code = -1;
    int trames = -1;
    int copiees = -1;
    bool appele() const { return code >= 0; }
    bool compte() const { return trames >= 0 && copiees >= 0; }
    // Every frame of the log is in the file.
    bool complet() const { return compte() && copiees == trames; }
};

// A passive checkpoint of `db`'s main file, which copies what no reader
// still needs and waits for no one, holding the file's lock `tenu`, when
// the index shows frames to copy. With `ceder`, a writer that comes to wait
// for the lock ends it (SQLITE_INTERRUPT: nothing is published). (SQLite
// leaves the counts undefined for a checkpoint of every schema.)
Point copier(const verrou_des_points::Verrou& tenu, sqlite3* db, bool ceder = false);
// The same for a copy now and then (a backup's, the books' store's): the
// lock taken without waiting, unless a writer waits for it, and given back.
Point copier_si_libre(sqlite3* db);

// What kept one try to make the log start again from succeeding.
enum class Obstacle {
    Aucun,              // the log starts again (or has, since the writer's commit)
    RienACopier,        // no call: every frame is in the file, the next commit starts the log again
    AutrePoint,         // another checkpoint holds the file: nothing was counted
    LecteurAnterieur,   // a reader on an earlier state: frames were left uncopied
    LecteurRecent,      // everything copied; a reader stayed on the newest state
    Ecrivains,          // everything copied; other writers kept the write lock
    SansVerrou,         // no call: the file's checkpoint lock cannot be opened
    Erreur,             // SQLite's error, or an interrupt
};
struct Essai {
    Point point;        // the checkpoint that tells the obstacle
    Obstacle obstacle = Obstacle::Erreur;
};

// One RESTART or TRUNCATE checkpoint (`mode`) of `db`'s main file, holding
// the file's lock `tenu`, when the index shows frames to copy and a log of
// `trames_min` frames at least (a shorter one has started again since it
// was seen past a bound); waiting at most `attente_ms` in all for the write
// lock and the readers (0: not at all), and what held it. Leaves `db`
// without a busy handler.
Essai recommencer(const verrou_des_points::Verrou& tenu, sqlite3* db, int mode, int attente_ms,
                  qint64 trames_min = 0);
// Whether another connection holds the write lock of `db`'s file now: a
// write transaction begun without waiting, rolled back at once.
bool ecrivain_present(sqlite3* db);

// A log file cut back to this when a commit of a connection that keeps the
// limit starts the log again.
constexpr qint64 JOURNAL_GARDE_OCTETS = 1024 * 1024;
// `db` makes no checkpoint of SQLite's own at its commits, and a commit of
// its own that starts the log again cuts the log file to
// `JOURNAL_GARDE_OCTETS`: a connection of the program's own that only
// checkpoints, or gives the file back.
void sans_point_automatique(sqlite3* db);

// What the counted checkpoint `p` shows of the readers, kept in `r`. True
// when a reader holds the log: `p` stopped short no further in the same log
// than where one was seen longer ago than any short read lasts. Otherwise
// `p` replaces what was seen: a reader where it stopped short, or none where
// it copied every frame.
bool lecteur_tient(Regle& r, const Point& p);
// The log has started again: no reader holds it.
void oublier_lecteur(Regle& r);
// A reader on an earlier state was seen and has not been seen to move.
bool lecteur_vu(const Regle& r);
// How long a restart waits for the readers: a short read's time, less how
// long the reader seen on an earlier state has been there (one there longer
// is no short read, and waiting for it holds the writers off for nothing).
int attente_des_lecteurs(const Regle& r);
// Known to hold the log at a frame of the log's first `trames`.
bool lecteur_tenant(const Regle& r, int trames);

// The rule of the file at `chemin`.
Regle& regle(const QString& chemin);

// `db`, just opened on a file, follows that file's rule from now on, with
// SQLite's automatic checkpoint off. Nothing for a database in memory (or
// none). A later "PRAGMA wal_autocheckpoint" on it puts SQLite's own rule
// back.
void suivre(sqlite3* db);

// Milliseconds on the steady clock, as `dernier_echec_ms` counts them.
qint64 maintenant_ms();

} // namespace borne_du_journal
