/*
 * Builds a constant JSON document with three sections, app, database and logging, on the first
 * call and returns the same object afterwards. Its database section has "url" and "echo", whereas
 * Settings::get_defaults uses "path" and "backup_enabled", so a change here does not reach the
 * stored configuration.
 */
#include "core/config/defaults.h"

namespace config {

const JsonValue& DEFAULTS()
{
    // The lambda runs once, which lets the document be assembled in steps and still be const.
    static const JsonValue doc = [] {
        JsonValue app = JsonValue::object();
        app.set_member(QStringLiteral("name"), JsonValue::string(QStringLiteral("Application")));
        app.set_member(QStringLiteral("version"), JsonValue::string(QStringLiteral("1.0.0")));
        app.set_member(QStringLiteral("theme"), JsonValue::string(QStringLiteral("light")));
        JsonValue database = JsonValue::object();
        database.set_member(QStringLiteral("url"), JsonValue::string(QStringLiteral("sqlite:///data.db")));
        database.set_member(QStringLiteral("echo"), JsonValue::boolean(false));
        JsonValue logging = JsonValue::object();
        logging.set_member(QStringLiteral("level"), JsonValue::string(QStringLiteral("INFO")));
        logging.set_member(QStringLiteral("format"),
                           JsonValue::string(QStringLiteral("%(asctime)s - %(name)s - %(levelname)s - %(message)s")));
        JsonValue d = JsonValue::object();
        d.set_member(QStringLiteral("app"), app);
        d.set_member(QStringLiteral("database"), database);
        d.set_member(QStringLiteral("logging"), logging);
        return d;
    }();
    return doc;
}

} // namespace config
