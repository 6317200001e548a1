/*
 * Describes the cash register's table and records movements in it. enregistrer checks the amount,
 * fills a record, inserts it through mapper() and returns it, all in the caller's session, so the
 * movement stands or falls with the sale or payment that caused it. The direction is carried by
 * type_mouvement, not by the sign of the amount, which must be positive.
 */
#include "core/db/models/mouvement_caisse.h"

#include "core/db/session.h"

#include <cmath>
#include <stdexcept>

const Mapper<MouvementCaisse>& MouvementCaisse::mapper()
{
    static const Mapper<MouvementCaisse> m = [] {
        Mapper<MouvementCaisse> m(QStringLiteral("mouvements_caisse"));
        m.column(QStringLiteral("id"), &MouvementCaisse::id, SqlType::Integer).primary_key().autoincrement();
        m.column(QStringLiteral("type_mouvement"), &MouvementCaisse::type_mouvement, SqlType::Varchar).varchar(10).not_null();
        m.column(QStringLiteral("date"), &MouvementCaisse::date, SqlType::DateTime)
            .not_null()
            .index()
            .program_default([] { return now_for_db(); });
        m.column(QStringLiteral("montant"), &MouvementCaisse::montant, SqlType::Float).not_null();
        m.column(QStringLiteral("motif"), &MouvementCaisse::motif, SqlType::Text);
        m.column(QStringLiteral("mode_paiement"), &MouvementCaisse::mode_paiement, SqlType::Varchar)
            .varchar(50)
            .program_default(QVariant(QStringLiteral("ESPECES")));
        m.column(QStringLiteral("reference"), &MouvementCaisse::reference, SqlType::Varchar).varchar(100);
        m.column(QStringLiteral("utilisateur_id"), &MouvementCaisse::utilisateur_id, SqlType::Integer);
        // Stored as 0 or 1 and not null, so ordinary movements can be found by equality with 0.
        m.column(QStringLiteral("fond_initial"), &MouvementCaisse::fond_initial, SqlType::Boolean)
            .not_null()
            .program_default(QVariant(0));
        // The latest fund is one step down this index, however long the history.
        m.index(QStringLiteral("ix_mouvements_caisse_fond_date"), {QStringLiteral("fond_initial"), QStringLiteral("date")});
        // A sale's or a purchase's own till movement ("VTE-12"): the books'
        // catch-up reads each event's mode and amount through it.
        m.index(QStringLiteral("ix_mouvements_caisse_reference"), {QStringLiteral("reference")});
        return m;
    }();
    return m;
}

MouvementCaisse MouvementCaisse::enregistrer(Session& s, const QString& type_mouvement, double montant,
                                             const QString& motif, const QString& mode_paiement,
                                             const QString& reference, std::optional<qint64> utilisateur_id,
                                             bool fond_initial)
{
    // Written as a negated comparison so that NaN is refused too, since NaN > 0 is false; isfinite
    // then refuses infinity. The throw comes before the insert, so a refused amount writes
    // nothing.
    if (!(montant > 0) || !std::isfinite(montant))
        throw std::invalid_argument("Le montant doit être supérieur à 0");
    MouvementCaisse m;
    m.type_mouvement = type_mouvement;
    // Set here instead of being left to the column's default, so the returned record carries its
    // time.
    m.date = QDateTime::currentDateTime();
    m.montant = montant;
    m.motif = motif;
    m.mode_paiement = mode_paiement;
    // A null reference becomes an empty one, so a movement without an origin has a single form.
    m.reference = reference.isNull() ? QString(QLatin1String("")) : reference;
    m.utilisateur_id = utilisateur_id;
    m.fond_initial = fond_initial;
    mapper().insert(s, m);
    return m;
}
