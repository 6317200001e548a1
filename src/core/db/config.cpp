/*
 * Derives the database, data and image folder paths from the platform's user data root, and keeps
 * the database path and URL in one shared record. The folder getters work afresh at each call,
 * while DB_PATH() and DB_URL() read the record and fill it through init_db_location() if it is not
 * ready.
 */
#include "core/db/config.h"

#include "core/platform/app_data.h"

#include <QDir>

namespace {

struct DbLocation {
    QString path;
    QString url;
    bool ready = false;
};

DbLocation& location()
{
    static DbLocation loc;
    return loc;
}

} // namespace

QString get_app_base_dir()
{
    const QString dir = platform::user_data_root() + QStringLiteral("/PelvorPOS");
    platform::ensure_dir(dir);
    return dir;
}

QString get_db_path()
{
    const QString data = get_app_base_dir() + QStringLiteral("/data");
    platform::ensure_dir(data);
    return data + QStringLiteral("/pelvorpos.db");
}

QString get_assets_dir()
{
    const QString dir = get_app_base_dir() + QStringLiteral("/assets/images/produits");
    platform::ensure_dir(dir);
    return dir;
}

void init_db_location()
{
    DbLocation& loc = location();
    loc.path = get_db_path();
    loc.url = QStringLiteral("sqlite:///") + loc.path;
    // Set last, so that an exception in the steps above during the first computation leaves the
    // next reader to compute again.
    loc.ready = true;
}

const QString& DB_PATH()
{
    if (!location().ready)
        init_db_location();
    return location().path;
}

const QString& DB_URL()
{
    if (!location().ready)
        init_db_location();
    return location().url;
}
