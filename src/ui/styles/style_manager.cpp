/*
 * Loads named stylesheets from one folder and puts one of them on the running application.
 * apply_theme() gets its text through load_style(), which answers from the cache or reads the file
 * and fills the cache; current_theme changes only after the sheet has been set.
 * reload_current_theme() drops the cached text first, so that an edited file is read again.
 * Failures are logged, except that load_style() reports undecodable content by an exception, which
 * apply_theme() logs and turns into false.
 */
#include "ui/styles/style_manager.h"

#include "ui/theme/style_manager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <memory>
#include <spdlog/spdlog.h>
#include <stdexcept>

namespace styles {

namespace {

constexpr char kLoggerName[] = "ui.styles.style_manager";

// The program-wide logging set-up decides where records go: take its logger
// of this name when it exists, else a copy of the default logger's sinks.
std::shared_ptr<spdlog::logger> log()
{
    // The registry is asked on each call, so a logger registered under this name after the first
    // message still takes over from the fallback.
    if (auto named = spdlog::get(kLoggerName))
        return named;
    static std::shared_ptr<spdlog::logger> fallback = spdlog::default_logger()->clone(kLoggerName);
    return fallback;
}

std::string u8(const QString& s) { return s.toStdString(); }

} // namespace

StyleManager::StyleManager(const QString& styles_dir)
    : m_styles_dir(styles_dir.isEmpty() ? theme::default_styles_dir() : styles_dir)
{
}

QString StyleManager::load_style(const QString& theme)
{
    const auto hit = m_cache.constFind(theme);
    if (hit != m_cache.constEnd())
        return hit.value();

    const QString style_file = QDir(m_styles_dir).filePath(theme + QStringLiteral(".qss"));
    const QFileInfo info(style_file);
    const QString native = QDir::toNativeSeparators(style_file);
    if (!info.exists()) {
        log()->warn(u8(QStringLiteral("Fichier de style introuvable : %1").arg(native)));
        return {};
    }
    if (!info.isFile()) {
        log()->warn(u8(QStringLiteral("Le chemin n'est pas un fichier : %1").arg(native)));
        return {};
    }
    QFile f(style_file);
    if (!f.open(QIODevice::ReadOnly)) {
        log()->error(u8(QStringLiteral("Erreur lors du chargement du style '%1' : %2")
                            .arg(theme, f.errorString())));
        return {};
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        log()->error(u8(QStringLiteral("Erreur lors du chargement du style '%1' : %2")
                            .arg(theme, f.errorString())));
        return {};
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    // Bad bytes show only through hasError() after decoding, so this check comes before the insert
    // and a damaged text is never cached.
    if (decoder.hasError())
        throw std::runtime_error(u8(QStringLiteral("contenu non valide en UTF-8 : %1").arg(native)));
    // Reached only after a complete read: a failed read is tried again on the next call, while an
    // empty file is cached as empty text.
    m_cache.insert(theme, text);
    return text;
}

bool StyleManager::apply_theme(const QString& theme)
{
    try {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!app) {
            log()->error("Aucune instance QApplication trouvée");
            return false;
        }
        const QString text = load_style(theme);
        // Empty text stands for a missing or unreadable file as well as an empty one; stopping
        // here keeps the sheet already on the application and the old current_theme.
        if (text.isEmpty()) {
            log()->warn(u8(QStringLiteral("Style vide pour le thème '%1'").arg(theme)));
            return false;
        }
        app->setStyleSheet(text);
        current_theme = theme;
        log()->info(u8(QStringLiteral("Thème '%1' appliqué avec succès").arg(theme)));
        return true;
    } catch (const std::exception& e) {
        log()->error(u8(QStringLiteral("Erreur lors de l'application du thème '%1' : %2")
                            .arg(theme, QString::fromUtf8(e.what()))));
        return false;
    }
}

bool StyleManager::reload_current_theme()
{
    // Only this theme's entry goes. If the new read fails, the application keeps its present
    // sheet.
    m_cache.remove(current_theme);
    return apply_theme(current_theme);
}

QStringList StyleManager::get_available_themes() const
{
    const QDir dir(m_styles_dir);
    if (!dir.exists())
        return {};
    QStringList names;
    const auto entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden
                                           | QDir::System);
    for (const QFileInfo& e : entries) {
        const QString name = e.fileName();
        // The four characters are the length of ".qss": "light.qss" gives "light", and an entry
        // named just ".qss" is left out.
        if (name.size() > 4 && name.endsWith(QStringLiteral(".qss"), Qt::CaseInsensitive))
            names << name.left(name.size() - 4);
    }
    // Character-code order: capitals before small letters.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive) < 0; });
    return names;
}

void StyleManager::clear_cache()
{
    m_cache.clear();
    log()->debug("Cache des styles vidé");
}

} // namespace styles
