#pragma once
// One expense paid by the shop: beneficiary, category, what for, amount,
// date and payment mode.
#include "core/db/base.h"

#include <QDate>
#include <QDateTime>
#include <QString>

struct Depense {
    qint64 id = 0;
    QString beneficiaire;
    QString categorie;
    QString description;
    double montant = 0.0;
    QDate date_depense;          // today (local) when first stored without one
    QString mode_paiement;       // "ESPECES" when first stored without one
    QDateTime date_creation;     // local time of the insert

    static const Mapper<Depense>& mapper();

    // "<Depense 3: Loyer - 5000.0 FCFA>"
    QString texte() const;
};
