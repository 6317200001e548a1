#pragma once
// A lock shared by every thread of every program of the machine, on a file
// of its own. Each holder opens the file with a descriptor (a handle) of its
// own: two threads of one program exclude each other as two programs do,
// and the system lets a holder's lock go when it ends, killed or not. The
// file is made at the first use and never deleted: of two programs, one
// holding the lock on a file the other has just removed and made again,
// neither would exclude the other.
//
// The system does not serve a lock's waiters in order: a holder that takes
// it again at once may keep a waiter from it for good. So a waiter can leave
// a mark that the holders see, and give way to.
#include <QString>

namespace platform {

class VerrouPartage {
public:
    // Opens (or makes) the file at `chemin`; takes nothing yet.
    explicit VerrouPartage(const QString& chemin);
    ~VerrouPartage();
    VerrouPartage(const VerrouPartage&) = delete;
    VerrouPartage& operator=(const VerrouPartage&) = delete;

    // The file could be opened: without it, nothing is ever taken.
    bool ouvert() const;
    // Takes the lock without waiting; true when this holder has it.
    bool prendre();
    void rendre();
    bool tenu() const { return m_tenu; }
    // This holder waits for the lock (true) or no more (false).
    void marquer(bool attend);
    bool marque() const { return m_marque; }
    // Another holder waits for the lock: it has left its mark.
    bool attendu() const;

private:
#ifdef Q_OS_WIN
    void* m_fichier = nullptr;
#else
    int m_fichier = -1;
#endif
    bool m_tenu = false;
    bool m_marque = false;
};

} // namespace platform
