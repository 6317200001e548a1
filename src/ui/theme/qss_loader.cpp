/*
 * Builds one stylesheet text from base.qss and a theme file. load() reads each through
 * _read_file(), joins them and only then replaces the colour variables, so both files may use
 * them. A file that cannot be read or decoded adds no rules and prints a line on standard output,
 * while the rest is still returned.
 */
#include "ui/theme/qss_loader.h"

#include "ui/theme/colors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cstdio>

namespace theme {

namespace {

void print_read_error(const QString& path, const QString& why)
{
    const QByteArray line = (QStringLiteral("Erreur lecture ") + QDir::toNativeSeparators(path)
                             + QStringLiteral(": ") + why + QLatin1Char('\n')).toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace

QSSLoader::QSSLoader(QString styles_dir) : m_styles_dir(std::move(styles_dir)) {}

const std::vector<std::pair<QString, QString>>& QSSLoader::VARIABLES()
{
    // Replacement follows this order, so a name that begins another must come after it: "$TEXT"
    // ahead of "$TEXT_PRIMARY" would leave "_PRIMARY" behind the colour.
    static const std::vector<std::pair<QString, QString>> table{
        {QStringLiteral("$PELVOR_BLUE"), QString::fromLatin1(PELVOR_BLUE)},
        {QStringLiteral("$PELVOR_ORANGE"), QString::fromLatin1(PELVOR_ORANGE)},
        {QStringLiteral("$PELVOR_GREEN"), QString::fromLatin1(PELVOR_GREEN)},
        {QStringLiteral("$PELVOR_RED"), QString::fromLatin1(PELVOR_RED)},
        {QStringLiteral("$BG_PRIMARY"), QString::fromLatin1(BG_PRIMARY)},
        {QStringLiteral("$SURFACE_WHITE"), QString::fromLatin1(SURFACE_WHITE)},
        {QStringLiteral("$BORDER_LIGHT"), QString::fromLatin1(BORDER_LIGHT)},
        {QStringLiteral("$TEXT_PRIMARY"), QString::fromLatin1(TEXT_PRIMARY)},
        {QStringLiteral("$TEXT_SECONDARY"), QString::fromLatin1(TEXT_SECONDARY)},
    };
    return table;
}

QString QSSLoader::_read_file(const QString& path)
{
    if (!QFileInfo::exists(path))
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        print_read_error(path, f.errorString());
        return {};
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        print_read_error(path, f.errorString());
        return {};
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        print_read_error(path, QStringLiteral("contenu non valide en UTF-8"));
        return {};
    }
    // Pairs go first; replacing single CR characters first would turn each CR LF into two line
    // ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString QSSLoader::load(const QString& theme_name) const
{
    QString text;
    const QDir dir(m_styles_dir);
    const QString base = dir.filePath(QStringLiteral("base.qss"));
    if (QFileInfo::exists(base)) {
        text += _read_file(base);
        // The theme's rules follow the base rules, so they win between selectors of equal weight;
        // this line end keeps the two texts apart when base.qss ends without one.
        text += QLatin1Char('\n');
    }
    const QString own = dir.filePath(theme_name + QStringLiteral(".qss"));
    if (QFileInfo::exists(own))
        text += _read_file(own);
    for (const auto& [variable, colour] : VARIABLES())
        text.replace(variable, colour);
    return text;
}

} // namespace theme
