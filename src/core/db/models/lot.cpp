/*
 * Stores the batches of a product and answers questions about their expiry. get_or_create and
 * enregistrer write through mapper() in the caller's session, while the expiry methods compare the
 * stored date with the current local date at each call and write nothing. to_dict gathers the
 * fields and those answers for display, so its result is a snapshot of the day it was made.
 */
#include "core/db/models/lot.h"

#include "core/db/models/formats.h"

#include <algorithm>

const Mapper<Lot>& Lot::mapper()
{
    static const Mapper<Lot> m = [] {
        Mapper<Lot> m(QStringLiteral("lot"));
        m.column(QStringLiteral("id"), &Lot::id, SqlType::Integer).primary_key();
        m.column(QStringLiteral("produit_id"), &Lot::produit_id, SqlType::Integer).not_null();
        m.column(QStringLiteral("numero"), &Lot::numero, SqlType::Varchar).varchar(50).not_null();
        m.column(QStringLiteral("quantite"), &Lot::quantite, SqlType::Float);
        m.column(QStringLiteral("date_peremption"), &Lot::date_peremption, SqlType::Date);
        m.column(QStringLiteral("date_entree"), &Lot::date_entree, SqlType::Date)
            .program_default([] { return today_for_db(); });
        m.column(QStringLiteral("fournisseur"), &Lot::fournisseur, SqlType::Varchar).varchar(100);
        // The alert checker reads lots by expiry range every 30 seconds.
        m.index(QStringLiteral("ix_lot_peremption_quantite"), {QStringLiteral("date_peremption"), QStringLiteral("quantite")});
        // Deleting a product takes its lots with it, where the database enforces foreign keys.
        m.foreign_key(QStringLiteral("produit_id"), QStringLiteral("produit"), QStringLiteral("id"),
                      QStringLiteral("CASCADE"));
        return m;
    }();
    return m;
}

Lot Lot::get_or_create(Session& s, qint64 produit_id, const QString& numero)
{
    // Ordering by id makes the choice stable: if two lots share product and number, the lower id
    // is returned.
    if (auto lot = mapper().first(s, QStringLiteral("produit_id = ? AND numero = ?"), {produit_id, numero},
                                  QStringLiteral("id")))
        return *lot;
    Lot lot;
    lot.produit_id = produit_id;
    lot.numero = numero;
    mapper().insert(s, lot);
    return lot;
}

void Lot::enregistrer(Session& s, Lot& lot)
{
    if (lot.id == 0)
        mapper().insert(s, lot);
    else
        mapper().update(s, lot);
}

bool Lot::est_perime() const
{
    // The validity test comes first because a lot without an expiry date must not count as
    // expired.
    return date_peremption.isValid() && date_peremption < QDate::currentDate();
}

bool Lot::expire_bientot(int jours) const
{
    // The last day is included: on 1 March with 30 days, a lot dated 31 March counts. There is no
    // lower bound, so a lot already expired counts too.
    return date_peremption.isValid() && date_peremption <= QDate::currentDate().addDays(jours);
}

int Lot::jours_restants() const
{
    // daysTo gives 0 for an invalid date, which would read as expiring today, hence the separate
    // -1.
    if (!date_peremption.isValid())
        return -1;
    // Past dates give a negative count, raised to 0. A lot that expires today also gives 0, so
    // est_perime is what tells the two apart.
    return int(std::max<qint64>(0, QDate::currentDate().daysTo(date_peremption)));
}

LotInfo Lot::to_dict() const
{
    const QString format = QStringLiteral("dd/MM/yyyy");
    LotInfo info;
    info.id = id;
    info.numero = numero;
    info.quantite = quantite;
    info.date_peremption = date_peremption.isValid() ? date_peremption.toString(format) : QStringLiteral("");
    info.date_entree = date_entree.isValid() ? date_entree.toString(format) : QStringLiteral("");
    info.fournisseur = fournisseur;
    info.est_perime = est_perime();
    info.jours_restants = jours_restants();
    return info;
}

QString Lot::texte() const
{
    // float_text keeps the quantity at full precision instead of rounding it.
    return QStringLiteral("<Lot %1 - %2 unités>").arg(numero, float_text(quantite));
}
