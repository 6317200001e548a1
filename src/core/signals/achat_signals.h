#pragma once
// Purchases. The purchase controller emits achat_cree on the hub's group and
// then on the module instance achat_signals() (two distinct objects), and
// refresh_historique on the module instance only, all after its commit.
#include "core/signals/payloads.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

class AchatSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void achat_cree(qint64 facture_id, const DonneesAchat& achat);
    void achat_modifie(qint64 facture_id, const QVariantMap& donnees);
    void achat_annule(qint64 facture_id);
    void acompte_paye(qint64 facture_id, double montant);
    void dette_fournisseur_modifiee(qint64 fournisseur_id, double dette);
    void fournisseur_ajoute_achat(qint64 fournisseur_id, const QString& nom);
    void fournisseur_modifie_achat(qint64 fournisseur_id, const QVariantMap& donnees);
    void panier_achat_modifie(const QVariantMap& panier);
    void refresh_historique();
};

// The module instance, owned with the hub by ProcessSignals (global_signals.h).
// Not the hub's achats group. Throws std::logic_error before it exists.
AchatSignals& achat_signals();
