#include "core/platform/fichiers.h"

#include <QFile>
#include <QStorageInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

std::function<qint64(const QString&)>& lecture_espace()
{
    static std::function<qint64(const QString&)> f;
    return f;
}

} // namespace

qint64 espace_libre(const QString& dossier)
{
    if (lecture_espace())
        return lecture_espace()(dossier);
    const QStorageInfo disque(dossier);
    return disque.isValid() ? disque.bytesAvailable() : -1;
}

void set_espace_libre(std::function<qint64(const QString&)> lecture)
{
    lecture_espace() = std::move(lecture);
}

bool renommer_sans_remplacer(const QString& source, const QString& cible)
{
#ifdef Q_OS_WIN
    // Without MOVEFILE_REPLACE_EXISTING the move fails on a name taken.
    return MoveFileExW(reinterpret_cast<LPCWSTR>(source.utf16()), reinterpret_cast<LPCWSTR>(cible.utf16()),
                       MOVEFILE_WRITE_THROUGH) != 0;
#else
    const QByteArray de = QFile::encodeName(source);
    const QByteArray vers = QFile::encodeName(cible);
#if defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, vers.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    // A system or disk without that rename: a second link fails on a name
    // taken, then the temporary name goes.
    if (::link(de.constData(), vers.constData()) != 0)
        return false;
    ::unlink(de.constData());
    return true;
#endif
}

bool synchroniser_fichier(const QString& chemin)
{
#ifdef Q_OS_WIN
    // Flushing needs a handle open for writing; the file itself is left as is.
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(chemin.utf16()), GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool ok = FlushFileBuffers(h) != 0;
    CloseHandle(h);
    return ok;
#else
    // A descriptor open for reading is enough to sync the file's data.
    const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#endif
}

} // namespace platform
