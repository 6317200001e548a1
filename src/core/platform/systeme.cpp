#include "core/platform/systeme.h"

#include <QSysInfo>

#include <stdexcept>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace platform {

QString nom_systeme()
{
    const QString noyau = QSysInfo::kernelType();
    if (noyau == QLatin1String("winnt"))
        return QStringLiteral("Windows");
    if (noyau == QLatin1String("linux"))
        return QStringLiteral("Linux");
    if (noyau == QLatin1String("darwin"))
        return QStringLiteral("Darwin");
    return noyau;
}

QString nom_connexion()
{
    for (const char* variable : {"USERNAME", "USER", "LOGNAME"}) {
        const QString nom = qEnvironmentVariable(variable);
        if (!nom.isEmpty())
            return nom;
    }
#ifdef Q_OS_UNIX
    // A service or container may start the program without these variables.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
#endif
    throw std::runtime_error("Le nom de l'utilisateur de la session est introuvable.");
}

} // namespace platform
