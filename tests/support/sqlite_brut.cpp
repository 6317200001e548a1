/*
 * Opens a database file directly through SQLite's C interface and runs single statements on it,
 * reducing errors to null, false or -1.
 */
#include "support/sqlite_brut.h"

#include <QFile>

#include <sqlite3.h>

namespace test_support {

sqlite3* ouvrir_comme_un_programme(const QString& fichier)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(fichier).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // A failed open can still hand back a connection, which must be closed; closing null does
        // nothing.
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    return db;
}

bool executer(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

int entier(sqlite3* db, const char* sql)
{
    sqlite3_stmt* q = nullptr;
    int n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
        n = sqlite3_column_int(q, 0);
    sqlite3_finalize(q);
    return n;
}

} // namespace test_support
