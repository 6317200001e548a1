#pragma once
// Theme manager: keeps the per-user stylesheet files (written from the
// built-in defaults when missing, never overwritten) and applies a theme to
// the running application as a palette followed by a stylesheet.
#include "ui/theme/qss_loader.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QApplication;

namespace theme {

// Per-user folder of the stylesheet files, shared by both style managers.
// User files live here, never in the program's folder.
QString default_styles_dir();

// Built-in default text of one stylesheet file ("base.qss", "pelvor.qss",
// "light.qss", "dark.qss"); empty for any other name.
QString default_qss(const QString& file_name);

// Where the chosen theme is kept: set once by start-up, over the settings
// records. Without it the theme lives in memory only.
using ThemeReader = std::function<QString()>;
using ThemeWriter = std::function<void(const QString&)>;
void set_theme_persistence(ThemeReader lire, ThemeWriter ecrire);

class StyleManager {
public:
    // Creates the styles folder and writes each missing default file; a
    // failure to create or write throws std::runtime_error.
    StyleManager();

    QString current_theme = QStringLiteral("pelvor");
    QStringList available_themes{QStringLiteral("pelvor"), QStringLiteral("light"),
                                 QStringLiteral("dark")};

    const QString& styles_dir() const { return m_styles_dir; }
    const QSSLoader& qss_loader() const { return m_loader; }

    // Sets the palette, then the stylesheet of current_theme (kept as it was
    // when the files give no text), and saves the choice.
    void apply_theme(QApplication& app);
    // pelvor -> light -> dark -> pelvor; any other name -> light.
    QString toggle_theme(QApplication& app);
    QSize get_icon_size() const { return {24, 24}; }

    // Start-up: applies the saved theme ("pelvor" when none or not a theme
    // name) before the first window; returns the theme applied.
    QString apply_saved_theme(QApplication& app);

    // Sets the palette and stylesheet of current_theme without recording
    // the choice: for a caller that has stored it already.
    void apply_without_saving(QApplication& app);

    void _ensure_qss_files();
    static QString _get_base_qss();
    static QString _get_pelvor_qss();
    static QString _get_light_qss();
    static QString _get_dark_qss();

private:
    QString m_styles_dir;
    QSSLoader m_loader;
};

} // namespace theme
