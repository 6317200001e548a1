/*
 * Opens the file through SQLite's C interface, read-only and on a connection of its own, and keeps
 * read transactions open for a set time. One function takes many short reads, the other a single
 * long one.
 */
#include "support/lecteur_court.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <sqlite3.h>

namespace test_support {

int lire_a_petits_coups(const QString& fichier, int duree_ms)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(fichier).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 2;
    // A locked file is retried for up to 5 seconds before a statement gives up as busy.
    sqlite3_busy_timeout(db, 5000);
    QElapsedTimer chrono;
    chrono.start();
    int lectures = 0;
    while (chrono.elapsed() < duree_ms) {
        // A plain BEGIN takes no lock; the SELECT starts the read, which then lasts through the 4
        // ms sleep until COMMIT. A failed count is not added, and one success in the whole run is
        // enough for exit code 0.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        if (sqlite3_exec(db, "SELECT COUNT(*) FROM Factures", nullptr, nullptr, nullptr) == SQLITE_OK)
            ++lectures;
        QThread::msleep(4);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        QThread::msleep(6);
    }
    sqlite3_close_v2(db);
    return lectures > 0 ? 0 : 1;
}

int tenir_une_lecture(const QString& fichier, int duree_ms)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(fichier).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return 2;
    sqlite3_busy_timeout(db, 5000);
    if (sqlite3_exec(db, "BEGIN; SELECT COUNT(*) FROM sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return 1;
    }
    // Created only after the SELECT has succeeded, so whoever waits for this file finds the read
    // already open.
    QFile tenue(fichier + QStringLiteral(".tenue"));
    tenue.open(QIODevice::WriteOnly);
    tenue.close();
    QThread::msleep(static_cast<unsigned long>(duree_ms));
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    return 0;
}

} // namespace test_support
