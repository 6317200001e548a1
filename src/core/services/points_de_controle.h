#pragma once
// The shop file's WAL checkpoints, run by a thread of their own. A checkpoint
// copies the log into the file and syncs the file: SQLite's automatic one
// runs inside the commit that crosses its threshold, so at the counter it
// made a sale wait for the whole file's sync (most of a second on a file the
// disk is still writing back, as after a copy or a restore). The counter's
// connection therefore never checkpoints (`sans_point_de_controle_automatique`)
// and this thread, on a connection of its own, runs a passive checkpoint,
// which never blocks a reader or a writer, and writes the file at the
// counter's pace (`vfs_au_calme`): at a quiet moment (nothing written
// to the log for `calme_ms`), once the log has grown by `croissance_octets`,
// and at the latest `delai_max_ms` after the first write it has not copied
// yet. It watches the log file itself (size and time of its last write):
// every writer of the file, in this process or another, is seen alike; where
// the file system tells late (times kept per open handle), one every
// `veille_ms` bounds the log all the same (nothing to copy costs nothing).
//
// A passive checkpoint copies the log but cannot make it start again from
// its beginning: only a writer does, once everything is copied and no reader
// is left on an earlier state of the file, and writers that never pause
// append while it copies. So the log stays bounded however busy the counter
// is and whoever writes: the thread measures the log itself, not its file
// (a log that started again writes over the file's beginning), and once it
// holds `borne_octets` the copy goes at full speed, from a connection of its
// own on the system's VFS, and is followed by a RESTART checkpoint. That one
// holds the writers off while it copies what came meanwhile and waits for
// the readers, so the next writer starts the log again: each try waits
// `attente_ms` at most for the others, and one that could not have them is
// made again after `pause_ms`, up to `essais` times, so a sale waits a moment
// at most. Once the writes stop and all is copied, a log file larger than
// `reste_octets` is emptied (TRUNCATE), giving the disk back. A closing
// program still checkpoints as SQLite does when its last connection to the
// file closes.
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class Session;
struct sqlite3;

class PointsDeControle {
public:
    struct Options {
        int calme_ms = 1000;
        qint64 croissance_octets = 4 * 1024 * 1024;   // about SQLite's own threshold of 1 000 pages
        int delai_max_ms = 5000;
        int veille_ms = 30000;
        int pas_ms = 100;                             // between two looks at the log
        qint64 borne_octets = 16 * 1024 * 1024;       // the log held before it is made to start again
        qint64 reste_octets = 4 * 1024 * 1024;        // a log file kept once all is copied
        int attente_ms = 20;                          // a try's wait for the others, holding the writers off
        int pause_ms = 5;                             // between two tries, for the sales that waited
        int essais = 5;
    };

    // Starts the thread on the file at `chemin`; nothing is opened until a
    // checkpoint is due.
    explicit PointsDeControle(const QString& chemin);
    PointsDeControle(const QString& chemin, Options options);
    // Stops the thread and closes its connections.
    ~PointsDeControle();
    PointsDeControle(const PointsDeControle&) = delete;
    PointsDeControle& operator=(const PointsDeControle&) = delete;

    // Turns off the automatic checkpoints of the session's connection for as
    // long as it stays open; throws what the session throws.
    static void sans_point_de_controle_automatique(Session& s);

private:
    void veiller();
    // The thread's connection on `vfs` (null: the system's), opened once;
    // null when it cannot open (tried again at the next checkpoint due).
    sqlite3* connexion(sqlite3*& place, const char* vfs);
    // Copies the log without holding anyone off, at the pace of `db`'s VFS;
    // false when it was interrupted. `tout_copie`: nothing left to copy.
    bool copier(sqlite3* db, bool& tout_copie);
    // A checkpoint of `mode` (RESTART, TRUNCATE) that holds the writers
    // off, tried again for a moment while others hold the file; true when
    // it was made.
    bool recommencer(int mode);
    // Waits `ms` or until the destructor asks to stop; true when it did.
    bool arret_dans(int ms);

    const QString m_chemin;
    const Options m_options;
    std::mutex m_mutex;
    std::condition_variable m_reveil;
    bool m_arret = false;
    // The thread's, once open; under m_mutex: paced, and at full speed.
    sqlite3* m_au_calme = nullptr;
    sqlite3* m_presse = nullptr;
    bool m_fini = false;              // the thread has closed them

    std::thread m_fil;
};
