#include "core/utils/helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString program_dir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the Qt application exists (Linux): the running executable.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return exe.exists() ? QFileInfo(exe.canonicalFilePath()).absolutePath() : QString();
}

} // namespace

QString get_resource_path(const QString& relative_path)
{
    if (QDir::isAbsolutePath(relative_path))
        return relative_path;
    const QString base = program_dir();
    if (relative_path.isEmpty())
        return base;
    return QDir(base).filePath(relative_path);
}
