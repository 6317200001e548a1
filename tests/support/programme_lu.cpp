/*
 * Runs a program to its end and reduces its fate to one sentence, empty on success, which
 * lire_le_programme returns beside the output.
 */
#include "support/programme_lu.h"

#include <QtGlobal>

namespace test_support {

namespace {

QString nommer(const QProcess& p)
{
    const QStringList mots = QStringList{p.program()} + p.arguments();
    return QStringLiteral("« %1 »").arg(mots.join(QLatin1Char(' ')).left(300));
}

} // namespace

QString fin_du_programme(QProcess& p)
{
    if (p.state() == QProcess::Starting && !p.waitForStarted(-1))
        return nommer(p) + QStringLiteral(" n'a pas démarré : ") + p.errorString();
    if (p.state() != QProcess::NotRunning)
        p.waitForFinished(-1);
    // A start that failed before this call leaves the process NotRunning, skipping both waits
    // above, so the error is looked at again here.
    if (p.error() == QProcess::FailedToStart)
        return nommer(p) + QStringLiteral(" n'a pas démarré : ") + p.errorString();
    // Tested before the exit code, which means nothing after a crash.
    if (p.exitStatus() != QProcess::NormalExit)
        return nommer(p) + QStringLiteral(" s'est arrêté brutalement : ")
               + QString::fromLocal8Bit(p.readAllStandardError()).right(400);
    if (p.exitCode() != 0)
        return nommer(p) + QStringLiteral(" : code %1, ").arg(p.exitCode())
               + QString::fromLocal8Bit(p.readAllStandardError()).right(400);
    return {};
}

ProgrammeLu lire_le_programme(const QString& programme, const QStringList& arguments, const QString& entree)
{
    QProcess p;
    if (!entree.isEmpty())
        p.setStandardInputFile(entree);
    p.start(programme, arguments);
    ProgrammeLu lu;
    lu.echec = fin_du_programme(p);
    // Read even after a failure: the output gathered during the wait stays in the process object
    // until taken.
    lu.sortie = p.readAllStandardOutput();
    if (!lu.ok())
        qWarning("%s", qPrintable(lu.echec));
    return lu;
}

} // namespace test_support
