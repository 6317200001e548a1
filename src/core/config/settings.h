#pragma once
// The application's JSON configuration store, config.json in the `config`
// folder of the KELTRIX tree. Values are read and written by dotted keys
// ("app.theme"); every write saves the whole file, members kept in order.
//
// A file that cannot be read or parsed (damaged, or starting with a UTF-8
// byte-order mark) does not stop the program: the store logs it, works on
// the default document in memory and never overwrites that file, so that
// what it holds can still be mended by hand.
#include "core/config/database.h"
#include "core/config/defaults.h"
#include "comptabilite_pelvor/utils/json_ordonne.h"

#include <QString>
#include <QVariant>

namespace config {

class Settings {
public:
    explicit Settings(QString app_name = QStringLiteral("KELTRIX"),
                      QString config_file = QStringLiteral("config.json"));

    const QString& app_name() const { return m_app_name; }
    const QString& config_file() const { return m_config_file; }
    const DatabaseConfig& db_config() const { return m_db_config; }

    // Reads the file into the document, or writes the default document when
    // there is no file. Throws ConfigError when the file cannot be read or
    // parsed; the document and the file are then left as they were.
    void load();
    // Writes the whole document (through a temporary file, so a failure
    // never leaves a half-written or empty file). Throws ConfigError, also
    // when the file on disk was unreadable at load.
    void save();

    // Value under a dotted key; `default_value` for an absent member, a
    // stored null, or a path that runs through a non-object value.
    QVariant get(const QString& key, const QVariant& default_value = QVariant()) const;
    // Stores `value` under a dotted key, creating missing objects on the
    // way, then saves. Throws ConfigError before any change when a member on
    // the way is not an object; a failed save keeps the new value in memory.
    void set(const QString& key, const QVariant& value);

    JsonValue get_defaults() const;

    const JsonValue& document() const { return m_config; }
    QString file_path() const;
    // Why the file could not be loaded at construction (empty when it was).
    const QString& erreur_chargement() const { return m_erreur_chargement; }

    static Settings& get_instance();
    static void set_instance(Settings* settings);
    static Settings* get_instance_if_set();

private:
    QString m_app_name;
    QString m_config_file;
    DatabaseConfig m_db_config;
    JsonValue m_config;
    QString m_erreur_chargement;
    bool m_fichier_illisible = false;
};

} // namespace config
