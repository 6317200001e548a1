#include "core/platform/redemarrage.h"

#include "core/platform/console.h"

#include <QCoreApplication>
#include <QProcess>

namespace platform {

namespace {

struct Etat {
    Redemarreur r;
    bool fait = false;
};

Etat& etat()
{
    static Etat e;
    return e;
}

} // namespace

void set_redemarreur(Redemarreur r)
{
    etat().r = std::move(r);
    etat().fait = false;
}

bool redemarrer_application()
{
    Etat& e = etat();
    if (e.fait)
        return false;
    const QString programme = QCoreApplication::applicationFilePath();
    const bool lance = e.r.lancer ? e.r.lancer(programme) : QProcess::startDetached(programme, {});
    if (!lance) {
        console(QStringLiteral("❌ Redémarrage impossible: ") + programme);
        return false;
    }
    e.fait = true;
    if (e.r.quitter)
        e.r.quitter(0);
    else
        QCoreApplication::exit(0);
    return true;
}

} // namespace platform
