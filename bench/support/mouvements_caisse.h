#pragma once
// The till of a busy shop for the till benchmarks: `mouvements` movements,
// `par_jour` a day from about three years ago up to now, oldest first; each
// day opens with its fund, one movement in seven is an exit, one in five is
// paid by mobile money. Written into the test shop file in one transaction.
#include "core/controllers/caisse_controller.h"
#include "core/db/base.h"
#include "core/db/session.h"

#include <QDateTime>
#include <QSqlQuery>

namespace bench {

// Returns the "now" the movements stop at.
inline QDateTime remplir_mouvements_caisse(int mouvements, int par_jour)
{
    const int jours = mouvements / par_jour + 1;
    const QDateTime maintenant = QDateTime::currentDateTime();
    const QDate premier = maintenant.date().addDays(-(jours - 1));
    session_scope([&](Session& s) {
        QSqlQuery q = s.prepare(QStringLiteral("INSERT INTO mouvements_caisse (type_mouvement, date, montant, motif, "
                                               "mode_paiement, reference, fond_initial) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < mouvements; ++i) {
            const int jour = i / par_jour, rang = i % par_jour;
            QDateTime quand(premier.addDays(jour), QTime(7, 0).addSecs(rang * 40));
            if (quand > maintenant)
                quand = maintenant.addSecs(-1);
            const bool fond = rang == 0;
            q.bindValue(0, fond || rang % 7 ? QStringLiteral("ENTREE") : QStringLiteral("SORTIE"));
            q.bindValue(1, datetime_to_db(quand));
            q.bindValue(2, fond ? 50000.0 : 500.0 + rang);
            q.bindValue(3, fond ? CaisseController::MOTIF_FOND : QStringLiteral("Vente"));
            q.bindValue(4, rang % 5 == 3 ? QStringLiteral("MOBILE_MONEY") : QStringLiteral("ESPECES"));
            q.bindValue(5, QStringLiteral("VTE-%1").arg(i));
            q.bindValue(6, fond ? 1 : 0);
            Session::exec(q);
        }
    });
    return maintenant;
}

} // namespace bench
