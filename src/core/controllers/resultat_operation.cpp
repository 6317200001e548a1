#include "core/controllers/resultat_operation.h"

#include <exception>

QString texte_erreur_base(const std::exception& e)
{
    // Local stand-in until the program's one database-error translation is here.
    return QString::fromUtf8(e.what());
}
