#include "test_support.h"

#include "core/db/config.h"
#include "core/db/session.h"
#include "core/platform/spooler.h"

#include <QtGlobal>

namespace test_support {

TempAppFolder::TempAppFolder()
{
    qputenv("LOCALAPPDATA", m_dir.path().toUtf8());
    // No test ever reaches a real printer: jobs land in this folder.
    platform::set_spooler(std::make_shared<platform::FileSpooler>(m_dir.path() + QStringLiteral("/spooler")));
}

TempShopDatabase::TempShopDatabase()
{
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

} // namespace test_support
