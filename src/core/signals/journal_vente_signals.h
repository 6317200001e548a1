#pragma once
// The sales journal's own announcements (a sale added or changed, a payment
// on a sale). Every open journal reloads on them. Not the hub's ventes group,
// which is another class of the same name; reached through
// journal_vente_signals(), owned with the hub by ProcessSignals.
#include <QObject>
#include <QVariantMap>

namespace journal_vente {

class VenteSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void vente_ajoutee(qint64 vente_id, const QVariantMap& donnees);
    void vente_modifiee(qint64 vente_id, const QVariantMap& donnees);
    void vente_supprimee(qint64 vente_id);
    void paiement_effectue(qint64 vente_id, double montant);
};

} // namespace journal_vente

// Throws std::logic_error before ProcessSignals exists.
journal_vente::VenteSignals& journal_vente_signals();
