#pragma once
// The one stock effect of a sale line: the product's stock goes down by the
// line's base quantity only when the product manages its stock, through a
// conditional update (another till that sold the last units first makes it
// touch no row, and the line is refused), with its SORTIE movement row.
// The statements are prepared once per connection and kept by the caller.
#include "core/db/session.h"

#include <QSqlQuery>
#include <QString>

#include <optional>
#include <stdexcept>

// A line refused for its stock (French message for the user).
class ErreurStock : public std::runtime_error {
public:
    explicit ErreurStock(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

class SortieStockVente {
public:
    explicit SortieStockVente(Session& s);

    struct ProduitLu {
        qint64 id = 0;
        QString nom;
        QString unite_base;
        double quantite_base = 0.0;
        bool gestion_stock = true;
    };
    // The product as the sale reads it; none when it does not exist.
    std::optional<ProduitLu> lire_produit(qint64 produit_id);

    // Lowers the stock by `quantite_base` (when managed) and writes the
    // movement: `quantite` in `unite`, at `prix`, under `reference` and
    // `utilisateur` ("User_<id>"), stamped `moment`. Returns the stock after.
    // Throws ErreurStock when the stock does not hold the quantity.
    double sortir(const ProduitLu& produit, double quantite, const QString& unite, double quantite_base, double prix,
                  const QString& reference, const QString& utilisateur, const QString& moment);

private:
    Session* m_session;   // the caller's, to read the packagings of a refusal
    QSqlQuery m_produit, m_sortie, m_mouvement;
};
