#include "core/db/models/trace_comptable.h"

#include "core/db/session.h"

const Mapper<ReglementFacture>& ReglementFacture::mapper()
{
    static const Mapper<ReglementFacture> m = [] {
        Mapper<ReglementFacture> m(QStringLiteral("reglements_factures"));
        m.column(QStringLiteral("facture_id"), &ReglementFacture::facture_id, SqlType::Integer).primary_key();
        m.column(QStringLiteral("mode_paiement"), &ReglementFacture::mode_paiement, SqlType::Varchar)
            .varchar(50)
            .not_null();
        m.column(QStringLiteral("montant_paye"), &ReglementFacture::montant_paye, SqlType::Float).not_null();
        m.foreign_key(QStringLiteral("facture_id"), QStringLiteral("Factures"), QStringLiteral("ID_Facture"));
        // Earlier versions kept no such row: an invoice without one is read
        // from its own till movement, else from its paid part less what later
        // payments raised on it.
        m.absente_des_anciennes_versions();
        return m;
    }();
    return m;
}

void ReglementFacture::enregistrer(Session& s, qint64 facture_id, const QString& mode_paiement, double montant_paye)
{
    // Once per sale: the statement stays prepared on the connection.
    QSqlQuery& q = s.preparee(QStringLiteral(
        "INSERT OR REPLACE INTO reglements_factures (facture_id, mode_paiement, montant_paye) VALUES (?, ?, ?)"));
    q.bindValue(0, facture_id);
    q.bindValue(1, mode_paiement);
    q.bindValue(2, montant_paye);
    Session::exec(q);
}

const Mapper<SuppressionDepense>& SuppressionDepense::mapper()
{
    static const Mapper<SuppressionDepense> m = [] {
        Mapper<SuppressionDepense> m(QStringLiteral("suppressions_depenses"));
        m.column(QStringLiteral("id"), &SuppressionDepense::id, SqlType::Integer).primary_key().autoincrement();
        m.column(QStringLiteral("depense_id"), &SuppressionDepense::depense_id, SqlType::Integer).not_null().unique();
        m.column(QStringLiteral("date_suppression"), &SuppressionDepense::date_suppression, SqlType::Varchar)
            .not_null();
        // Earlier versions kept no such row: a deletion without one is dated
        // by the till's correction, else by the day its reversal is posted,
        // as those versions dated it.
        m.absente_des_anciennes_versions();
        return m;
    }();
    return m;
}

void SuppressionDepense::enregistrer(Session& s, qint64 depense_id)
{
    s.exec(QStringLiteral("INSERT OR REPLACE INTO suppressions_depenses (depense_id, date_suppression) VALUES (?, ?)"),
           {depense_id, now_for_db()});
}

const Mapper<MarqueRattrapage>& MarqueRattrapage::mapper()
{
    static const Mapper<MarqueRattrapage> m = [] {
        Mapper<MarqueRattrapage> m(QStringLiteral("rattrapage_marques"));
        m.column(QStringLiteral("sorte"), &MarqueRattrapage::sorte, SqlType::Varchar).varchar(40).primary_key();
        m.column(QStringLiteral("dernier_id"), &MarqueRattrapage::dernier_id, SqlType::Integer).not_null();
        // A file without its marks is walked whole by the next start: an
        // older backup loses nothing.
        m.absente_des_anciennes_versions();
        return m;
    }();
    return m;
}

const Mapper<RepriseComptable>& RepriseComptable::mapper()
{
    static const Mapper<RepriseComptable> m = [] {
        Mapper<RepriseComptable> m(QStringLiteral("rattrapage_reprises"));
        m.column(QStringLiteral("id"), &RepriseComptable::id, SqlType::Integer).primary_key().autoincrement();
        m.column(QStringLiteral("sorte"), &RepriseComptable::sorte, SqlType::Varchar).varchar(40).not_null();
        m.column(QStringLiteral("evenement_id"), &RepriseComptable::evenement_id, SqlType::Integer).not_null();
        m.unique(QStringLiteral("uq_rattrapage_reprises_evenement"),
                 {QStringLiteral("sorte"), QStringLiteral("evenement_id")});
        // Without its marks the next start walks every event again, so an
        // older backup without the records of failed postings loses nothing.
        m.absente_des_anciennes_versions();
        return m;
    }();
    return m;
}

void RepriseComptable::enregistrer(Session& s, const QString& sorte, qint64 evenement_id)
{
    QSqlQuery& q = s.preparee(
        QStringLiteral("INSERT OR IGNORE INTO rattrapage_reprises (sorte, evenement_id) VALUES (?, ?)"));
    q.bindValue(0, sorte);
    q.bindValue(1, evenement_id);
    Session::exec(q);
}
