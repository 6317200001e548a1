#pragma once
// Plain SQLite calls for the tests that work below the program's sessions
// (a file's locks, its log and its checkpoints).
struct sqlite3;

namespace test_support {

// `sql` ran to its end without an error.
bool executer(sqlite3* db, const char* sql);
// The first column of the first row `sql` gives, as a whole number; -1 where
// it gives none.
int entier(sqlite3* db, const char* sql);

} // namespace test_support
