/*
 * Turns resource names into paths beside the executable and ISO date texts into day-first text.
 * The date reader tries fixed character positions first and runs the regular expression only for
 * texts that fast path does not accept. Whatever fails a check comes back as it was given, so
 * callers get no separate error signal.
 */
#include "core/utils/helpers.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString program_dir()
{
    // applicationDirPath() needs a live application object, hence the test before the call.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the Qt application exists (Linux): the running executable.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    // canonicalFilePath() follows the link to the real binary; without it the folder would be
    // /proc/self.
    return exe.exists() ? QFileInfo(exe.canonicalFilePath()).absolutePath() : QString();
}

} // namespace

QString get_resource_path(const QString& relative_path)
{
    if (QDir::isAbsolutePath(relative_path))
        return relative_path;
    const QString base = program_dir();
    if (relative_path.isEmpty())
        return base;
    return QDir(base).filePath(relative_path);
}

QString texte_date_iso(const QString& date)
{
    // YYYY-MM-DD, then optionally one separator of any kind and HH[:MM[:SS[.fff|.ffffff]]],
    // then optionally a +HH:MM / -HH:MM offset (seconds and fraction allowed).
    static const QRegularExpression forme(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})(?:.(\d{2})(?::(\d{2})(?::(\d{2})(?:\.(?:\d{3}|\d{6}))?)?)?)"
        R"((?:[+-](\d{2}):(\d{2})(?::(\d{2})(?:\.\d{1,6})?)?)?)?$)"));
    // The stored forms ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss") without the
    // expression: tables show thousands of them.
    const auto chiffres = [&](int debut, int n) {
        // isDigit() also accepts digits of other scripts, so the code limit of 127 keeps ASCII
        // only, as \d does in the expression.
        for (int i = debut; i < debut + n; ++i)
            if (!date.at(i).isDigit() || date.at(i).unicode() > 127)
                return false;
        return true;
    };
    // The size test must come first: it keeps each at() and chiffres() index inside the text.
    if ((date.size() == 10 || (date.size() == 19 && date.at(13) == QLatin1Char(':') && date.at(16) == QLatin1Char(':')
                               && chiffres(11, 2) && chiffres(14, 2) && chiffres(17, 2)
                               && QStringView(date).mid(11, 2).toInt() <= 23 && QStringView(date).mid(14, 2).toInt() <= 59
                               && QStringView(date).mid(17, 2).toInt() <= 59))
        && date.at(4) == QLatin1Char('-') && date.at(7) == QLatin1Char('-') && chiffres(0, 4) && chiffres(5, 2)
        && chiffres(8, 2)) {
        const QDate d(QStringView(date).mid(0, 4).toInt(), QStringView(date).mid(5, 2).toInt(),
                      QStringView(date).mid(8, 2).toInt());
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : date;
    }
    const QRegularExpressionMatch m = forme.match(date);
    if (!m.hasMatch())
        return date;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return date;
    // An optional group that took no part is captured empty and passes; "2024-03-05T24:00" fails
    // because 24 > 23.
    const auto borne = [&](int groupe, int max) {
        return m.captured(groupe).isEmpty() || m.captured(groupe).toInt() <= max;
    };
    if (!borne(4, 23) || !borne(5, 59) || !borne(6, 59) || !borne(8, 23) || !borne(9, 59) || !borne(10, 59))
        return date;
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}
