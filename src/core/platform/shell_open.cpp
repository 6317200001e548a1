/*
 * Passes links to QDesktopServices as they are, and paths after fromLocalFile makes them file
 * URLs.
 */
#include "core/platform/shell_open.h"

#include <QDesktopServices>

namespace platform {

bool open_path(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool open_url(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace platform
