#pragma once
// Stylesheet file manager: reads <theme>.qss from one folder, keeps what it
// read in a cache and sets it as the application's stylesheet. No colour
// variables, no palette, no writes.
#include <QHash>
#include <QString>
#include <QStringList>

namespace styles {

class StyleManager {
public:
    // An empty folder means the per-user styles folder of the theme manager.
    explicit StyleManager(const QString& styles_dir = QString());

    QString current_theme = QStringLiteral("light");
    const QString& styles_dir() const { return m_styles_dir; }

    // Stylesheet text of `theme` (cached after the first successful read);
    // empty when the file is missing, not a file or unreadable. Throws
    // std::runtime_error when the content is not valid UTF-8.
    QString load_style(const QString& theme);
    bool apply_theme(const QString& theme);
    bool reload_current_theme();
    QStringList get_available_themes() const;
    void clear_cache();

    bool is_cached(const QString& theme) const { return m_cache.contains(theme); }

private:
    QString m_styles_dir;
    QHash<QString, QString> m_cache;
};

} // namespace styles
