#pragma once
// Money movements (receipts and expenses) as the transaction controller
// announces them after its commits; refusals and failures on erreur.
#include <QObject>
#include <QString>

namespace transaction {

class TransactionSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void transaction_ajoutee(qint64 transaction_id);
    void transaction_annulee(qint64 transaction_id);
    void erreur(const QString& message);
};

} // namespace transaction

// The module instance, owned with the hub by ProcessSignals (global_signals.h).
// Throws std::logic_error before it exists.
transaction::TransactionSignals& transaction_signals();
