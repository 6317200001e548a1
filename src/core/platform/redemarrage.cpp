/*
 * Launching and quitting share one Etat, whose flag is set only after a successful launch: a
 * failed launch can be tried again, while a later request reports success without starting
 * anything.
 */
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

bool lancer_nouvelle_instance()
{
    Etat& e = etat();
    if (e.fait)
        return true;
    const QString programme = QCoreApplication::applicationFilePath();
    const bool lance = e.r.lancer ? e.r.lancer(programme) : QProcess::startDetached(programme, {});
    if (!lance) {
        console(QStringLiteral("❌ Redémarrage impossible: ") + programme);
        return false;
    }
    e.fait = true;
    return true;
}

void quitter_application(int code)
{
    Etat& e = etat();
    if (e.r.quitter)
        e.r.quitter(code);
    else
        QCoreApplication::exit(code);
}

bool redemarrer_application()
{
    // After a bare lancer_nouvelle_instance this returns true without exiting, so the caller that
    // used it must call quitter_application itself.
    if (etat().fait)
        return true;
    if (!lancer_nouvelle_instance())
        return false;
    quitter_application(0);
    return true;
}

} // namespace platform
