#pragma once
// Sales and invoices. vente_validee is emitted by the sales controller once
// the sale's unit of work has committed; the accounting integration posts it.
#include "core/signals/base.h"
#include "core/signals/payloads.h"

#include <QVariantMap>

class VenteSignals : public BaseSignals {
    Q_OBJECT
public:
    using BaseSignals::BaseSignals;

signals:
    void facture_creee(qint64 facture_id, const QVariantMap& donnees);
    void facture_payee(qint64 facture_id, double montant);
    void facture_annulee(qint64 facture_id);
    void facture_imprimee(qint64 facture_id);
    void vente_validee(qint64 facture_id, const DonneesVente& vente);
    void vente_annulee(qint64 facture_id);
    void panier_modifie(const QVariantMap& panier);
    void panier_vide();
    void article_ajoute(const QVariantMap& article);
    void article_retire(qint64 produit_id);
    void paiement_effectue(const QVariantMap& paiement);
    void monnaie_calculee(double monnaie);
    // The name is kept as every sales controller connects to it.
    void quantite_converie(double quantite);
};
