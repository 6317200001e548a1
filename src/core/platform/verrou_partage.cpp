#include "core/platform/verrou_partage.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <mutex>
#include <vector>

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

using Refus = VerrouPartage::Refus;

// Every open of the lock's name: a link there is never followed, and a pipe
// put there between the look and the open does not hang the open.
constexpr int SANS_SUIVRE = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

bool meme_fichier(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// `s` is the guarded file at `modele`, its -wal or its -shm, under another name.
bool est_garde(const struct stat& s, const QString& modele)
{
    if (modele.isEmpty())
        return false;
    for (const char* suffixe : {"", "-wal", "-shm"}) {
        struct stat g{};
        if (::stat(QFile::encodeName(modele + QLatin1String(suffixe)).constData(), &g) == 0 && meme_fichier(g, s))
            return true;
    }
    return false;
}

// What keeps the file `s` (read without following a link) from being the
// lock file: none for a plain, empty file, and, where `modele` is given, not
// the guarded one.
Refus ce_qui_est_la(const struct stat& s, const QString& modele)
{
    if (S_ISLNK(s.st_mode))
        return Refus::Lien;
    if (S_ISDIR(s.st_mode))
        return Refus::Dossier;
    if (S_ISFIFO(s.st_mode))
        return Refus::Tube;
    if (!S_ISREG(s.st_mode))
        return Refus::Special;
    if (est_garde(s, modele))
        return Refus::Garde;
    if (s.st_size != 0)
        return Refus::NonVide;
    return Refus::Aucun;
}

// A descriptor opened on a file other than the one the name showed: it may
// be one of a file SQLite holds (the shop file, its -shm, the login
// database), and closing it would drop every POSIX lock SQLite holds on that
// file. Kept open, unused, for the life of the process.
void garder_de_cote(int fd)
{
    static std::mutex verrou;
    static auto* const gardes = new std::vector<int>;
    std::lock_guard l(verrou);
    gardes->push_back(fd);
}

// The rights of the file at `modele` given to the lock file `f` open on
// `fd`, where they differ: as root its owner and group, as SQLite gives its
// -wal and -shm; otherwise its group, which only the file's owner, member of
// that group, may give (SQLite does not, but makes its files again where
// this one stays); then its permission bits, whatever the umask made.
void donner_les_droits(int fd, const struct stat& f, const QString& modele)
{
    struct stat m{};
    if (modele.isEmpty() || ::stat(QFile::encodeName(modele).constData(), &m) != 0)
        return;
    // Refused where this account may not: the file stays as it is.
    if (::geteuid() == 0) {
        if (f.st_uid != m.st_uid || f.st_gid != m.st_gid)
            (void)::fchown(fd, m.st_uid, m.st_gid);
    } else if (f.st_gid != m.st_gid) {
        (void)::fchown(fd, uid_t(-1), m.st_gid);
    }
    const mode_t bits = m.st_mode & 0777;
    if ((f.st_mode & 0777) != bits)
        (void)::fchmod(fd, bits);
}

// `fd`, just opened at the name, is the lock file: on the file the look saw
// (`vu`; none for a file this open made) and a plain, empty file of its own.
// Otherwise `refus` says what it is on, where that tells.
bool est_le_verrou(int fd, const struct stat* vu, const QString& modele, Refus& refus)
{
    struct stat f{};
    if (::fstat(fd, &f) != 0)
        return false;
    // The file the look saw was not the guarded one, and a file this open
    // made is none: only what the open reached is looked at again.
    refus = ce_qui_est_la(f, QString());
    if (refus != Refus::Aucun || (vu && !meme_fichier(f, *vu)))
        return false;
    // A second name elsewhere (a folder's copy made of hard links) is no
    // file of its own to give rights to: used as it is.
    if (f.st_nlink == 1)
        donner_les_droits(fd, f, modele);
    return true;
}

// The descriptor `fd` is on the file `chemin` names now, read without
// following a link.
bool nomme_par(int fd, const QString& chemin)
{
    struct stat f{};
    struct stat c{};
    return ::fstat(fd, &f) == 0 && ::lstat(QFile::encodeName(chemin).constData(), &c) == 0 && meme_fichier(f, c);
}

} // namespace

bool VerrouPartage::ouvrir()
{
    m_marque = false;
    m_refus = Refus::Aucun;
    if (m_chemin.isEmpty())
        return false;
    const QByteArray nom = QFile::encodeName(m_chemin);
    // Looked at twice at most: a file another program made between the
    // first look and the making is looked at as a present one.
    for (int regard = 0; regard < 2; ++regard) {
        struct stat vu{};
        const bool present = ::lstat(nom.constData(), &vu) == 0;
        int fd = -1;
        if (!present) {
            if (errno != ENOENT)
                return false;
            fd = ::open(nom.constData(), O_RDWR | O_CREAT | O_EXCL | SANS_SUIVRE, 0666);
            if (fd < 0 && errno == EEXIST)
                continue;
        } else {
            m_refus = ce_qui_est_la(vu, m_modele);
            if (m_refus != Refus::Aucun)
                return false;
            fd = ::open(nom.constData(), O_RDWR | SANS_SUIVRE);
            // A file another account made, which this one may only read,
            // is locked all the same.
            if (fd < 0)
                fd = ::open(nom.constData(), O_RDONLY | SANS_SUIVRE);
            if (fd < 0 && errno == ELOOP)
                m_refus = Refus::Lien;   // made a link after the look
        }
        if (fd < 0)
            return false;
        if (!est_le_verrou(fd, present ? &vu : nullptr, m_modele, m_refus)) {
            garder_de_cote(fd);
            return false;
        }
        m_fichier = fd;
        return true;
    }
    return false;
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
