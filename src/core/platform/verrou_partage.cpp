#include "core/platform/verrou_partage.h"

#include <QFile>

#include <atomic>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef O_PATH
#include <mutex>
#include <vector>
#endif
#endif

namespace platform {

namespace {

std::atomic<quint64> g_ouvertures{0};
std::atomic<VerrouPartage::Regard> g_apres_chaque_regard{nullptr};

void regard_fait(const QString& chemin)
{
    if (const VerrouPartage::Regard appel = g_apres_chaque_regard.load(std::memory_order_acquire))
        appel(chemin);
}

} // namespace

VerrouPartage::VerrouPartage(const QString& chemin, const QString& modele) : m_chemin(chemin), m_modele(modele)
{
    ouvrir();
}

VerrouPartage::~VerrouPartage()
{
    fermer();
}

quint64 VerrouPartage::ouvertures()
{
    return g_ouvertures.load(std::memory_order_acquire);
}

void VerrouPartage::apres_chaque_regard(Regard appel)
{
    g_apres_chaque_regard.store(appel, std::memory_order_release);
}

void VerrouPartage::compter_l_ouverture()
{
    m_ouverture = g_ouvertures.fetch_add(1, std::memory_order_acq_rel) + 1;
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
    if (m_fichier)
        compter_l_ouverture();
    return m_fichier != nullptr;
}

void VerrouPartage::fermer()
{
    // Closing the handle lets its locks go.
    if (m_fichier)
        CloseHandle(static_cast<HANDLE>(m_fichier));
    m_fichier = nullptr;
    m_ouverture = 0;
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

// The descriptor `fd` is on the file `chemin` names now, read without
// following a link.
bool nomme_par(int fd, const QString& chemin)
{
    struct stat f{};
    struct stat c{};
    return ::fstat(fd, &f) == 0 && ::lstat(QFile::encodeName(chemin).constData(), &c) == 0 && meme_fichier(f, c);
}

} // namespace

#ifdef O_PATH

namespace {

// An open that failed for want of a descriptor, the process's or the system's.
Refus faute_de_descripteur(int erreur)
{
    return erreur == EMFILE || erreur == ENFILE ? Refus::Limite : Refus::Aucun;
}

// A lock file this process makes: O_EXCL, which a link (even a dangling
// one) fails, makes it a new, plain, empty file of its own.
constexpr int FAIRE = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// The look at the name: a descriptor of what stands there (a link is the
// link itself), which can neither read nor write, so that its close drops
// no POSIX lock of any file, SQLite's included (Linux lets a file's locks go
// only at the close of a descriptor that can read or write it).
constexpr int REGARD = O_PATH | O_NOFOLLOW | O_CLOEXEC;
// The file that look approved, opened for locking through /proc/self/fd: a
// magic link that leads to that very file whatever the name has become
// since. It is followed, so no O_NOFOLLOW (which would refuse it); a pipe
// cannot be there, the look having seen a plain file.
constexpr int PAR_LE_REGARD = O_NONBLOCK | O_CLOEXEC;

// What stands at the name, through `vu` (the look's descriptor), opened for
// locking; -1 where it is not the lock file or cannot be opened, `refus`
// saying why where that tells.
int ouvrir_par_le_regard(int vu, const QString& modele, Refus& refus)
{
    struct stat s{};
    if (::fstat(vu, &s) != 0)
        return -1;
    refus = ce_qui_est_la(s, modele);
    if (refus != Refus::Aucun)
        return -1;
    const QByteArray lien = "/proc/self/fd/" + QByteArray::number(vu);
    int fd = ::open(lien.constData(), O_RDWR | PAR_LE_REGARD);
    // A file another account made, which this one may only read, or one on
    // a read-only mount, is locked all the same.
    if (fd < 0)
        fd = ::open(lien.constData(), O_RDONLY | PAR_LE_REGARD);
    if (fd < 0) {
        refus = errno == ENOENT ? Refus::SansProc : faute_de_descripteur(errno);
        return -1;
    }
    return fd;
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
        const int vu = ::open(nom.constData(), REGARD);
        const int erreur = errno;
        regard_fait(m_chemin);
        int fd = -1;
        if (vu >= 0) {
            fd = ouvrir_par_le_regard(vu, m_modele, m_refus);
            ::close(vu);
        } else if (erreur == ENOENT) {
            fd = ::open(nom.constData(), FAIRE, 0666);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd < 0)
                m_refus = faute_de_descripteur(errno);
        } else {
            m_refus = faute_de_descripteur(erreur);
        }
        if (fd < 0)
            return false;
        // What the look saw is the file now open; only its content may
        // have changed since.
        struct stat f{};
        if (::fstat(fd, &f) != 0 || (m_refus = ce_qui_est_la(f, QString())) != Refus::Aucun) {
            ::close(fd);   // the lock file's own descriptor: SQLite holds nothing on it
            return false;
        }
        // A second name elsewhere (a folder's copy made of hard links) is no
        // file of its own to give rights to: used as it is.
        if (f.st_nlink == 1)
            donner_les_droits(fd, f, m_modele);
        m_fichier = fd;
        compter_l_ouverture();
        return true;
    }
    return false;
}

#else

// A Unix without O_PATH (not a platform this program is built for) must open
// the name to look at what it reached, and may then hold a descriptor of
// another file than the look saw: that one is kept aside, never closed.
namespace {

// Every open of the lock's name: a link there is never followed, and a pipe
// put there between the look and the open does not hang the open.
constexpr int SANS_SUIVRE = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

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
        compter_l_ouverture();
        return true;
    }
    return false;
}

#endif

void VerrouPartage::fermer()
{
    // Closing the descriptor lets its locks go, the mark with them.
    if (m_fichier >= 0)
        ::close(m_fichier);
    m_fichier = -1;
    m_ouverture = 0;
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
