#include "ui/theme/style_manager.h"

#include "ui/theme/boites.h"

#include "core/platform/app_data.h"
#include "ui/theme/palette.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtDebug>
#include <algorithm>
#include <stdexcept>

namespace theme {

namespace {

struct Persistence {
    ThemeReader lire;
    ThemeWriter ecrire;
};

Persistence& persistence()
{
    static Persistence p;
    return p;
}

QString read_resource(const QString& name)
{
    QFile f(QStringLiteral(":/pelvor/styles/") + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

void write_default(const QString& path, const QString& text)
{
    QSaveFile f(path);
    // Text mode: line feeds become the platform's line ends.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("Impossible d'écrire le fichier de style %1 : %2")
                                     .arg(QDir::toNativeSeparators(path), f.errorString())
                                     .toStdString());
    f.write(text.toUtf8());
    if (!f.commit())
        throw std::runtime_error(QStringLiteral("Impossible d'écrire le fichier de style %1 : %2")
                                     .arg(QDir::toNativeSeparators(path), f.errorString())
                                     .toStdString());
}

// Whether the file at `path` still holds a default an earlier version wrote
// as `name` (its SHA-256, line ends read as "\n"): never edited, it is the
// program's, and takes today's default, so a mended rule reaches the shops.
bool defaut_d_une_version_anterieure(const QString& name, const QString& path)
{
    static const QHash<QString, QList<QByteArray>> anterieurs{
        {QStringLiteral("base.qss"),
         {"613c3084372d22b5e434968bbce713beaf3050b8d9da348fb3b300958de32bb8",
          "1ba576497e189d8450a05c851a229c52625834acf81f9ce052601b6cef301bcd",
          // A selected cell under the pointer turned white on light blue.
          "4b3ce84180d3334048ee40a670b03cab9c395598ef23eb2b2890e1fa57ffdd17",
          // A date box's drop-down drawn as Qt's sunken bevel.
          "c5be5c1cabb58b65c9e3886f001cd08fb3dd060c58417fca98f12b6430d5c3ad",
          // No tooltip rule: a widget's own colours reached its tooltip.
          "7e4c7b534c8c50ae19cfe3b0836ce61eddca7058ccabdf45ed3ad9be4f12cac2"}},
    };
    const auto it = anterieurs.constFind(name);
    if (it == anterieurs.constEnd())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray texte = f.readAll().replace("\r\n", "\n");
    return it->contains(QCryptographicHash::hash(texte, QCryptographicHash::Sha256).toHex());
}

} // namespace

QString default_styles_dir()
{
    return platform::user_data_root() + QStringLiteral("/PelvorPOS/styles");
}

QString default_qss(const QString& file_name)
{
    static const QStringList known{QStringLiteral("base.qss"), QStringLiteral("pelvor.qss"),
                                   QStringLiteral("light.qss"), QStringLiteral("dark.qss")};
    if (!known.contains(file_name))
        return {};
    return read_resource(file_name);
}

void set_theme_persistence(ThemeReader lire, ThemeWriter ecrire)
{
    persistence() = {std::move(lire), std::move(ecrire)};
}

StyleManager::StyleManager() : m_styles_dir(default_styles_dir()), m_loader(m_styles_dir)
{
    _ensure_qss_files();
}

QString StyleManager::_get_base_qss() { return read_resource(QStringLiteral("base.qss")); }
QString StyleManager::_get_pelvor_qss() { return read_resource(QStringLiteral("pelvor.qss")); }
QString StyleManager::_get_light_qss() { return read_resource(QStringLiteral("light.qss")); }
QString StyleManager::_get_dark_qss() { return read_resource(QStringLiteral("dark.qss")); }

void StyleManager::_ensure_qss_files()
{
    platform::ensure_dir(m_styles_dir);
    const QDir dir(m_styles_dir);
    const std::pair<QString, QString (*)()> files[] = {
        {QStringLiteral("base.qss"), &StyleManager::_get_base_qss},
        {QStringLiteral("pelvor.qss"), &StyleManager::_get_pelvor_qss},
        {QStringLiteral("light.qss"), &StyleManager::_get_light_qss},
        {QStringLiteral("dark.qss"), &StyleManager::_get_dark_qss},
    };
    for (const auto& [name, text] : files) {
        const QString path = dir.filePath(name);
        // A file of the user's is never overwritten, whatever it holds.
        if (!QFileInfo::exists(path) || defaut_d_une_version_anterieure(name, path))
            write_default(path, text());
    }
}

void StyleManager::apply_without_saving(QApplication& app)
{
    const QPalette palette = current_theme == QLatin1String("dark") ? create_dark_palette()
                                                                     : create_pelvor_palette();
    app.setPalette(palette);
    const QString qss = m_loader.load(current_theme);
    if (!qss.isEmpty())
        app.setStyleSheet(qss);
    installer_style_des_boites(app);
}

void StyleManager::apply_theme(QApplication& app)
{
    apply_without_saving(app);
    if (auto& ecrire = persistence().ecrire) {
        try {
            ecrire(current_theme);
        } catch (const std::exception& e) {
            // The look has changed; only the memory of the choice is lost.
            qWarning().noquote() << QStringLiteral("❌ Thème non enregistré : %1")
                                        .arg(QString::fromUtf8(e.what()));
        }
    }
}

QString StyleManager::toggle_theme(QApplication& app)
{
    static const QStringList cycle{QStringLiteral("pelvor"), QStringLiteral("light"),
                                   QStringLiteral("dark")};
    const qsizetype pos = std::max<qsizetype>(0, cycle.indexOf(current_theme));
    current_theme = cycle.at((pos + 1) % cycle.size());
    apply_theme(app);
    return current_theme;
}

QString StyleManager::apply_saved_theme(QApplication& app)
{
    QString saved;
    if (auto& lire = persistence().lire) {
        try {
            saved = lire().trimmed();
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("⚠️ Thème enregistré illisible : %1")
                                        .arg(QString::fromUtf8(e.what()));
        }
    }
    // The name becomes a file name: a stored value is taken only when it is
    // a plain theme name.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    current_theme = plain.match(saved).hasMatch() ? saved : QStringLiteral("pelvor");
    apply_without_saving(app);
    return current_theme;
}

} // namespace theme
