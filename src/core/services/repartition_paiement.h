#pragma once
// A payment on a customer's or a supplier's whole debt is spread over the
// invoices it pays, oldest first; each share is kept beside the payment (its
// own record per kind of third party), so that a cancellation gives each
// invoice back what it took and the books' catch-up can tell what an invoice
// had paid when it was recorded.

#include "core/db/models/facture.h"

#include <QtGlobal>

#include <vector>

class Session;

struct PartRepartie {
    qint64 facture_id = 0;
    qint64 montant = 0;
};

// Raises the paid part of `factures`, in the order given, each by up to what
// it still owes in whole francs, until `montant` is spent; the shares taken.
// What no invoice takes (a debt entered by hand) is in no share.
std::vector<PartRepartie> repartir_sur_les_plus_anciennes(Session& s, const std::vector<Facture>& factures,
                                                          double montant);

// The same spread, each share kept as a `Part` of payment `paiement_id` (a
// customer's or a supplier's record of shares).
template <class Part>
void repartir_et_garder_les_parts(Session& s, const std::vector<Facture>& factures, qint64 paiement_id, double montant)
{
    for (const PartRepartie& part : repartir_sur_les_plus_anciennes(s, factures, montant)) {
        Part p;
        p.paiement_id = paiement_id;
        p.facture_id = part.facture_id;
        p.montant = double(part.montant);
        Part::mapper().insert(s, p);
    }
}
