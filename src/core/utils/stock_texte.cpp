#include "core/utils/stock_texte.h"

#include "core/db/models/formats.h"
#include "core/db/models/produit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Floor division and remainder taken as one pair, the remainder with the
// sign of the divisor.
void divmod(double x, double f, double& compte, double& reste)
{
    double r = std::fmod(x, f);
    if (r != 0.0 && ((r < 0) != (f < 0)))
        r += f;
    reste = r;
    compte = std::round((x - r) / f);
}

} // namespace

QString formater_stock(double quantite_base, const Produit* produit)
{
    if (!produit)
        return grouped_comma_2(quantite_base) + QStringLiteral(" Unité");
    std::vector<const SousUnite*> unites;
    for (const auto& su : produit->sous_unites)
        if (su.facteur > 0)
            unites.push_back(&su);
    if (unites.empty() || quantite_base == 0.0)
        return grouped_comma_2(quantite_base) + QLatin1Char(' ') + produit->unite_base;
    std::stable_sort(unites.begin(), unites.end(),
                     [](const SousUnite* a, const SousUnite* b) { return a->facteur > b->facteur; });
    QStringList morceaux;
    double reste = quantite_base;
    for (const SousUnite* su : unites) {
        double compte = 0, r = 0;
        divmod(reste, su->facteur, compte, r);
        if (compte > 0) {
            morceaux << QStringLiteral("%1 %2").arg(qint64(compte)).arg(su->nom);
            reste = r;
        }
    }
    if (reste > 0 || morceaux.isEmpty())
        morceaux << grouped_comma_2(reste) + QLatin1Char(' ') + produit->unite_base;
    return morceaux.join(QStringLiteral(", "));
}
