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
// yet, so the log stays bounded however busy the counter is and whoever
// writes. It watches the log file itself (size and time of its last write):
// every writer of the file, in this process or another, is seen alike; where
// the file system tells late (times kept per open handle), one every
// `veille_ms` bounds the log all the same (nothing to copy costs nothing). A
// closing program still checkpoints as SQLite does when its last connection
// to the file closes.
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
    };

    // Starts the thread on the file at `chemin`; nothing is opened until a
    // checkpoint is due.
    explicit PointsDeControle(const QString& chemin);
    PointsDeControle(const QString& chemin, Options options);
    // Stops the thread and closes its connection.
    ~PointsDeControle();
    PointsDeControle(const PointsDeControle&) = delete;
    PointsDeControle& operator=(const PointsDeControle&) = delete;

    // Turns off the automatic checkpoints of the session's connection for as
    // long as it stays open; throws what the session throws.
    static void sans_point_de_controle_automatique(Session& s);

private:
    void veiller();

    const QString m_chemin;
    const Options m_options;
    std::mutex m_mutex;
    std::condition_variable m_reveil;
    bool m_arret = false;
    sqlite3* m_connexion = nullptr;   // the thread's, once open; under m_mutex
    bool m_fini = false;              // the thread has closed it

    std::thread m_fil;
};
