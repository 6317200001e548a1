/*
 * Reads and writes the printing settings, falling back to thermal tickets printed automatically.
 * Defaults are added to the map after the base class has read the rows and are not written back by
 * the load. auto_print changes form on the way: a boolean for callers, the text "true" or "false"
 * in storage.
 */
#include "core/controllers/parametres/imprimante_controller.h"

using parametres::Parametres;

namespace {
const QString TYPE = QStringLiteral("type_impression");
const QString IMPRIMANTE = QStringLiteral("imprimante");
const QString AUTO_PRINT = QStringLiteral("auto_print");
} // namespace

ImprimanteController::ImprimanteController()
    : BaseParametreController(QStringLiteral("impression"), QStringLiteral("ImprimanteController"))
{
}

bool ImprimanteController::est_a4(const QString& type_impression)
{
    return type_impression == TYPE_CLASSIQUE || type_impression == QLatin1String("pdf");
}

Parametres ImprimanteController::charger()
{
    Parametres params = BaseParametreController::charger();
    if (!params.contains(TYPE))
        params.insert(TYPE, TYPE_THERMIQUE);
    if (!params.contains(IMPRIMANTE))
        params.insert(IMPRIMANTE, QString());
    // Inserted in both cases, so callers find a boolean here: stored "oui" gives true, stored "0"
    // gives false, no row gives true.
    params.insert(AUTO_PRINT, params.contains(AUTO_PRINT) ? parametres::est_vrai(params.value(AUTO_PRINT)) : true);
    return params;
}

bool ImprimanteController::sauvegarder(const Parametres& params)
{
    Parametres copie = params;
    // Without this step a boolean would be stored as "True" or "False". A map lacking the key is
    // left without it, so the stored choice stays as it was.
    if (copie.contains(AUTO_PRINT))
        copie.insert(AUTO_PRINT, parametres::est_vrai(copie.value(AUTO_PRINT)) ? QStringLiteral("true")
                                                                               : QStringLiteral("false"));
    return BaseParametreController::sauvegarder(copie);
}

QString ImprimanteController::get_type_impression() const
{
    return _get(TYPE, TYPE_THERMIQUE);
}

QString ImprimanteController::get_imprimante_nom() const
{
    return _get(IMPRIMANTE, QString());
}

bool ImprimanteController::set_type_impression(const QString& type_imp)
{
    return _set(TYPE, type_imp);
}

bool ImprimanteController::set_imprimante_nom(const QString& nom)
{
    return _set(IMPRIMANTE, nom);
}

bool ImprimanteController::is_thermique() const
{
    const QString t = get_type_impression();
    // Not the opposite of is_pdf: for an unknown word such as "laser" both answer false, while
    // est_a4 alone makes it a ticket.
    return t == TYPE_THERMIQUE || t == QLatin1String("thermique");
}

bool ImprimanteController::is_pdf() const
{
    return est_a4(get_type_impression());
}

bool ImprimanteController::is_auto_print() const
{
    return parametres::est_vrai(_get(AUTO_PRINT, QStringLiteral("true")));
}

bool ImprimanteController::set_auto_print(bool automatique)
{
    return _set(AUTO_PRINT, automatique ? QStringLiteral("true") : QStringLiteral("false"));
}

QVariantMap ImprimanteController::get_config() const
{
    // Three separate reads: a save that lands between them can give a mix of old and new values.
    return {{QStringLiteral("type"), get_type_impression()},
            {QStringLiteral("imprimante"), get_imprimante_nom()},
            {QStringLiteral("auto"), is_auto_print()}};
}
