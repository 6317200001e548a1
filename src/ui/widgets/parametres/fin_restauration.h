#pragma once
// The end of a restore that has written the live file. The books and every
// screen still hold the replaced file's figures, so the program starts
// again, whether or not the page that asked is still open: the user is told
// first, over `parent` while it exists, that the program restarts, and only
// once that box is closed is the new program started, so that it never
// works on the file beside this one while the box waits; when it could not
// be started, a second box says that this one closes and must be opened
// again. Then `une_fois_dit` runs and this program ends. Nothing goes on
// with the old books.
#include <QString>

#include <functional>

class QWidget;

namespace parametres_ui {

void finir_restauration(QWidget* parent, const QString& titre, const QString& message,
                        const std::function<void()>& une_fois_dit = {});

} // namespace parametres_ui
