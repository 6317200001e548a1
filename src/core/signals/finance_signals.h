#pragma once
// Shop expenses as the finance controller announces them after its commits;
// failures on erreur.
#include <QObject>
#include <QString>

namespace finance {

class FinanceSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void depense_ajoutee(qint64 depense_id);
    void depense_supprimee(qint64 depense_id);
    void erreur(const QString& message);
};

} // namespace finance

// The module instance, owned with the hub by ProcessSignals (global_signals.h).
// Throws std::logic_error before it exists.
finance::FinanceSignals& finance_signals();
