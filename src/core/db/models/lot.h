#pragma once
// One batch of a product, known by its number within that product, with the
// quantity it holds, its expiry date and its supplier's name. Lot quantities
// stand beside the product's stock; nothing keeps the two in step.
#include "core/db/base.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <optional>

// The display map of a lot.
struct LotInfo {
    qint64 id = 0;
    QString numero;
    double quantite = 0.0;
    QString date_peremption;   // "dd/MM/yyyy", empty when the lot does not expire
    QString date_entree;       // "dd/MM/yyyy", empty when unknown
    QString fournisseur;       // null when unknown
    bool est_perime = false;
    int jours_restants = -1;
};

struct Lot {
    qint64 id = 0;
    qint64 produit_id = 0;
    QString numero;
    double quantite = 0.0;
    QDate date_peremption;     // invalid: the lot does not expire
    QDate date_entree;         // today when first written without one
    QString fournisseur;       // free text, no link to the supplier record

    static const Mapper<Lot>& mapper();

    // The lot of that product with that number, or a new one written at once
    // in the caller's unit of work (quantity 0.0, entry date today).
    static Lot get_or_create(Session& s, qint64 produit_id, const QString& numero);
    // Inserts (id 0) or updates the lot in the caller's unit of work.
    static void enregistrer(Session& s, Lot& lot);

    void ajouter_quantite(double q) { quantite += q; }
    // Never below 0.
    void retirer_quantite(double q) { quantite = std::max(0.0, quantite - q); }

    // Against today's local date; a lot that expires today has not expired.
    bool est_perime() const;
    bool expire_bientot(int jours = 30) const;
    // Whole days left, 0 once expired, -1 without an expiry date.
    int jours_restants() const;

    LotInfo to_dict() const;
    // "<Lot L-01 - 12.0 unités>"
    QString texte() const;
};
