/*
 * Keeps the installation record, which charger creates when it finds the category empty. The other
 * methods read or set single keys of that record and do not create it as a whole.
 */
#include "core/controllers/parametres/installation_controller.h"

#include "core/platform/systeme.h"

#include <QDate>
#include <QDateTime>

using parametres::Parametres;

InstallationController::InstallationController()
    : BaseParametreController(QStringLiteral("installation"), QStringLiteral("InstallationController"))
{
}

Parametres InstallationController::charger()
{
    Parametres stocke;
    try {
        // get_all throws where _get_all would give an empty map. The difference matters here: a
        // failed read taken for an empty category would overwrite the real installation date.
        stocke = parametres::stockage::get_all(categorie);
    } catch (const std::exception&) {
        emit parametres_charges(stocke);
        return stocke;
    }
    // Sent before the record is built, so on the first load listeners receive an empty map and
    // only the return value carries the six keys.
    emit parametres_charges(stocke);
    if (!stocke.isEmpty())
        return stocke;

    Parametres record;
    record.insert(QStringLiteral("version"), QStringLiteral("2.0.0"));
    record.insert(QStringLiteral("date_installation"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    record.insert(QStringLiteral("premiere_connexion"),
                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    record.insert(QStringLiteral("systeme"), platform::nom_systeme());
    record.insert(QStringLiteral("utilisateur"), platform::nom_connexion());
    record.insert(QStringLiteral("statut"), QStringLiteral("initialise"));
    // The answer is not checked: if the write fails, the record is still returned, and the next
    // load that finds the category empty builds a new one with its own dates.
    _save_all(record);
    return record;
}

QString InstallationController::get_version() const
{
    return _get(QStringLiteral("version"), QStringLiteral("2.0.0"));
}

QString InstallationController::get_date_installation() const
{
    return _get(QStringLiteral("date_installation"), QString());
}

bool InstallationController::is_initialise() const
{
    return _get(QStringLiteral("statut"), QString()) == QLatin1String("initialise");
}

void InstallationController::set_initialise()
{
    _set(QStringLiteral("statut"), QStringLiteral("initialise"));
}
