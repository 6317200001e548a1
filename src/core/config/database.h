#pragma once
// Folder layout of one application below the per-user data folder: six
// standard sub-folders, each created when asked for, and the path and URL of
// a database file in its `data` folder. Nothing is cached: a folder removed
// while the program runs is made again at the next call.
#include <QString>

namespace config {

class DatabaseConfig {
public:
    explicit DatabaseConfig(QString app_name = QStringLiteral("PelvorFramework"));

    const QString& app_name() const { return m_app_name; }

    QString get_app_base_dir() const;   // <root>/<app>
    QString get_data_dir() const;       // <root>/<app>/data
    QString get_assets_dir() const;     // <root>/<app>/assets
    QString get_logs_dir() const;       // <root>/<app>/logs
    QString get_config_dir() const;     // <root>/<app>/config
    QString get_temp_dir() const;       // <root>/<app>/temp
    QString get_export_dir() const;     // <root>/<app>/exports

    // File in the data folder, in the platform's own separators; the file
    // itself is not created.
    QString get_db_path(const QString& db_name = QStringLiteral("comptabilite.db")) const;
    QString get_db_url(const QString& db_name = QStringLiteral("comptabilite.db")) const;

private:
    QString sub_dir(const QString& name) const;

    QString m_app_name;
};

// A new layout for that application name at every call.
DatabaseConfig get_config_for_app(const QString& app_name);

// The "PelvorFramework" tree (login accounts' database and its neighbours).
// init_framework_layout() computes the values below once and creates the
// whole tree; start-up calls it before the shop database is opened. The
// accessors compute them on first use when start-up has not.
void init_framework_layout();
const DatabaseConfig& default_config();
const QString& APP_BASE_DIR();
const QString& DATA_DIR();
const QString& DB_PATH();
const QString& DB_URL();
const QString& ASSETS_DIR();
const QString& LOGS_DIR();
const QString& CONFIG_DIR();
const QString& TEMP_DIR();
const QString& EXPORT_DIR();

} // namespace config
