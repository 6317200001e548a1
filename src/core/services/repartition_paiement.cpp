/*
 * Walks the invoices once, writing each new paid amount through the session as it goes, and
 * returns the shares taken.
 */
#include "core/services/repartition_paiement.h"

#include "core/db/session.h"
#include "core/utils/devise_utils.h"

#include <algorithm>

std::vector<PartRepartie> repartir_sur_les_plus_anciennes(Session& s, const std::vector<Facture>& factures,
                                                          double montant)
{
    std::vector<PartRepartie> parts;
    qint64 reste = arrondir_montant(montant);
    for (const Facture& f : factures) {
        if (reste <= 0)
            break;
        // 6000 over debts of 5000 and 3000 gives shares of 5000, then 1000.
        const qint64 part = std::min(reste, arrondir_montant(f.Total_Montant - f.Montant_Paye));
        // An overpaid invoice gives a negative part, which would make `reste` grow.
        if (part <= 0)
            continue;
        // Computed from the `Facture` passed in, not from the row: the list must be current and
        // name each invoice once.
        s.exec(QStringLiteral("UPDATE \"Factures\" SET \"Montant_Paye\" = ? WHERE \"ID_Facture\" = ?"),
               {f.Montant_Paye + double(part), f.ID_Facture});
        parts.push_back({f.ID_Facture, part});
        reste -= part;
    }
    return parts;
}
