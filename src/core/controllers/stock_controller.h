#pragma once
// The stock page's movement list, kept in memory only: it writes nothing and
// changes no product's stock. A new controller starts with two sample
// movements.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace stock_controller {

class StockController : public QObject {
    Q_OBJECT
public:
    explicit StockController(QObject* parent = nullptr);

    void _init_test_data();

    // Sets the movement's "id" (list length + 1) and "date" (now), appends
    // it, emits mouvement_enregistre then data_changed; true.
    bool enregistrer_mouvement(QVariantMap& mouvement);
    // Every movement for an empty code, else those of that code (exact).
    QList<QVariantMap> get_mouvements(const QString& produit_code = QString()) const;
    // Movements dated from debut to fin, both included.
    QList<QVariantMap> get_mouvements_par_periode(const QDateTime& debut, const QDateTime& fin) const;

    QList<QVariantMap> mouvements;

signals:
    void mouvement_enregistre(const QVariantMap& mouvement);
    void data_changed();
    void error_occurred(const QString& message);
};

} // namespace stock_controller
