/*
 * Keeps a list of unique category names and announces changes through signals. ajouter and
 * supprimer alter the list first, then emit the specific signal followed by data_changed, so a
 * directly connected listener reading get_all sees the new state. A refusal leaves the list
 * untouched.
 */
#include "core/controllers/categorie_controller.h"

#include "core/utils/texte_saisi.h"

#include <algorithm>

CategorieController::CategorieController(QObject* parent)
    : QObject(parent),
      categories{QStringLiteral("Pain"), QStringLiteral("Viennoiserie"), QStringLiteral("Pâtisserie"),
                 QStringLiteral("Sandwich"), QStringLiteral("Boisson")}
{
}

QStringList CategorieController::get_all() const
{
    // Sorting works on a copy, so the member keeps its insertion order.
    QStringList out = categories;
    // QString's operator< compares UTF-16 code units, which for these names
    // is code-point order.
    std::sort(out.begin(), out.end());
    return out;
}

bool CategorieController::ajouter(const QString& nom)
{
    if (nom.isEmpty())
        return false;
    if (categories.contains(nom)) {
        emit error_occurred(QStringLiteral("La catégorie ") + isole(nom) + QStringLiteral(" existe déjà"));
        return false;
    }
    categories.append(nom);
    emit categorie_ajoutee(nom);
    emit data_changed();
    return true;
}

bool CategorieController::supprimer(const QString& nom)
{
    // ajouter refuses duplicates, so removing one occurrence removes the name entirely.
    if (!categories.removeOne(nom)) {
        emit error_occurred(QStringLiteral("Catégorie ") + isole(nom) + QStringLiteral(" non trouvée"));
        return false;
    }
    emit categorie_supprimee(nom);
    emit data_changed();
    return true;
}
