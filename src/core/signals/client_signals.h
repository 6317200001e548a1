#pragma once
// Customers and their debts, as the customer account controller announces
// them after its commits (refusals and failed writes on erreur instead).
// Reached through client_signals(); not the hub's record-oriented clients
// group (tiers::ClientSignals), which is another class of the same name.
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace client {

class ClientSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void client_ajoute(qint64 client_id, const QString& nom);
    void client_modifie(qint64 client_id, const QVariantMap& donnees);
    void client_supprime(qint64 client_id);
    void dette_ajoutee(qint64 client_id, double montant);
    void dette_payee(qint64 client_id, double montant);
    void dette_modifiee(qint64 client_id, double nouvelle_dette);
    void dette_total_calcule(double total);
    void client_selectionne(qint64 client_id);
    void client_liste_modifiee();
    void erreur(const QString& message);
};

} // namespace client

// The module instance, owned with the hub by ProcessSignals (global_signals.h).
// Throws std::logic_error before it exists.
client::ClientSignals& client_signals();
