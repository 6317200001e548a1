#pragma once
// A payment a customer made on their debt, optionally against one invoice.
// The customer owns its payments (see Client::supprimer).
#include "core/db/base.h"

#include <QDate>
#include <QString>

#include <optional>

struct PaiementClient {
    qint64 id = 0;
    qint64 client_id = 0;
    std::optional<qint64> facture_id;
    double montant = 0.0;
    QString mode_paiement;                  // "ESPECES" when first stored without one
    QDate date_paiement;                    // today when first stored without one
    QString reference;
    QString description;
    std::optional<qint64> utilisateur_id;
    QDate date_creation;                    // today when first stored without one

    static const Mapper<PaiementClient>& mapper();
};

// The share of one invoice in a payment on the debt as a whole (no invoice
// named): the payment is spread over the unpaid invoices, oldest first, and
// each invoice's share is kept so that cancelling the payment gives every
// invoice back exactly what it took.
struct PartPaiementClient {
    qint64 id = 0;
    qint64 paiement_id = 0;
    qint64 facture_id = 0;
    double montant = 0.0;                   // whole francs, above zero

    static const Mapper<PartPaiementClient>& mapper();
};

// The trace of a cancelled customer payment: the payment row itself is
// deleted, this row keeps what the books need to reverse its entry.
struct AnnulationPaiementClient {
    qint64 id = 0;
    qint64 paiement_id = 0;
    qint64 client_id = 0;
    std::optional<qint64> facture_id;
    double montant = 0.0;
    QString mode_paiement;
    QString date_annulation;                // "yyyy-MM-dd HH:mm:ss", local time

    static const Mapper<AnnulationPaiementClient>& mapper();
};
