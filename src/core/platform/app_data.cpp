/*
 * Resolves per-user folders from the environment and Qt's standard locations, cleaning each folder
 * path before it is returned. The lookups create nothing, so a folder that must exist goes through
 * ensure_dir first.
 */
#include "core/platform/app_data.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>

namespace platform {

QString user_data_root()
{
    const QString local = qEnvironmentVariable("LOCALAPPDATA");
    if (!local.isEmpty() && QDir::isAbsolutePath(local))
        return QDir::cleanPath(local);
    QString fallback = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (fallback.isEmpty())
        fallback = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(fallback);
}

void ensure_dir(const QString& path)
{
    // A plain file at this path is no folder, so it falls through to mkpath, which fails and
    // raises the error.
    if (QFileInfo(path).isDir())
        return;
    if (!QDir().mkpath(path))
        throw std::runtime_error(
            QStringLiteral("Impossible de créer le dossier %1").arg(QDir::toNativeSeparators(path)).toStdString());
}

QString documents_folder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return QDir::cleanPath(documents);
    return QDir::cleanPath(QDir::homePath());
}

QString proposed_save_path(const QString& name)
{
    // "exports/bilan.pdf" gives "bilan.pdf"; "exports/" has no file name and gives the folder
    // alone.
    const QString file = QFileInfo(name).fileName();
    const QString folder = documents_folder();
    return file.isEmpty() ? folder : QDir(folder).filePath(file);
}

} // namespace platform
