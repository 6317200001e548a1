#pragma once
// Where the program keeps its per-user files. The one place that reads the
// LOCALAPPDATA variable and the platform's per-user data folder.
#include <QString>

namespace platform {

// LOCALAPPDATA when it holds an absolute path; otherwise the platform's
// per-user data folder. An empty or relative value is never used, so the
// data cannot end up below whatever folder the program was started from.
QString user_data_root();

// Creates `path` with any missing parents; throws std::runtime_error with a
// French message when the folder cannot be made (a file in the way, no rights).
void ensure_dir(const QString& path);

// The user's documents folder, or their home folder when the platform names
// none or it does not exist. Never the folder the program was started from.
QString documents_folder();

// Where every save dialog starts: the file name of `name` (any folder part
// dropped) in the user's documents folder; the folder alone when `name` is
// empty.
QString proposed_save_path(const QString& name);

} // namespace platform
