/*
 * Computes folder paths below platform::user_data_root() and asks for each folder to exist as it
 * does so, which means that reading a path touches the disk. In DatabaseConfig each sub-folder
 * getter goes through sub_dir, which in turn goes through get_app_base_dir. One static
 * FrameworkLayout stores the results for "PelvorFramework", and the free accessors read it through
 * ready_layout, which fills it when needed.
 */
#include "core/config/database.h"

#include "core/platform/app_data.h"

#include <QDir>

namespace config {

DatabaseConfig::DatabaseConfig(QString app_name) : m_app_name(std::move(app_name)) {}

QString DatabaseConfig::get_app_base_dir() const
{
    const QString dir = platform::user_data_root() + QLatin1Char('/') + m_app_name;
    platform::ensure_dir(dir);
    return dir;
}

QString DatabaseConfig::sub_dir(const QString& name) const
{
    // get_app_base_dir ensures the parent folder before the child is requested.
    const QString dir = get_app_base_dir() + QLatin1Char('/') + name;
    platform::ensure_dir(dir);
    return dir;
}

QString DatabaseConfig::get_data_dir() const { return sub_dir(QStringLiteral("data")); }
QString DatabaseConfig::get_assets_dir() const { return sub_dir(QStringLiteral("assets")); }
QString DatabaseConfig::get_logs_dir() const { return sub_dir(QStringLiteral("logs")); }
QString DatabaseConfig::get_config_dir() const { return sub_dir(QStringLiteral("config")); }
QString DatabaseConfig::get_temp_dir() const { return sub_dir(QStringLiteral("temp")); }
QString DatabaseConfig::get_export_dir() const { return sub_dir(QStringLiteral("exports")); }

QString DatabaseConfig::get_db_path(const QString& db_name) const
{
    return QDir::toNativeSeparators(get_data_dir() + QLatin1Char('/') + db_name);
}

QString DatabaseConfig::get_db_url(const QString& db_name) const
{
    return QStringLiteral("sqlite:///") + get_db_path(db_name);
}

DatabaseConfig get_config_for_app(const QString& app_name)
{
    return DatabaseConfig(app_name);
}

namespace {

struct FrameworkLayout {
    DatabaseConfig config;
    QString app_base_dir, data_dir, db_path, db_url;
    QString assets_dir, logs_dir, config_dir, temp_dir, export_dir;
    bool ready = false;
};

FrameworkLayout& layout()
{
    static FrameworkLayout l;
    return l;
}

// Calls layout() directly and not an accessor, since the accessors themselves come through here.
const FrameworkLayout& ready_layout()
{
    if (!layout().ready)
        init_framework_layout();
    return layout();
}

} // namespace

void init_framework_layout()
{
    FrameworkLayout& l = layout();
    l.config = DatabaseConfig(QStringLiteral("PelvorFramework"));
    l.app_base_dir = l.config.get_app_base_dir();
    l.data_dir = l.config.get_data_dir();
    l.db_path = l.config.get_db_path();
    l.db_url = l.config.get_db_url();
    l.assets_dir = l.config.get_assets_dir();
    l.logs_dir = l.config.get_logs_dir();
    l.config_dir = l.config.get_config_dir();
    l.temp_dir = l.config.get_temp_dir();
    l.export_dir = l.config.get_export_dir();
    // Set last, so if a step above throws, the next accessor runs the whole initialisation again
    // instead of returning half-filled paths.
    l.ready = true;
}

// The accessors return references into the static struct; another init_framework_layout() call
// rewrites those same strings in place.
const DatabaseConfig& default_config() { return ready_layout().config; }
const QString& APP_BASE_DIR() { return ready_layout().app_base_dir; }
const QString& DATA_DIR() { return ready_layout().data_dir; }
const QString& DB_PATH() { return ready_layout().db_path; }
const QString& DB_URL() { return ready_layout().db_url; }
const QString& ASSETS_DIR() { return ready_layout().assets_dir; }
const QString& LOGS_DIR() { return ready_layout().logs_dir; }
const QString& CONFIG_DIR() { return ready_layout().config_dir; }
const QString& TEMP_DIR() { return ready_layout().temp_dir; }
const QString& EXPORT_DIR() { return ready_layout().export_dir; }

} // namespace config
