#include "core/utils/stock_texte.h"

#include "core/db/models/formats.h"
#include "core/db/models/produit.h"
#include "core/utils/texte_saisi.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Quantities and factors counted in millionths of the base unit: 0.02 and
// 18.9 are then exact integers, and a division leaves no residue. Stocks
// beyond 9e12 base units are no shop's.
constexpr double ECHELLE = 1'000'000.0;

qint64 en_millioniemes(double x)
{
    return qint64(std::llround(x * ECHELLE));
}

// The compact rest: rounded to two decimals, so 0.000001 left after the
// packagings reads "0", not "0.00".
QString texte_reste_compact(double reste)
{
    const double centiemes = std::round(reste * 100.0);
    if (std::fmod(centiemes, 100.0) == 0.0)
        return QString::number(qint64(centiemes / 100.0));
    return deux_decimales(centiemes / 100.0);
}

QString nom_de_l_unite(const QString& nom, NomsUnites noms)
{
    return noms == NomsUnites::Isoles ? isole(nom) : nom;
}

} // namespace

QString texte_quantite(double quantite, MarqueDecimale marque)
{
    if (!std::isfinite(quantite))
        return QString();
    // Rounded to the millionth first: 0.1 + 0.2 reads 0.3, not 0.30000000000000004.
    const double q = std::round(quantite * ECHELLE) / ECHELLE;
    if (q == std::trunc(q) && std::fabs(q) < 1e15)
        return QString::number(static_cast<qint64>(q));
    QString texte = QLocale::c().toString(q, 'g', QLocale::FloatingPointShortest);
    if (marque == MarqueDecimale::Virgule)
        texte.replace(QLatin1Char('.'), QLatin1Char(','));
    return texte;
}

QString texte_quantite_unite(double quantite, const QString& unite, MarqueDecimale marque, NomsUnites noms)
{
    const QString n = texte_quantite(quantite, marque);
    return unite.trimmed().isEmpty() ? n : n + QLatin1Char(' ') + nom_de_l_unite(unite.trimmed(), noms);
}

QString formater_stock(double quantite_base, const QString& unite_base, const QList<UniteStock>& sous_unites,
                       FormeReste forme, NomsUnites noms)
{
    const QString base = nom_de_l_unite(unite_base.isEmpty() ? QStringLiteral("Unité") : unite_base, noms);
    if (!std::isfinite(quantite_base))
        return QStringLiteral("0 ") + base;
    const auto reste_texte = [forme](double q) {
        return forme == FormeReste::Compacte ? texte_reste_compact(q) : texte_quantite(q);
    };
    // The history PDF writes a stock of nothing, or of a product without
    // packagings, with two grouped decimals ("0.00 Pièce", "1,234.50 Pièce").
    const bool emballages = std::any_of(sous_unites.begin(), sous_unites.end(),
                                        [](const UniteStock& u) { return std::isfinite(u.facteur) && u.facteur > 0; });
    if (forme == FormeReste::Compacte && (quantite_base == 0.0 || !emballages))
        return grouped_comma_2(quantite_base) + QLatin1Char(' ') + base;
    if (quantite_base <= 0)
        return reste_texte(quantite_base) + QLatin1Char(' ') + base;

    struct Pas {
        QString nom;
        qint64 taille;
    };
    // The base unit is one of the packagings: a factor below 1 is a
    // sub-unit smaller than it, and comes after it.
    std::vector<Pas> pas{{base, en_millioniemes(1.0)}};
    for (const UniteStock& u : sous_unites) {
        const qint64 t = std::isfinite(u.facteur) && u.facteur > 0 ? en_millioniemes(u.facteur) : 0;
        if (t <= 0)
            continue;
        // Two names for one size: the first one kept (the base unit first).
        if (std::none_of(pas.begin(), pas.end(), [t](const Pas& p) { return p.taille == t; }))
            pas.push_back({nom_de_l_unite(u.nom, noms), t});
    }
    std::stable_sort(pas.begin(), pas.end(), [](const Pas& a, const Pas& b) { return a.taille > b.taille; });

    QStringList morceaux;
    qint64 reste = en_millioniemes(quantite_base);
    for (size_t i = 0; i + 1 < pas.size(); ++i) {
        const qint64 n = reste / pas[i].taille;
        if (n > 0) {
            morceaux << QStringLiteral("%1 %2").arg(n).arg(pas[i].nom);
            reste -= n * pas[i].taille;
        }
    }
    // The smallest unit takes the rest with its decimals: "2.5 kg".
    if (reste > 0)
        morceaux << reste_texte(double(reste) / double(pas.back().taille)) + QLatin1Char(' ') + pas.back().nom;
    if (morceaux.isEmpty())
        morceaux << QStringLiteral("0 ") + base;
    return morceaux.join(QStringLiteral(", "));
}

QString formater_stock(double quantite_base, const Produit* produit, FormeReste forme, NomsUnites noms)
{
    if (!produit)
        return formater_stock(quantite_base, QString(), {}, forme, noms);
    QList<UniteStock> unites;
    for (const auto& su : produit->sous_unites)
        unites.append({su.nom, su.facteur});
    return formater_stock(quantite_base, produit->unite_base, unites, forme, noms);
}
