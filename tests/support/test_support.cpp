/*
 * Sets up a throwaway application folder and shop database, and counts a table's rows straight
 * from a database file.
 */
#include "test_support.h"

#include "core/db/config.h"
#include "core/db/session.h"
#include "core/platform/spooler.h"

#include <QFile>
#include <QtGlobal>

#include <sqlite3.h>

namespace test_support {

TempAppFolder::TempAppFolder()
{
    qputenv("LOCALAPPDATA", m_dir.path().toUtf8());
    // No test ever reaches a real printer: jobs land in this folder.
    platform::set_spooler(std::make_shared<platform::FileSpooler>(m_dir.path() + QStringLiteral("/spooler")));
}

TempShopDatabase::TempShopDatabase()
{
    // The m_folder member is built before this body runs, so LOCALAPPDATA already names the
    // temporary folder when the location is worked out; init_db comes after it.
    init_db_location();
    init_db();
}

QString TempShopDatabase::db_path() const
{
    return DB_PATH();
}

SessionManager& TempShopDatabase::manager()
{
    return get_manager();
}

qint64 lignes_sans_le_journal(const QString& fichier, const QString& table)
{
    sqlite3* db = nullptr;
    // immutable=1 makes SQLite take the file as unchanging: it ignores the write-ahead log and
    // takes no locks, so rows still only in the log are not counted.
    const QByteArray uri = "file:" + QFile::encodeName(fichier) + "?immutable=1";
    qint64 n = -1;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, qPrintable(QStringLiteral("SELECT COUNT(*) FROM ") + table), -1, &st, nullptr)
                == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return n;
}

} // namespace test_support
