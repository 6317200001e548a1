/*
 * Gives the product settings back as typed values although they are stored as text. The DEFAUTS
 * table does two jobs: it holds the fallback for each key and, through the QVariant's type, says
 * how the stored text is to be converted. Single reads (lire) and the full map
 * (get_all_with_defaults) both go through typer, so a key converts the same way on either path. A
 * fallback is returned to the caller but not written to the database.
 */
#include "core/controllers/parametres/produit_controller.h"

#include "core/services/logger_service.h"

#include <cmath>

using parametres::Parametres;

namespace {

// A key outside the table yields an invalid QVariant, which typer treats as "no known type":
// stored text then comes back as text.
QVariant defaut_de(const QString& cle)
{
    for (const auto& [k, v] : ProduitParamController::DEFAUTS())
        if (k == cle)
            return v;
    return QVariant();
}

} // namespace

const std::vector<std::pair<QString, QVariant>>& ProduitParamController::DEFAUTS()
{
    // The C++ type of each literal is part of the rule: 18.0 makes the rate a real, so "5.5" can
    // be read; written as 18 it would be a whole number and "5.5" would be refused.
    static const std::vector<std::pair<QString, QVariant>> table = {
        {QStringLiteral("gestion_stock_global"), true},
        {QStringLiteral("seuil_alerte_stock"), 10},
        {QStringLiteral("email_alerte_stock"), false},
        {QStringLiteral("email_notification"), QString()},
        {QStringLiteral("gestion_lots_par_defaut"), false},
        {QStringLiteral("afficher_images"), true},
        {QStringLiteral("taille_images"), 1},
        {QStringLiteral("ordre_affichage"), 0},
        {QStringLiteral("type_prix_par_defaut"), 1},
        {QStringLiteral("tva_par_defaut"), 18.0},
        {QStringLiteral("mode_arrondi"), 2},
        {QStringLiteral("generation_code_auto"), true},
        {QStringLiteral("prefixe_code_barre"), QStringLiteral("PROD-")},
    };
    return table;
}

ProduitParamController::ProduitParamController()
    : BaseParametreController(QStringLiteral("produits"), QStringLiteral("ProduitParamController"))
{
}

QVariant ProduitParamController::typer(const QString& cle, const QVariant& stocke, const QVariant& defaut)
{
    // A missing value is normal and gives the default without a warning, unlike a text that cannot
    // be read.
    if (parametres::est_absent(stocke))
        return defaut;
    switch (defaut.typeId()) {
    case QMetaType::Bool:
        // Yes/no settings have no unreadable case: a stored "abc" is false, even where the default
        // is true.
        return parametres::est_vrai(stocke);
    case QMetaType::Int: {
        bool ok = false;
        // Whole digits only, spaces around them allowed: " 12 " gives 12, while "12.0" falls
        // through to the warning and the default.
        const int n = stocke.toString().trimmed().toInt(&ok);
        if (ok)
            return n;
        break;
    }
    case QMetaType::Double: {
        bool ok = false;
        const double x = stocke.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(x))
            return x;
        break;
    }
    default:
        return stocke.toString();
    }
    // Reached only from the two number cases, when the conversion failed. The three-argument arg()
    // fills all places in one pass, so a "%1" inside the stored text is not expanded.
    get_logger(QStringLiteral("core.controllers.parametres"))
        ->warn(to_log(QStringLiteral("Paramètre produits « %1 » illisible (« %2 ») : valeur par défaut %3")
                          .arg(cle, stocke.toString(), parametres::texte_valeur(defaut))));
    return defaut;
}

QVariant ProduitParamController::lire(const QString& cle) const
{
    const QVariant defaut = defaut_de(cle);
    const auto stocke = _trouver(cle);
    // No row becomes an invalid QVariant, which typer answers with the default.
    return typer(cle, stocke ? QVariant(*stocke) : QVariant(), defaut);
}

Parametres ProduitParamController::get_all_with_defaults() const
{
    // One read serves the whole map. Stored keys outside DEFAUTS stay in it as text, while those
    // of the table are replaced by their typed value or added with their default.
    Parametres params = _get_all();
    for (const auto& [cle, defaut] : DEFAUTS())
        params.insert(cle, typer(cle, params.value(cle), defaut));
    return params;
}

// These getters read the database at each call and rely on the table for the type. A key misspelt
// here would raise no warning: with no such row, it would give false, 0 or an empty text.
bool ProduitParamController::is_gestion_stock_activee() const { return lire(QStringLiteral("gestion_stock_global")).toBool(); }
int ProduitParamController::get_seuil_alerte() const { return lire(QStringLiteral("seuil_alerte_stock")).toInt(); }
bool ProduitParamController::is_afficher_images() const { return lire(QStringLiteral("afficher_images")).toBool(); }
int ProduitParamController::get_taille_images() const { return lire(QStringLiteral("taille_images")).toInt(); }
int ProduitParamController::get_ordre_affichage() const { return lire(QStringLiteral("ordre_affichage")).toInt(); }
int ProduitParamController::get_type_prix() const { return lire(QStringLiteral("type_prix_par_defaut")).toInt(); }
double ProduitParamController::get_tva_defaut() const { return lire(QStringLiteral("tva_par_defaut")).toDouble(); }
int ProduitParamController::get_mode_arrondi() const { return lire(QStringLiteral("mode_arrondi")).toInt(); }
bool ProduitParamController::is_generation_code_auto() const { return lire(QStringLiteral("generation_code_auto")).toBool(); }
QString ProduitParamController::get_prefixe_code_barre() const { return lire(QStringLiteral("prefixe_code_barre")).toString(); }
bool ProduitParamController::is_email_alerte() const { return lire(QStringLiteral("email_alerte_stock")).toBool(); }
QString ProduitParamController::get_email_notification() const { return lire(QStringLiteral("email_notification")).toString(); }
bool ProduitParamController::is_gestion_lots_defaut() const { return lire(QStringLiteral("gestion_lots_par_defaut")).toBool(); }
