/*
 * Applies the catalogue's limits to typed or imported prices and starting quantities. Both readers
 * pass a rule to lire_saisie; the price reader then adds its own bounds and wording, while the
 * stock reader returns the result untouched.
 */
#include "core/utils/saisie_produit.h"

#include "core/db/models/formats.h"

namespace saisie_produit {

namespace {

MontantLu refuse(const QString& raison)
{
    MontantLu lu;
    lu.erreur = raison;
    return lu;
}

} // namespace

RegleSaisie regle_prix()
{
    return RegleSaisie{.entier = true};
}

QString refus_prix_stocke(double prix)
{
    return prix > 0 ? QString() : QStringLiteral("Le prix doit être supérieur à 0");
}

MontantLu lire_prix(const QString& texte, FormeNombre forme)
{
    // Nothing typed is no price: the form's "above 0".
    if (texte.isEmpty())
        return refuse(refus_prix_stocke(0));
    const MontantLu lu = lire_saisie(texte, regle_prix(), forme);
    if (!lu.ok())
        return refuse(QStringLiteral("Prix invalide : ") + lu.erreur);
    // The rule carries no maximum, so the ceiling is tested here: 10 000 000 passes, 10 000 001 is
    // refused.
    if (*lu.valeur > PRIX_MAXIMUM)
        return refuse(QStringLiteral("Prix invalide : au plus %1 F").arg(grouped_comma(PRIX_MAXIMUM)));
    // No minimum is set either; a 0 gets the same sentence as an empty text.
    if (const QString refus = refus_prix_stocke(*lu.valeur); !refus.isEmpty())
        return refuse(refus);
    return lu;
}

RegleSaisie regle_stock_initial()
{
    RegleSaisie r;
    r.decimales = STOCK_INITIAL_DECIMALES;
    r.minimum = 0.0;
    r.maximum = STOCK_INITIAL_MAXIMUM;
    r.nature = NatureSaisie::Quantite;
    return r;
}

MontantLu lire_stock_initial(const QString& texte, FormeNombre forme)
{
    return lire_saisie(texte, regle_stock_initial(), forme);
}

} // namespace saisie_produit
