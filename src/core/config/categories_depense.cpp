/*
 * Keeps the expense categories and their automatic descriptions in one static table, from which
 * the other two functions work. CATEGORIES copies the first column once, and description_auto
 * searches the table for an exact match. Adding, renaming or reordering an entry therefore needs a
 * change in the table alone.
 */
#include "core/config/categories_depense.h"

namespace categories_depense {

const QList<QPair<QString, QString>>& DESCRIPTION_AUTO()
{
    static const QList<QPair<QString, QString>> table = {
        {QStringLiteral("Salaires & Commissions"), QStringLiteral("Paiement salaire")},
        {QStringLiteral("Loyer & Charges"), QStringLiteral("Paiement loyer")},
        {QStringLiteral("Électricité"), QStringLiteral("Facture électricité")},
        {QStringLiteral("Eau"), QStringLiteral("Facture eau")},
        {QStringLiteral("Téléphone & Internet"), QStringLiteral("Facture téléphone/internet")},
        {QStringLiteral("Transport & Logistique"), QStringLiteral("Frais de transport")},
        {QStringLiteral("Fournitures & Stocks"), QStringLiteral("Achat fournitures")},
        {QStringLiteral("Maintenance & Réparations"), QStringLiteral("Frais de maintenance")},
        {QStringLiteral("Marketing & Publicité"), QStringLiteral("Dépense marketing")},
        {QStringLiteral("Impôts & Taxes"), QStringLiteral("Paiement impôts")},
        {QStringLiteral("Assurances"), QStringLiteral("Prime d'assurance")},
        {QStringLiteral("Frais bancaires"), QStringLiteral("Frais bancaires")},
        {QStringLiteral("Équipement"), QStringLiteral("Achat équipement")},
        {QStringLiteral("Restauration"), QStringLiteral("Frais de restauration")},
        {QStringLiteral("Formation"), QStringLiteral("Frais de formation")},
        {QStringLiteral("Divers"), QStringLiteral("Dépense diverse")},
    };
    return table;
}

const QStringList& CATEGORIES()
{
    // Built on the first call and kept, so callers can hold the reference; taking it from the
    // table keeps both in the same order.
    static const QStringList liste = [] {
        QStringList l;
        for (const auto& [categorie, description] : DESCRIPTION_AUTO())
            l << categorie;
        return l;
    }();
    return liste;
}

QString description_auto(const QString& categorie)
{
    for (const auto& [c, description] : DESCRIPTION_AUTO())
        if (c == categorie)
            return description;
    // Matching is exact: "Eau" gives "Facture eau", but "eau" ends here as "Dépense - eau".
    return QStringLiteral("Dépense - ") + categorie;
}

} // namespace categories_depense
