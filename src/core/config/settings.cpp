/*
 * Keeps an application's configuration as a JSON document in memory, backed by a file in its
 * config folder. Construction loads that file, or writes the defaults when there is none; get
 * reads the memory copy by dotted key, and set changes it and saves at once. Failures travel as
 * ConfigError, except in the constructor, which falls back to defaults and sets
 * m_fichier_illisible so that save leaves the file alone. A process-wide pointer gives access to
 * one registered instance.
 */
#include "core/config/settings.h"

#include "core/exceptions.h"
#include "core/platform/app_data.h"
#include "core/services/logger_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace config {

namespace {

// Returned by reference so that callers can assign it. The pointer does not own the object.
Settings*& registered()
{
    static Settings* settings = nullptr;
    return settings;
}

} // namespace

// Members are initialised in declaration order, so m_app_name must be declared before m_db_config,
// which is built from it.
Settings::Settings(QString app_name, QString config_file)
    : m_app_name(std::move(app_name)),
      m_config_file(std::move(config_file)),
      m_db_config(get_config_for_app(m_app_name))
{
    try {
        load();
    } catch (const ConfigError& e) {
        m_config = get_defaults();
        // Without this flag, the next set() would save the defaults over a file the user may still
        // be able to repair.
        m_fichier_illisible = true;
        m_erreur_chargement = e.message();
        get_logger(QStringLiteral("core.config.settings"))
            ->error("⚠️ Configuration illisible, valeurs par défaut utilisées : {}", to_log(e.message()));
    }
}

QString Settings::file_path() const
{
    return m_db_config.get_config_dir() + QLatin1Char('/') + m_config_file;
}

JsonValue Settings::get_defaults() const
{
    JsonValue app = JsonValue::object();
    app.set_member(QStringLiteral("name"), JsonValue::string(m_app_name));
    app.set_member(QStringLiteral("version"), JsonValue::string(QStringLiteral("1.0.0")));
    app.set_member(QStringLiteral("theme"), JsonValue::string(QStringLiteral("light")));
    JsonValue database = JsonValue::object();
    database.set_member(QStringLiteral("path"), JsonValue::string(m_db_config.get_db_path()));
    database.set_member(QStringLiteral("backup_enabled"), JsonValue::boolean(true));
    JsonValue logging = JsonValue::object();
    logging.set_member(QStringLiteral("level"), JsonValue::string(QStringLiteral("INFO")));
    logging.set_member(QStringLiteral("format"),
                       JsonValue::string(QStringLiteral("%(asctime)s - %(name)s - %(levelname)s - %(message)s")));
    JsonValue doc = JsonValue::object();
    doc.set_member(QStringLiteral("app"), app);
    doc.set_member(QStringLiteral("database"), database);
    doc.set_member(QStringLiteral("logging"), logging);
    return doc;
}

void Settings::load()
{
    QString path;
    // Finding the path also creates folders. The constructor catches only ConfigError, so any
    // other exception has to be converted here or it would escape from it.
    try {
        path = file_path();
    } catch (const std::exception& e) {
        throw ConfigError(QString::fromUtf8(e.what()));
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        m_config = get_defaults();
        // Must be cleared before save(), which refuses to write while it is set.
        m_fichier_illisible = false;
        save();
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ConfigError(QStringLiteral("Impossible de lire %1 : %2")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
    const QByteArray bytes = file.readAll();
    QString error;
    // Parsed into a local, so an unreadable document throws before m_config is replaced.
    JsonValue doc = JsonValue::parse(bytes, &error);
    if (!error.isEmpty())
        throw ConfigError(QStringLiteral("%1 : %2").arg(QDir::toNativeSeparators(path), error));
    m_config = std::move(doc);
    m_fichier_illisible = false;
    m_erreur_chargement.clear();
}

void Settings::save()
{
    QString path;
    try {
        path = file_path();
        platform::ensure_dir(QFileInfo(path).absolutePath());
    } catch (const std::exception& e) {
        throw ConfigError(QString::fromUtf8(e.what()));
    }
    if (m_fichier_illisible)
        throw ConfigError(QStringLiteral("Le fichier de configuration %1 est illisible : il n'est pas remplacé.")
                              .arg(QDir::toNativeSeparators(path)));
    // JSON has no notation for infinity or NaN, so such a document is refused before the file is
    // opened for writing.
    if (!m_config.tout_fini())
        throw ConfigError(QStringLiteral("La configuration contient un nombre infini ou indéfini : le fichier %1 "
                                         "n'est pas modifié.")
                              .arg(QDir::toNativeSeparators(path)));
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // or short write leaves the previous file intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ConfigError(QStringLiteral("Impossible d'écrire %1 : %2")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
    const QByteArray bytes = m_config.dump(2);
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw ConfigError(QStringLiteral("Impossible d'écrire %1 : %2")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
}

QVariant Settings::get(const QString& key, const QVariant& default_value) const
{
    const JsonValue* current = &m_config;
    // With the defaults, "app.theme" goes from root to app to "light". "app.theme.x" returns
    // default_value, because the string reached at "theme" is not an object.
    for (const QString& part : key.split(QLatin1Char('.'))) {
        if (!current->is_object())
            return default_value;
        current = current->member(part);
        if (!current)
            return default_value;
    }
    // A stored null counts as unset and also yields the default.
    if (current->is_null())
        return default_value;
    return current->to_variant();
}

void Settings::set(const QString& key, const QVariant& value)
{
    const QStringList parts = key.split(QLatin1Char('.'));
    // Converted and tested before m_config is touched; otherwise save() would refuse only after
    // the document had changed.
    JsonValue nouvelle = JsonValue::from_variant(value);
    if (!nouvelle.tout_fini())
        throw ConfigError(QStringLiteral("Clé de configuration « %1 » : un nombre infini ou indéfini ne peut pas être "
                                         "enregistré.")
                              .arg(key));
    // Check the whole path first, so a refused key changes nothing.
    const JsonValue* probe = &m_config;
    // For "app.theme.x" the walk stops at i = 2, where the string is not an object, and the
    // message names "app.theme". A missing part ends the check early, since everything below it
    // will be created.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (!probe->is_object())
            throw ConfigError(QStringLiteral("Clé de configuration « %1 » : « %2 » n'est pas un objet.")
                                  .arg(key, i == 0 ? QStringLiteral("(racine)")
                                                   : parts.mid(0, i).join(QLatin1Char('.'))));
        if (i + 1 == parts.size())
            break;
        probe = probe->member(parts[i]);
        if (!probe)
            break;
    }
    // Second walk, now creating what is missing: for "a.b.c" with only a present, b is added as an
    // empty object and c is set in it. member() is called again after set_member to get the stored
    // object.
    JsonValue* current = &m_config;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        if (!current->member(parts[i]))
            current->set_member(parts[i], JsonValue::object());
        current = current->member(parts[i]);
    }
    // split gives at least one part even for an empty key, so last() is valid.
    current->set_member(parts.last(), std::move(nouvelle));
    save();
}

Settings& Settings::get_instance()
{
    // The fallback is constructed, and its file loaded or created, only if nothing is registered
    // by the first call. After set_instance(nullptr), the same fallback is registered again.
    if (!registered()) {
        static Settings fallback;
        registered() = &fallback;
    }
    return *registered();
}

// The caller keeps ownership and must register another instance or null before destroying this
// one.
void Settings::set_instance(Settings* settings)
{
    registered() = settings;
}

// Returns null when nothing is registered, without creating the fallback or touching the disk.
Settings* Settings::get_instance_if_set()
{
    return registered();
}

} // namespace config
