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

// The rest in base units. The compact form looks at the rest rounded to two
// decimals, so 0.000001 left after the packagings reads "0", not "0.00".
QString texte_reste(double reste, FormeReste forme)
{
    if (forme == FormeReste::Decimales)
        return grouped_comma_2(reste);
    const double centiemes = std::round(reste * 100.0);
    if (std::fmod(centiemes, 100.0) == 0.0)
        return QString::number(qint64(centiemes / 100.0));
    return deux_decimales(centiemes / 100.0);
}

} // namespace

QString formater_stock(double quantite_base, const Produit* produit, FormeReste forme)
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
        morceaux << texte_reste(reste, forme) + QLatin1Char(' ') + produit->unite_base;
    return morceaux.join(QStringLiteral(", "));
}
