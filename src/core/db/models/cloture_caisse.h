#pragma once
// One validated closing of the till: the day it closes, the moment it was
// validated, the balance the records give, the cash counted, the gap, the
// operator's observations and who closed. Kept so that the counted cash
// and the gap outlive the dialog, printed or not.
#include "core/db/base.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

class Session;

struct ClotureCaisse {
    qint64 id = 0;
    QDate jour;                         // the day closed
    QDateTime date;                     // local time of the validation
    double solde_theorique = 0.0;       // FCFA
    double solde_reel = 0.0;            // counted, FCFA
    double ecart = 0.0;                 // counted less theoretical
    QString observations;
    QString operateur;                  // the name shown on the report
    std::optional<qint64> utilisateur_id;

    static const Mapper<ClotureCaisse>& mapper();
};
