#pragma once
// One movement of the cash register: money put into the drawer ("ENTREE")
// or taken out ("SORTIE"), with its moment, amount, reason, payment mode and
// origin reference. The day's opening fund is an entry carrying its own
// mark, so a reason edited by the user never changes what it is.
#include "core/db/base.h"

#include <QDateTime>
#include <QString>

#include <optional>

class Session;

struct MouvementCaisse {
    static inline const QString ENTREE = QStringLiteral("ENTREE");
    static inline const QString SORTIE = QStringLiteral("SORTIE");

    qint64 id = 0;
    QString type_mouvement;             // "ENTREE"; anything else reads as an exit
    QDateTime date;                     // local time of the recording
    double montant = 0.0;               // positive, FCFA
    QString motif;
    QString mode_paiement;              // a ModesPaiement code
    QString reference;                  // origin ("VTE-12", "FOUR-7"), empty when none
    std::optional<qint64> utilisateur_id;
    bool fond_initial = false;          // the day's opening fund

    static const Mapper<MouvementCaisse>& mapper();

    bool est_entree() const { return type_mouvement == ENTREE; }

    // Records one movement inside the caller's unit of work, stamped now:
    // the one writer of the till, used by the register's own operations and
    // by the sales and payments that move cash. Throws std::invalid_argument
    // for an amount that is not above zero, DbError when the row is refused.
    static MouvementCaisse enregistrer(Session& s, const QString& type_mouvement, double montant, const QString& motif,
                                       const QString& mode_paiement, const QString& reference = QString(),
                                       std::optional<qint64> utilisateur_id = std::nullopt, bool fond_initial = false);
};
