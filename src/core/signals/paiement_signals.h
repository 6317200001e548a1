#pragma once
// Money paid by a customer or to a supplier, announced after the payment's
// commit with the new payment record's id (equal to the payload's paiement_id).
#include "core/signals/base.h"
#include "core/signals/payloads.h"

class PaiementSignals : public BaseSignals {
    Q_OBJECT
public:
    using BaseSignals::BaseSignals;

signals:
    void paiement_client_effectue(qint64 paiement_id, const DonneesPaiementClient& paiement);
    void paiement_fournisseur_effectue(qint64 paiement_id, const DonneesPaiementFournisseur& paiement);
    void paiement_client_annule(qint64 paiement_id);
    void paiement_fournisseur_annule(qint64 paiement_id);
    void refresh_historique_paiements();
    void refresh_factures_impayees(qint64 id);
};
