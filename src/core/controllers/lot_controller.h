#pragma once
// The lots of the lot page, kept in memory only: two sample lots at
// construction, then additions, changes and removals for as long as the
// controller lives. Nothing is read from or written to the database.
//
// A lot is a map of its fields ("numero", "produit_code", "produit_nom",
// "quantite", "date_peremption" (QDate), "date_entree" (QDate),
// "fournisseur_nom"); only "numero", "produit_code" and "date_peremption"
// are read here. Lot numbers and product codes compare exactly (case and
// spaces count). Each change emits its own signal, then data_changed; a
// refusal emits error_occurred with a French message.
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class LotController : public QObject {
    Q_OBJECT
public:
    explicit LotController(QObject* parent = nullptr);

    // Every lot for an empty or absent code, else the lots of that product,
    // in store order.
    QList<QVariantMap> get_lots(const QString& produit_code = QString()) const;
    std::optional<QVariantMap> get_by_numero(const QString& numero) const;

    bool ajouter(const QVariantMap& lot);
    // Merges the given fields into the first lot with that number.
    bool modifier(const QString& numero, const QVariantMap& modifications);
    // Removes the first lot with that number.
    bool supprimer(const QString& numero);

    // Lots whose expiry date is before today (a lot expiring today is not).
    QList<QVariantMap> get_lots_perimes() const;
    // Lots expiring from today to today + jours, both included.
    QList<QVariantMap> get_lots_expirant_bientot(int jours = 30) const;

    // Puts the two sample lots back, without any signal.
    void _init_test_data();

    // The clock of the expiry queries (tests set a fixed day).
    void set_aujourdhui(std::function<QDate()> horloge);

signals:
    void lot_ajoute(const QVariantMap& lot);
    void lot_modifie(const QVariantMap& lot);
    void lot_supprime(const QString& numero);
    void data_changed();
    void error_occurred(const QString& message);

private:
    QDate aujourdhui() const;

    QList<QVariantMap> m_lots;
    std::function<QDate()> m_horloge;
};
