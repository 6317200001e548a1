#pragma once
// The expense controller's own notices, heard by the expenses windows:
// an expense stored or deleted (after the commit), or a French message when
// an expense could not be read, stored, changed or deleted. Reached through
// depense_signals(); not the hub's expense group (::DepenseSignals), which
// the accounting listens to.
#include <QObject>
#include <QString>

namespace depense_controller {

class DepenseSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void depense_ajoutee(qint64 depense_id);
    void depense_supprimee(qint64 depense_id);
    void erreur(const QString& message);
};

} // namespace depense_controller

// The module instance, owned with the hub by ProcessSignals (global_signals.h).
// Throws std::logic_error before it exists.
depense_controller::DepenseSignals& depense_signals();
