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

    // What every line needs: the name is read only for a refusal (each
    // column read costs the sale a tenth of a line).
    struct ProduitLu {
        qint64 id = 0;
        QString unite_base;
        double quantite_base = 0.0;
        bool gestion_stock = true;
    };
    // The product as the sale reads it; none when it does not exist.
    std::optional<ProduitLu> lire_produit(qint64 produit_id);
    // The product's name, for a refusal's message, read in the caller's
    // unit of work `s` (the statements outlive the one that prepared them).
    static QString nom_produit(Session& s, qint64 produit_id);

    // Lowers the stock by `quantite_base` (when managed) and writes the
    // movement: `quantite` in `unite`, at `prix`, under `reference` and
    // `utilisateur` ("User_<id>"), stamped `moment`. Returns the stock after.
    // Throws ErreurStock when the stock does not hold the quantity, its
    // packagings read in the caller's unit of work `s`.
    double sortir(Session& s, const ProduitLu& produit, double quantite, const QString& unite, double quantite_base,
                  double prix, const QString& reference, const QString& utilisateur, const QString& moment);

private:
    QSqlQuery m_produit, m_sortie, m_mouvement;
};
