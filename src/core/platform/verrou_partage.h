#pragma once
// A lock shared by every thread of every program of the machine, on a file
// of its own. Each holder opens the file with a descriptor (a handle) of its
// own: two threads of one program exclude each other as two programs do,
// and the system lets a holder's lock go when it ends, killed or not. The
// file is made at the first use and never deleted by a holder.
//
// A user may still delete it (an empty file looks like litter) or put
// another in its place: a holder whose descriptor is on a file the path no
// longer names would exclude nobody who opens the path now. So a take holds
// only on the file the path names at that moment: checked after each take,
// a take on any other file is let go, the path opened again (the file made
// again where it is missing) and the take counted as failed, as when
// another holds the lock; the caller tries again at its own next turn. A
// deleted file splits the lock for the hold under way at most. On Windows
// the file cannot be deleted or renamed while a holder has it open.
//
// The name is read without following it, and only a plain, empty file of
// its own is taken (the lock is never written): a link (to the guarded file
// above all, whose descriptor closed here would drop every lock SQLite
// holds on it), a folder, a pipe or another special file, a file with
// content, or the guarded file itself or its -wal or -shm under a second
// name, is refused, and counts as a file that cannot be opened. Absent, it
// is made without following a link. On Linux the name is looked at through
// a descriptor that can neither read nor write (O_PATH), whose close drops
// no lock of any file, and only the file that look approved is opened for
// locking, through that descriptor: nothing else is ever opened for reading
// or writing, whatever the name becomes meanwhile. That road needs two free
// descriptors at once; a process out of descriptors counts as a file that
// cannot be opened, and `refus()` says so. Elsewhere on Unix, a descriptor
// that turns out to be on another file than the name showed (the name
// changed in between) is never used and never closed, since it may be one
// of a file SQLite holds.
//
// The file gets the rights of the file it guards (`modele`), as SQLite gives
// its -wal and -shm those of the database: its permission bits whatever the
// umask, and its group where this account may give it (as root, its owner
// and group), so that every account that may write the guarded file can take
// the lock; only while it has no other name (a second name elsewhere keeps
// the rights it has). A file that cannot be opened (another account's that
// this one may not read, one refused above) is tried again at each take, and
// `refus()` says why.
//
// The system does not serve a lock's waiters in order: a holder that takes
// it again at once may keep a waiter from it for good. So a waiter can leave
// a mark that the holders see, and give way to. A mark lives on the
// descriptor: when a take opens the path again, the mark is left with the
// old one, and the waiter's next `marquer(true)` marks the file the path
// names.
//
// One thread uses a holder, but for `attendu()`, which another thread may
// ask while this one holds the lock: the descriptor changes only in a take,
// never while the lock is held.
#include <QString>

namespace platform {

class VerrouPartage {
public:
    // Why the file at the path is not open: what stands there instead.
    enum class Refus {
        Aucun,      // open, or it could not be opened (rights, a missing folder, a full disk)
        Lien,
        Dossier,
        Tube,
        Special,    // a socket or a device
        Garde,      // the guarded file itself, or its -wal or -shm
        NonVide,
        Limite,     // no descriptor left to the process (or to the system)
        SansProc,   // no /proc to open the file through (Linux)
    };

    // Opens (or makes) the file at `chemin`, with the rights of the file at
    // `modele` where it is given and exists; takes nothing yet.
    explicit VerrouPartage(const QString& chemin, const QString& modele = {});
    ~VerrouPartage();
    VerrouPartage(const VerrouPartage&) = delete;
    VerrouPartage& operator=(const VerrouPartage&) = delete;

    // The file is open: without it, nothing is ever taken. A take tries to
    // open it again.
    bool ouvert() const;
    // Takes the lock without waiting; true when this holder has it, on the
    // file the path names.
    bool prendre();
    void rendre();
    bool tenu() const { return m_tenu; }
    // This holder waits for the lock (true) or no more (false).
    void marquer(bool attend);
    bool marque() const { return m_marque; }
    // Another holder waits for the lock: it has left its mark.
    bool attendu() const;
    // What kept the last opening from taking the file at the path.
    Refus refus() const { return m_refus; }
    // When the open descriptor was opened, as a rank among every opening of
    // a lock file in the process (0: none open); `ouvertures()`, the rank
    // the last one took.
    quint64 ouverture() const { return m_ouverture; }
    static quint64 ouvertures();

    // For the tests: called after each look at the name, whatever it found,
    // before the file is opened or made (null: nothing), so that a test can
    // change what stands there at that very moment.
    using Regard = void (*)(const QString& chemin);
    static void apres_chaque_regard(Regard appel);

private:
    bool ouvrir();
    void fermer();
    // The rank of an opening that has just succeeded.
    void compter_l_ouverture();

    QString m_chemin;
    QString m_modele;
#ifdef Q_OS_WIN
    void* m_fichier = nullptr;
#else
    int m_fichier = -1;
#endif
    bool m_tenu = false;
    bool m_marque = false;
    Refus m_refus = Refus::Aucun;
    quint64 m_ouverture = 0;
};

} // namespace platform
