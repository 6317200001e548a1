#include "support/pdf_texte.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace test_support {

QString texte_pdf(const QString& chemin, int page, bool disposition)
{
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    if (disposition)
        args << QStringLiteral("-layout");
    args << QStringLiteral("-enc") << QStringLiteral("UTF-8") << chemin << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pages_pdf(const QString& chemin)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {chemin});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return 0;
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace test_support
