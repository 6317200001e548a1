#pragma once
// Opening a file, folder or link with the desktop's default application.
#include <QString>
#include <QUrl>

namespace platform {

// Opens a local file or folder; false when the desktop could not.
bool open_path(const QString& path);

// Opens a web, mailto or other link; false when the desktop could not.
bool open_url(const QUrl& url);

} // namespace platform
