/*
 * Fills the shop identity of an invoice from the stored settings when the object is built, with
 * sample values behind some of the fields. The drawing stays with the base class
 * pdf::FactureDorvik; the two overrides supply a date label and a fallback address. Both return
 * sample texts, so changing the settings does not alter them.
 */
#include "core/models/facture_dorvik.h"

#include "core/models/exemples_identite.h"
#include "core/printing/pdf/identite.h"
#include "core/services/logger_service.h"

namespace facture_dorvik {

namespace ex = exemples_identite;

FactureDorvik::FactureDorvik()
{
    // The member is inherited, so it has to be assigned in the body rather than in an initialiser
    // list.
    entreprise = _load_entreprise_info();
}

pdf::EntrepriseDorvik FactureDorvik::_default_entreprise_info()
{
    pdf::EntrepriseDorvik e;
    e.nom = ex::nom_long();
    e.adresse = ex::adresse_a();
    e.telephone = ex::telephone();
    e.ville = ex::ville();
    e.pays = ex::pays();
    e.logo = ex::logo();
    return e;
}

pdf::EntrepriseDorvik FactureDorvik::_load_entreprise_info()
{
    try {
        const auto p = identite::lire_parametres();
        const pdf::EntrepriseDorvik d = _default_entreprise_info();
        pdf::EntrepriseDorvik e;
        e.nom = identite::premiere_valeur(p, {QStringLiteral("nom_entreprise"), QStringLiteral("nom_boutique")}, d.nom);
        e.adresse = identite::premiere_valeur(p, {QStringLiteral("adresse")}, d.adresse);
        e.telephone = identite::premiere_valeur(p, {QStringLiteral("telephone")}, d.telephone);
        e.email = identite::premiere_valeur(p, {QStringLiteral("email")});
        e.ville = identite::premiere_valeur(p, {QStringLiteral("ville")}, d.ville);
        // The country is not looked up in the settings: it is the sample one whatever the shop
        // stored.
        e.pays = d.pays;
        e.logo = identite::premiere_valeur(p, {QStringLiteral("logo_path")}, d.logo);
        e.nif = identite::premiere_valeur(p, {QStringLiteral("nif")});
        e.stat = identite::premiere_valeur(p, {QStringLiteral("stat")});
        e.rc = identite::premiere_valeur(p, {QStringLiteral("rc")});
        return e;
    } catch (const std::exception& err) {
        get_logger(QStringLiteral("core.models.facture_dorvik"))
            ->warn(to_log(QStringLiteral("⚠️ Erreur chargement paramètres: ") + QString::fromUtf8(err.what())));
        // d is out of scope here, so the sample record is built again; fields already read are
        // dropped.
        return _default_entreprise_info();
    }
}

QString FactureDorvik::libelle_date() const
{
    return ex::ville() + QStringLiteral(", le :");
}

QString FactureDorvik::adresse_repli() const
{
    return ex::adresse_a();
}

} // namespace facture_dorvik
