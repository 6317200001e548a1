#include "core/platform/verrou_partage.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

VerrouPartage::VerrouPartage(const QString& chemin, const QString& modele) : m_chemin(chemin), m_modele(modele)
{
    ouvrir();
}

VerrouPartage::~VerrouPartage()
{
    fermer();
}

// The lock is the file's first byte, the waiters' marks the second: a mark
// is a shared hold of it, which a holder asks about without taking it. On
// Linux the lock itself is the whole file's `flock`, of the descriptor
// (open-file-description locks take byte ranges, for the marks); elsewhere
// on Unix the marks are not seen.

#ifdef Q_OS_WIN

namespace {

bool verrouiller(void* fichier, DWORD drapeaux, DWORD octet)
{
    OVERLAPPED position{};
    position.Offset = octet;
    return LockFileEx(static_cast<HANDLE>(fichier), drapeaux | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &position) != 0;
}

void deverrouiller(void* fichier, DWORD octet)
{
    OVERLAPPED position{};
    position.Offset = octet;
    UnlockFileEx(static_cast<HANDLE>(fichier), 0, 1, 0, &position);
}

} // namespace

bool VerrouPartage::ouvrir()
{
    if (m_chemin.isEmpty())
        return false;
    // Without FILE_SHARE_DELETE, as SQLite opens the database, its -wal and
    // -shm: nobody deletes or renames the file while a holder has it open.
    // The file takes the rights its folder gives, as SQLite's do.
    const HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(m_chemin.utf16()), GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
    m_fichier = h == INVALID_HANDLE_VALUE ? nullptr : h;
    m_marque = false;
    return m_fichier != nullptr;
}

void VerrouPartage::fermer()
{
    // Closing the handle lets its locks go.
    if (m_fichier)
        CloseHandle(static_cast<HANDLE>(m_fichier));
    m_fichier = nullptr;
    m_tenu = false;
    m_marque = false;
}

bool VerrouPartage::ouvert() const
{
    return m_fichier != nullptr;
}

bool VerrouPartage::prendre()
{
    if (m_tenu)
        return true;
    if (!m_fichier && !ouvrir())
        return false;
    m_tenu = verrouiller(m_fichier, LOCKFILE_EXCLUSIVE_LOCK, 0);
    return m_tenu;
}

void VerrouPartage::rendre()
{
    if (m_tenu)
        deverrouiller(m_fichier, 0);
    m_tenu = false;
}

void VerrouPartage::marquer(bool attend)
{
    if (!m_fichier || attend == m_marque)
        return;
    if (attend)
        m_marque = verrouiller(m_fichier, 0, 1);
    else {
        deverrouiller(m_fichier, 1);
        m_marque = false;
    }
}

bool VerrouPartage::attendu() const
{
    // A holder that asks takes the mark's byte alone for an instant: a
    // waiter that marks just then tries again at its next turn.
    if (!m_fichier || m_marque)
        return false;
    if (!verrouiller(m_fichier, LOCKFILE_EXCLUSIVE_LOCK, 1))
        return true;
    deverrouiller(m_fichier, 1);
    return false;
}

#else

namespace {

#ifdef F_OFD_SETLK
struct flock octet_de_la_marque(short type)
{
    struct flock f{};
    f.l_type = type;
    f.l_whence = SEEK_SET;
    f.l_start = 1;
    f.l_len = 1;
    return f;
}
#endif

// The rights of the file at `modele` given to the lock file open on `fd`,
// where they differ: as root its owner and group, as SQLite gives its -wal
// and -shm; otherwise its group, which only the file's owner, member of that
// group, may give (SQLite does not, but makes its files again where this one
// stays); then its permission bits, whatever the umask made.
void donner_les_droits(int fd, const QString& modele)
{
    struct stat m{};
    struct stat f{};
    if (modele.isEmpty() || ::stat(QFile::encodeName(modele).constData(), &m) != 0 || ::fstat(fd, &f) != 0)
        return;
    // Refused where this account may not: the file stays as it is.
    bool fait = true;
    if (::geteuid() == 0) {
        if (f.st_uid != m.st_uid || f.st_gid != m.st_gid)
            fait = ::fchown(fd, m.st_uid, m.st_gid) == 0;
    } else if (f.st_gid != m.st_gid) {
        fait = ::fchown(fd, uid_t(-1), m.st_gid) == 0;
    }
    const mode_t bits = m.st_mode & 0777;
    if ((f.st_mode & 0777) != bits)
        fait = ::fchmod(fd, bits) == 0 && fait;
    (void)fait;
}

// The descriptor `fd` is on the file `chemin` names now.
bool nomme_par(int fd, const QString& chemin)
{
    struct stat f{};
    struct stat c{};
    return ::fstat(fd, &f) == 0 && ::stat(QFile::encodeName(chemin).constData(), &c) == 0 && f.st_dev == c.st_dev
           && f.st_ino == c.st_ino;
}

} // namespace

bool VerrouPartage::ouvrir()
{
    if (m_chemin.isEmpty())
        return false;
    const QByteArray nom = QFile::encodeName(m_chemin);
    m_fichier = ::open(nom.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // A file another account made, which this one may only read, is
    // locked all the same.
    if (m_fichier < 0)
        m_fichier = ::open(nom.constData(), O_RDONLY | O_CLOEXEC);
    m_marque = false;
    if (m_fichier < 0)
        return false;
    donner_les_droits(m_fichier, m_modele);
    return true;
}

void VerrouPartage::fermer()
{
    // Closing the descriptor lets its locks go, the mark with them.
    if (m_fichier >= 0)
        ::close(m_fichier);
    m_fichier = -1;
    m_tenu = false;
    m_marque = false;
}

bool VerrouPartage::ouvert() const
{
    return m_fichier >= 0;
}

bool VerrouPartage::prendre()
{
    if (m_tenu)
        return true;
    if (m_fichier < 0 && !ouvrir())
        return false;
    if (::flock(m_fichier, LOCK_EX | LOCK_NB) != 0)
        return false;
    // Checked once held: a file deleted or replaced after this check is
    // seen at the next take.
    if (!nomme_par(m_fichier, m_chemin)) {
        fermer();
        ouvrir();
        return false;
    }
    m_tenu = true;
    return true;
}

void VerrouPartage::rendre()
{
    if (m_tenu)
        ::flock(m_fichier, LOCK_UN);
    m_tenu = false;
}

void VerrouPartage::marquer(bool attend)
{
#ifdef F_OFD_SETLK
    if (m_fichier < 0 || attend == m_marque)
        return;
    struct flock f = octet_de_la_marque(attend ? F_RDLCK : F_UNLCK);
    m_marque = ::fcntl(m_fichier, F_OFD_SETLK, &f) == 0 && attend;
#else
    m_marque = attend && m_fichier >= 0;
#endif
}

bool VerrouPartage::attendu() const
{
#ifdef F_OFD_GETLK
    if (m_fichier < 0)
        return false;
    // Asked of the system, taking nothing: a hold that would keep this
    // descriptor from writing the byte is another's mark.
    struct flock f = octet_de_la_marque(F_WRLCK);
    return ::fcntl(m_fichier, F_OFD_GETLK, &f) == 0 && f.l_type != F_UNLCK;
#else
    return false;
#endif
}

#endif

} // namespace platform
