/*
 * Maps packagings to their table, finds the selling price of one and refuses unusable factors.
 * Both price methods follow one rule: the session one loads the product when it is needed, then
 * hands it to the other.
 */
#include "core/db/models/sous_unite.h"

#include "core/db/models/formats.h"
#include "core/db/models/produit.h"

#include <cmath>

SousUniteInvalide::SousUniteInvalide(const QString& message) : std::invalid_argument(message.toStdString()) {}

const Mapper<SousUnite>& SousUnite::mapper()
{
    static const Mapper<SousUnite> m = [] {
        Mapper<SousUnite> m(QStringLiteral("sous_unite"));
        m.column(QStringLiteral("id"), &SousUnite::id, SqlType::Integer).primary_key();
        m.column(QStringLiteral("produit_id"), &SousUnite::produit_id, SqlType::Integer);
        m.column(QStringLiteral("nom"), &SousUnite::nom, SqlType::Varchar).varchar(50).not_null();
        m.column(QStringLiteral("facteur"), &SousUnite::facteur, SqlType::Float).not_null();
        m.column(QStringLiteral("prix"), &SousUnite::prix, SqlType::Float);
        m.foreign_key(QStringLiteral("produit_id"), QStringLiteral("produit"), QStringLiteral("id"),
                      QStringLiteral("CASCADE"));
        // A sale line in a packaging finds its factor by product and name;
        // without it every such line reads the whole table.
        m.index(QStringLiteral("ix_sous_unite_produit_nom"), {QStringLiteral("produit_id"), QStringLiteral("nom")});
        return m;
    }();
    return m;
}

double SousUnite::get_prix_reel(const Produit* produit) const
{
    // The price is that of the whole packaging: with prix 5500 and facteur 12 the result is 5500,
    // never multiplied by 12.
    if (prix && *prix > 0)
        return *prix;
    if (produit)
        return Produit::unite_de(facteur, prix, produit->prix_unitaire).prix;
    return 0.0;
}

double SousUnite::get_prix_reel(Session& s) const
{
    // Tested before the load, so a packaging with its own price costs no query.
    if (prix && *prix > 0)
        return *prix;
    if (!produit_id)
        return 0.0;
    const auto produit = Produit::mapper().get(s, *produit_id);
    // The pointer aims at the local optional and is good for this call only; a product not found
    // passes null and gives 0.
    return get_prix_reel(produit ? &*produit : nullptr);
}

QString SousUnite::texte() const
{
    return QStringLiteral("<SousUnite %1 x%2>").arg(nom, float_text(facteur));
}

bool SousUnite::facteur_valide(double facteur)
{
    // NaN fails the first comparison, but infinity passes it, hence the second test.
    return facteur > 0 && std::isfinite(facteur);
}

void SousUnite::verifier_facteur(const QString& nom, double facteur)
{
    if (!facteur_valide(facteur))
        throw SousUniteInvalide(
            QStringLiteral("Le facteur de la sous-unité « %1 » doit être un nombre supérieur à 0.").arg(nom));
}

void SousUnite::enregistrer(Session& s, SousUnite& sous_unite)
{
    // Throws before either write is reached; a direct call to the mapper's insert or update skips
    // this check.
    verifier_facteur(sous_unite.nom, sous_unite.facteur);
    if (sous_unite.id == 0)
        mapper().insert(s, sous_unite);
    else
        mapper().update(s, sous_unite);
}
