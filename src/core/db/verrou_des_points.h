#pragma once
// This system's SQLite (3.40) has the race that SQLite documents as its
// WAL-reset bug (fixed in 3.51.3): a checkpoint reads the log's index, then
// tests whether every frame is already in the file; a writer that starts the
// log again between the two (a writer may, once every frame is copied)
// leaves that checkpoint copying with the old index over frames being
// written again, and publishing the old count: later checkpoints skip
// committed frames, and the file is lost. A checkpoint that finds frames
// left to copy is safe: no writer starts the log again before they are
// copied, and SQLite runs one checkpoint of a file at a time.
//
// So every checkpoint call of this program, on any connection, in any
// number of programs on one file, is made holding the file's checkpoint lock
// (`Verrou`: a file beside it, "<file>-verrou", shared by every connection of
// every program of this version), and only when the log's index, read under
// that lock just before the call, shows frames not yet copied. SQLite's own
// checkpoint when a file's last connection closes takes the file's exclusive
// lock first and stays as it is. A program of an earlier version takes no
// such lock: every program on one shop file must be of this version or later.
#include "core/platform/verrou_partage.h"

#include <QString>

struct sqlite3;

namespace verrou_des_points {

// What the log's index shows: the frames in the log, those copied into the
// file. `lu` is false when it could not be read (no index mapped by the
// connection, or a writer changing it the whole time).
struct Index {
    bool lu = false;
    qint64 trames = 0;
    qint64 copiees = 0;
    bool a_copier() const { return lu && copiees < trames; }
};

// The index of `db`'s main file as SQLite's own mapping of it shows it now.
// `db` has read the file since it opened (its mapping is there).
Index lire_index(sqlite3* db);

// The checkpoint lock of one file, for one holder. Its file has the
// database's rights, and a take holds only on the file its path names then
// (platform/verrou_partage.h): a lock file deleted while programs run splits
// the lock for the hold under way at most.
class Verrou {
public:
    // The lock of the database at `chemin_base` (whatever path names it).
    explicit Verrou(const QString& chemin_base);
    // The lock of `db`'s main file.
    static Verrou de(sqlite3* db);

    // The lock file is open (or made): without it no checkpoint is taken,
    // and the log waits for the closing one, or for a later take that
    // opens it.
    bool ouvert() const { return m_verrou.ouvert(); }
    // What stands at the lock file's name where it is not open.
    platform::VerrouPartage::Refus refus() const { return m_verrou.refus(); }
    bool prendre() { return m_verrou.prendre(); }
    void rendre() { m_verrou.rendre(); }
    bool tenu() const { return m_verrou.tenu(); }
    // The rank of its descriptor's opening (platform/verrou_partage.h).
    quint64 ouverture() const { return m_verrou.ouverture(); }
    // A writer that waits for the lock leaves its mark; the holders give way.
    void marquer(bool attend) { m_verrou.marquer(attend); }
    bool attendu() const { return m_verrou.attendu(); }

private:
    platform::VerrouPartage m_verrou;
};

// The lock file beside the database at `chemin_base`.
QString fichier_du_verrou(const QString& chemin_base);
// One name for a file whatever path names it (a link, a relative path).
QString chemin_canonique(const QString& chemin);

} // namespace verrou_des_points
