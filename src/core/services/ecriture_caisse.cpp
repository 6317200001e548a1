/*
 * Holds the process's single till writer and passes each cash movement to it on the caller's
 * session.
 */
#include "core/services/ecriture_caisse.h"

#include "core/services/logger_service.h"

#include <spdlog/logger.h>

namespace {

caisse::EcrivainCaisse& ecrivain()
{
    // Built on first use, so a writer can be installed whatever the order of static
    // initialisation.
    static caisse::EcrivainCaisse e;
    return e;
}

} // namespace

namespace caisse {

SortieRefusee::SortieRefusee(const QString& message) : std::runtime_error(message.toStdString()) {}

void installer_ecrivain(EcrivainCaisse e)
{
    ecrivain() = std::move(e);
}

bool ecrivain_installe()
{
    return static_cast<bool>(ecrivain());
}

void ecrire_mouvement(Session& s, const MouvementCaisse& m)
{
    // Returns normally, so the payment goes on without its till movement.
    if (!ecrivain()) {
        get_logger(QStringLiteral("core.services.ecriture_caisse"))
            ->warn("Caisse non disponible : mouvement {} {} de {} FCFA non inscrit", m.type.toStdString(),
                      m.reference.toStdString(), m.montant);
        return;
    }
    ecrivain()(s, m);
}

} // namespace caisse
