#pragma once
// The shop file's WAL checkpoints, run by a thread of their own. A checkpoint
// copies the log into the file and syncs the file: SQLite's automatic one
// runs inside the commit that crosses its threshold, so at the counter it
// made a sale wait for the whole file's sync (most of a second on a file the
// disk is still writing back, as after a copy or a restore). From the
// moment this thread runs, no connection of the process checkpoints at its
// commits below the log's hard bound (borne_du_journal.h: every connection
// to the file, whoever opened it, already open or not), and the thread, on
// a connection of its own, runs a passive checkpoint, which never blocks a
// reader or a writer, and writes the file at the counter's pace
// (`vfs_au_calme`): at a quiet moment (nothing written to the log for
// `calme_ms`), once the log has grown by `croissance_octets`, and at the
// latest `delai_max_ms` after the first write it has not copied yet. It
// watches the log file itself (size and time of its last write): every
// writer of the file, in this process or another, is seen alike; where the
// file system tells late (times kept per open handle), one look every
// `veille_ms` bounds the log all the same.
//
// Every checkpoint it makes holds the file's checkpoint lock, shared with
// every connection of every program on the file, and is made only when the
// log's index, read under that lock, shows frames not yet copied
// (verrou_des_points.h: this system's SQLite has the WAL-reset race). A look
// that finds the lock held, or a writer waiting for it, gives way; a copy
// under way ends as soon as a writer comes to wait for it. The thread keeps
// its hold of the lock for its life, and each take checks that it holds the
// file the lock's path names then: a lock file deleted meanwhile is opened
// (made) again at that take, which gives way. A lock file that cannot be
// opened is tried again at every look that is due; meanwhile no checkpoint
// is made, and the log held past the bound is said with that cause.
//
// A passive checkpoint copies the log but cannot make it start again from
// its beginning: only a writer does, once everything is copied and no reader
// is left on an earlier state of the file, and writers that never pause
// append while it copies. So the thread measures the log itself, not its
// file (a log that started again writes over the file's beginning), and once
// it holds `borne_octets` the copy goes at full speed, from a connection of
// its own on the system's VFS, followed, where the writers added frames
// meanwhile, by a RESTART checkpoint, tried even when a reader was a few
// frames behind the copy: it holds the writers off while it copies those
// and waits for the readers, so the next writer starts the log again. Where
// the copy took every frame, nothing follows: the next commit starts the log
// again itself. Each try waits `attente_ms` at most (for a reader seen on an
// earlier state, only what is left of a short read), and one that could not
// have them is made again after `pause_ms`, up to `essais` times, so a sale
// waits a moment at most; none is made while a writer waits for the file's
// checkpoint lock, as that writer restarts the log itself. Writers that
// never pause may still win every try: past `borne_dure_octets` they make
// the restart themselves, at their commit (borne_du_journal.h), so the bound
// holds by construction. A try that waited for a reader in vain is not made
// again at that look; one on the newest state is tried again at the next
// looks. A reader that holds the log on an earlier state (copies stop where
// they stopped a while before) is waited for by no try until a copy reaches
// further: meanwhile every look past the bound copies what it lets go, and
// the first after it ends starts the log again.
//
// The file is given back as soon as a look finds nothing written since the
// one before, when no unit of work of this program writes: a log file larger
// than `reste_octets` whose frames are few to copy is emptied (TRUNCATE)
// without waiting for anyone, so that a sale meets at most that; one whose
// frames are all copied is started again by a write of the thread's own that
// changes nothing, and SQLite cuts its file at that commit (the thread's
// connection keeps `journal_size_limit`, below `reste_octets`).
// While the disk holds less than `place_min_octets` free, the log never
// takes the room the shop file needs to grow: every bound drops to
// `borne_disque_court_octets` (about what SQLite's own checkpoint keeps) and
// the file is emptied past it, until the disk holds twice the hard bound
// more than that again (the room a log of that size gives back or takes
// never turns the mode on and off). A log held past `borne_octets` for
// `signal_ms` is said once in the program's log with its size and what holds
// it then (a reader on an earlier state, writers that leave no moment, a
// full disk or another error of the file, or else the disk's speed), and
// once when it is back under. A closing program still checkpoints as SQLite
// does when its last connection to the file closes.
#include "core/db/verrou_des_points.h"

#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;

namespace borne_du_journal {
struct Regle;
struct Point;
} // namespace borne_du_journal

class PointsDeControle {
public:
    struct Options {
        int calme_ms = 1000;
        qint64 croissance_octets = 4 * 1024 * 1024;   // about SQLite's own threshold of 1 000 pages
        int delai_max_ms = 5000;
        int veille_ms = 30000;
        int pas_ms = 100;                             // between two looks at the log
        qint64 borne_octets = 16 * 1024 * 1024;       // the log held before the thread makes it start again
        qint64 borne_dure_octets = 32 * 1024 * 1024;  // the log held before the writers do
        int attente_dure_ms = 200;                    // a writer's wait for the others, at most
        int repos_dure_ms = 1000;                     // after a writer could not, before the next try
        qint64 reste_octets = 4 * 1024 * 1024;        // a log file kept once all is copied
        qint64 place_min_octets = 64 * 1024 * 1024;   // free disk room below which the log is kept small
        qint64 borne_disque_court_octets = 2 * 1024 * 1024;
        int attente_ms = 20;                          // a try's wait for the others, holding the writers off
        int pause_ms = 5;                             // between two tries, for the sales that waited
        int essais = 5;
        int signal_ms = 3000;                         // a log past the bound that long is said
    };

    // Starts the thread on the file at `chemin` and takes its checkpoints
    // from the process's connections; nothing is opened until a checkpoint
    // is due.
    explicit PointsDeControle(const QString& chemin);
    PointsDeControle(const QString& chemin, Options options);
    // Stops the thread, closes its connections and gives the checkpoints
    // back to the connections (SQLite's own rule).
    ~PointsDeControle();
    PointsDeControle(const PointsDeControle&) = delete;
    PointsDeControle& operator=(const PointsDeControle&) = delete;

private:
    struct Regard;   // one look at the log
    struct Signal;   // what the program's log has been told
    // What a look found that calls for a checkpoint.
    struct Moment {
        bool au_dela = false;        // the log holds the bound or more
        bool rendre = false;         // its file is to be given back
        bool sans_ecriture = false;  // nothing written since the look before
        bool tenu_depuis = false;    // past the bound at the look before too
    };
    enum class Passage {
        Cede,   // nothing done: another checkpoint runs, or a writer waits for one
        Fait,   // the log looked at, and copied where it held frames to copy
        Vide,   // the log copied and its file emptied
    };

    void veiller();
    // The bounds for the disk room now, also the writers' one.
    void regler_bornes(const Regard& r);
    // The thread's connection on `vfs` (null: the system's), opened once;
    // null when it cannot open (tried again at the next checkpoint due).
    sqlite3* connexion(sqlite3*& place, const char* vfs);
    // The checkpoints a look calls for, under the file's checkpoint lock.
    Passage passer(const Regard& r, const Moment& m);
    // Copies the log without holding anyone off, at the pace of `db`'s VFS,
    // holding the file's checkpoint lock.
    borne_du_journal::Point copier(sqlite3* db, const Regard& r);
    // A RESTART or TRUNCATE checkpoint, holding the writers off, tried
    // `essais` times at most, each waiting `attente_ms` at most, and no more
    // once one waited for a reader, a writer waits for the file's checkpoint
    // lock, or the log has started again (it holds fewer than `trames_min`
    // frames); a try that finds every frame copied leaves the restart to
    // the writers' next commit and is made again after the pause, should a
    // reader keep that commit from it. True when it was made.
    bool recommencer(int mode, int essais, int attente_ms, qint64 trames_min, const Regard& r);
    // A writer of this program, or of another, waits for the file's
    // checkpoint lock: the thread gives way.
    bool ecrivain_en_attente() const;
    // The log all copied and its file larger than what is kept: a write of
    // the thread's own that changes nothing starts the log again, where no
    // reader holds it, and SQLite cuts the file (journal_size_limit).
    void rendre_le_fichier(const Regard& r);
    // What holds the log while the file's checkpoint lock cannot be opened:
    // the thread's holder has no lock file open, or a writer's last restart
    // found it unusable and the thread has not taken it since through a
    // descriptor opened after that.
    bool sans_verrou() const;
    QString cause_sans_verrou() const;
    // A take of the file's checkpoint lock by the thread's holder; one that
    // holds clears what a writer's restart recorded before its descriptor
    // was opened.
    bool prendre_le_verrou();
    // The French sentence of `db`'s last error, logged when it is new.
    void noter_erreur(sqlite3* db, const Regard& r, const char* quoi);
    // Says a log held past the bound, once, and its return under it.
    void signaler(const Regard& r, Signal& s) const;
    // Waits `ms` or until the destructor asks to stop; true when it did.
    bool arret_dans(int ms);

    const QString m_chemin;
    const Options m_options;
    borne_du_journal::Regle& m_regle;
    // The file's checkpoint lock, this thread's hold of it.
    verrou_des_points::Verrou m_verrou;
    std::mutex m_mutex;
    std::condition_variable m_reveil;
    bool m_arret = false;
    // The thread's, once open; under m_mutex: paced, and at full speed.
    sqlite3* m_au_calme = nullptr;
    sqlite3* m_presse = nullptr;
    bool m_fini = false;              // the thread has closed them
    // Thread only: the bounds in force (lowered while the disk is short of
    // room), what held the log at the last try (an error of the file, said
    // in French; writers that kept every try of a restart off; a reader on
    // the newest state), and the salts of the log last seen (others: it
    // started again).
    bool m_court = false;
    qint64 m_borne = 0;
    qint64 m_borne_dure = 0;
    QString m_erreur;
    bool m_ecrivains = false;
    bool m_lecteur_recent = false;
    quint64 m_sels = 0;

    std::thread m_fil;
};
