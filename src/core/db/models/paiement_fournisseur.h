#pragma once
// A payment the shop made on its debt to a supplier, optionally against one
// purchase invoice. The supplier owns its payments (see Fournisseur::supprimer).
#include "core/db/base.h"

#include <QDate>
#include <QString>

#include <optional>

struct PaiementFournisseur {
    qint64 id = 0;
    qint64 fournisseur_id = 0;
    std::optional<qint64> facture_id;
    double montant = 0.0;
    QString mode_paiement;                  // "ESPECES" when first stored without one
    QDate date_paiement;                    // today when first stored without one
    QString reference;
    QString description;
    std::optional<qint64> utilisateur_id;
    QDate date_creation;                    // today when first stored without one

    static const Mapper<PaiementFournisseur>& mapper();
};

// The share of one purchase invoice in a payment on the supplier's debt as a
// whole (no invoice named): the payment is spread over the unpaid purchases,
// oldest first, and each share is kept, so the books can tell what a
// purchase had paid when it was recorded from what the payment raised later.
struct PartPaiementFournisseur {
    qint64 id = 0;
    qint64 paiement_id = 0;
    qint64 facture_id = 0;
    double montant = 0.0;                   // whole francs, above zero

    static const Mapper<PartPaiementFournisseur>& mapper();
};
