#pragma once
// Expenses. depense_ajoutee is emitted by the expense controller after its
// commit; the accounting integration posts it.
#include "core/signals/base.h"
#include "core/signals/payloads.h"

#include <QVariantMap>

class DepenseSignals : public BaseSignals {
    Q_OBJECT
public:
    using BaseSignals::BaseSignals;

signals:
    void depense_ajoutee(qint64 depense_id, const DonneesDepense& depense);
    void depense_supprimee(qint64 depense_id);
    void depense_modifiee(qint64 depense_id, const QVariantMap& donnees);
    void paiement_effectue(const QVariantMap& paiement);
    void refresh_historique();
};
