#pragma once
// Plain SQLite calls for the tests that work below the program's sessions
// (a file's locks, its log and its checkpoints).
#include <QString>

struct sqlite3;

namespace test_support {

// A connection to `fichier` standing for another program's: read and
// write, and, as a program's, waiting up to five seconds for a lock another
// connection holds rather than failing at once. Null where it cannot open.
sqlite3* ouvrir_comme_un_programme(const QString& fichier);

// `sql` ran to its end without an error.
bool executer(sqlite3* db, const char* sql);
// The first column of the first row `sql` gives, as a whole number; -1 where
// it gives none.
int entier(sqlite3* db, const char* sql);

} // namespace test_support
