/*
 * Binds the generic settings controller to the stored category "backup".
 */
#include "core/controllers/parametres/sauvegarde_controller.h"

SauvegardeController::SauvegardeController()
    : BaseParametreController(QStringLiteral("backup"), QStringLiteral("SauvegardeController"))
{
}
