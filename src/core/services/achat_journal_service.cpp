/*
 * Reads the purchase side of the invoice table and turns it into journal rows, range statistics
 * and a supplier list. The status expression, the join and the filter are shared SQL fragments, so
 * the list and the statistics select and classify purchases by the same rules. These fragments
 * name the tables by the aliases f and s, which a query using them has to keep. The listing reads
 * the invoices first and then their lines inside one read scope, and the day and month views only
 * choose its bounds.
 */
#include "core/services/achat_journal_service.h"

#include "core/config/paiement_config.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/services/logger_service.h"

#include <QDate>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

#include <spdlog/logger.h>

namespace {

// The order of the cases matters: what is left to pay is tested first. A total of 1000 with 1000
// paid is 'paid', with 400 paid 'partial', with nothing paid 'pending'. A purchase of total 0
// leaves nothing to pay and so is 'paid', as is one paid beyond its total.
const QString kStatut = QStringLiteral(
    "CASE WHEN COALESCE(f.\"Total_Montant\", 0) - COALESCE(f.\"Montant_Paye\", 0) <= 0 THEN 'paid'"
    " WHEN COALESCE(f.\"Montant_Paye\", 0) > 0 THEN 'partial' ELSE 'pending' END");

bool donne(const std::optional<QString>& v)
{
    // An empty text counts as no filter, just like an absent value.
    return v && !v->isEmpty();
}

// The WHERE clause of a range and a supplier; a day ends before the next one.
QString filtre(const std::optional<QString>& debut, const std::optional<QString>& fin,
               std::optional<qint64> fournisseur_id, QVariantList& binds)
{
    // Each condition adds its "?" and its bind together, so the binds keep the order of the
    // placeholders. A caller that appends further conditions has to append their binds after this
    // call.
    QString w = QStringLiteral(" WHERE f.\"Type_Facture\" = 'ACHAT'");
    if (donne(debut)) {
        w += QStringLiteral(" AND f.\"Date_Facture\" >= ?");
        binds << *debut;
    }
    if (donne(fin)) {
        // The bound excludes the following day, so a stamp with a time on the last day is kept:
        // for 2024-03-31 the test is < 2024-04-01, and 2024-03-31 18:00 passes. SQLite's date()
        // gives NULL for a text it cannot read, and the comparison then matches no row.
        w += QStringLiteral(" AND f.\"Date_Facture\" < date(?, '+1 day')");
        binds << *fin;
    }
    // An id of 0 means every supplier, the same as no id.
    if (fournisseur_id && *fournisseur_id != 0) {
        w += QStringLiteral(" AND f.\"ID_Fournisseur\" = ?");
        binds << *fournisseur_id;
    }
    return w;
}

// The left join keeps purchases that name no supplier or one whose record is gone; the columns of
// s are then null.
const QString kDepuis = QStringLiteral(
    " FROM \"Factures\" f LEFT JOIN \"Fournisseurs\" s ON s.\"ID_Fournisseur\" = f.\"ID_Fournisseur\"");

} // namespace

AchatJournalService::AchatJournalService()
    : logger(get_logger(QStringLiteral("core.services.achat_journal_service")))
{
    platform::console(QStringLiteral("📋 AchatJournalService initialisé"));
}

std::vector<LigneJournalAchat> AchatJournalService::get_achats_formatted(const std::optional<QString>& date_debut,
                                                                         const std::optional<QString>& date_fin,
                                                                         std::optional<qint64> fournisseur_id,
                                                                         const std::optional<QString>& statut,
                                                                         int limit)
{
    static const QStringList statuts{QStringLiteral("paid"), QStringLiteral("partial"), QStringLiteral("pending")};
    // An unknown status is answered before a session is opened.
    if (donne(statut) && !statuts.contains(*statut))
        return {};
    try {
        return get_manager().session_scope(
            [&](Session& s) {
                QVariantList binds;
                // The loop below reads these columns by position, so a change here must be carried
                // over there. The supplier id is taken twice: from the invoice (3) and from the
                // supplier record (4).
                QString sql = QStringLiteral(
                                  "SELECT f.\"ID_Facture\", f.numero_facture_fournisseur, substr(f.\"Date_Facture\", 1, 10),"
                                  " f.\"ID_Fournisseur\", s.\"ID_Fournisseur\", s.\"Nom_Fournisseur\", s.\"Telephone\","
                                  " COALESCE(f.\"Total_Montant\", 0), COALESCE(f.\"Montant_Paye\", 0), ") +
                              kStatut + kDepuis + filtre(date_debut, date_fin, fournisseur_id, binds);
                // The select gives the status no alias, so the whole expression is written again
                // for the filter. Its bind follows those of filtre and precedes the limit.
                if (donne(statut)) {
                    sql += QStringLiteral(" AND ") + kStatut + QStringLiteral(" = ?");
                    binds << *statut;
                }
                // The id settles the order of purchases with the same stamp, so the cut at the
                // limit is repeatable. SQLite takes a negative limit as no limit.
                sql += QStringLiteral(" ORDER BY f.\"Date_Facture\" DESC, f.\"ID_Facture\" DESC LIMIT ?");
                binds << limit;

                std::vector<LigneJournalAchat> out;
                QSqlQuery q = s.exec(sql, binds);
                const QString especes = ModesPaiement::get_label(QStringLiteral("ESPECES"));
                while (q.next()) {
                    LigneJournalAchat r;
                    r.id = q.value(0).toLongLong();
                    // Padded to six digits and never cut: 42 gives ACH-000042, 1234567 gives
                    // ACH-1234567.
                    r.invoice = QStringLiteral("ACH-%1").arg(r.id, 6, 10, QLatin1Char('0'));
                    r.numero_facture_fournisseur = q.value(1).toString();
                    r.date = q.value(2).toString();
                    // Taken from the invoice, so it stays set even when the supplier record no
                    // longer exists.
                    if (!q.value(3).isNull())
                        r.fournisseur_id = q.value(3).toLongLong();
                    // The joined key, not the name, tells whether a supplier record exists.
                    if (q.value(4).isNull()) {
                        r.fournisseur = QStringLiteral("Ordinaire");
                        r.fournisseur_contact = QStringLiteral("");
                    } else {
                        r.fournisseur = q.value(5).toString();
                        // A supplier without a telephone leaves the contact unset, which differs
                        // from the empty text given when there is no record.
                        if (!q.value(6).isNull())
                            r.fournisseur_contact = q.value(6).toString();
                    }
                    r.total = q.value(7).toDouble();
                    r.paid = q.value(8).toDouble();
                    // Negative when more was paid than the total.
                    r.remaining = r.total - r.paid;
                    r.status = q.value(9).toString();
                    r.mode_paiement = especes;
                    out.push_back(std::move(r));
                }

                // Prepared once and run again for each purchase with a new id. The left join keeps
                // a line whose product was deleted, under the name "Inconnu".
                QSqlQuery lignes = s.prepare(QStringLiteral(
                    "SELECT l.id_produit, p.nom, l.quantite, l.\"Type_unite\", l.prix_unitaire, l.total"
                    " FROM \"Lignes_Facture\" l LEFT JOIN produit p ON p.id = l.id_produit"
                    " WHERE l.id_facture = ? ORDER BY l.id"));
                for (auto& r : out) {
                    lignes.bindValue(0, r.id);
                    Session::exec(lignes);
                    while (lignes.next())
                        r.items.push_back({lignes.value(0).toLongLong(),
                                           lignes.value(1).isNull() ? QStringLiteral("Inconnu")
                                                                    : lignes.value(1).toString(),
                                           lignes.value(2).toDouble(), lignes.value(3).toString(),
                                           lignes.value(4).toDouble(), lignes.value(5).toDouble()});
                    // Counts lines, not distinct products: the same product on two lines counts
                    // twice.
                    r.nb_produits = static_cast<int>(r.items.size());
                }
                return out;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        logger->error("Erreur get_achats_formatted: {}", e.what());
        return {};
    }
}

std::vector<LigneJournalAchat> AchatJournalService::get_achats_aujourdhui()
{
    // The same day serves as both bounds, which filtre turns into one full day.
    const QString jour = QDate::currentDate().toString(Qt::ISODate);
    return get_achats_formatted(jour, jour);
}

std::vector<LigneJournalAchat> AchatJournalService::get_achats_mois()
{
    const QDate aujourdhui = QDate::currentDate();
    // The month up to today, not the whole month: on 17 March the range runs from 1 March to 17
    // March.
    const QDate debut(aujourdhui.year(), aujourdhui.month(), 1);
    return get_achats_formatted(debut.toString(Qt::ISODate), aujourdhui.toString(Qt::ISODate));
}

StatistiquesJournalAchat AchatJournalService::get_stats(const std::optional<QString>& date_debut,
                                                        const std::optional<QString>& date_fin)
{
    StatistiquesJournalAchat st;
    try {
        get_manager().session_scope(
            [&](Session& s) {
                QVariantList binds;
                const QString sql =
                    QStringLiteral("SELECT COUNT(*), SUM(t), SUM(p), SUM(CASE WHEN st = 'paid' THEN 1 ELSE 0 END),"
                                   " SUM(CASE WHEN st = 'partial' THEN 1 ELSE 0 END),"
                                   " SUM(CASE WHEN st = 'pending' THEN 1 ELSE 0 END), COUNT(DISTINCT nom) FROM ("
                                   "SELECT COALESCE(f.\"Total_Montant\", 0) AS t, COALESCE(f.\"Montant_Paye\", 0) AS p,"
                                   " COALESCE(s.\"Nom_Fournisseur\", 'Ordinaire') AS nom, ") +
                    kStatut + QStringLiteral(" AS st") + kDepuis +
                    filtre(date_debut, date_fin, std::nullopt, binds) + QStringLiteral(")");
                QSqlQuery q = s.exec(sql, binds);
                if (!q.next())
                    return;
                st.total_achats = q.value(0).toLongLong();
                st.montant_total = q.value(1).toDouble();
                st.montant_paye = q.value(2).toDouble();
                st.reste_total = st.montant_total - st.montant_paye;
                st.achats_payes = q.value(3).toLongLong();
                st.achats_partiels = q.value(4).toLongLong();
                st.achats_impayes = q.value(5).toLongLong();
                st.nb_fournisseurs = q.value(6).toLongLong();
                // 750 paid out of 1000 gives 75. The test avoids a division by zero when the range
                // holds no amount.
                st.taux_paiement = st.montant_total > 0 ? st.montant_paye / st.montant_total * 100.0 : 0.0;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        logger->error("Erreur get_stats: {}", e.what());
        return {};
    }
    return st;
}

std::vector<FournisseurJournal> AchatJournalService::get_fournisseurs_liste()
{
    try {
        return get_manager().session_scope(
            [](Session& s) {
                std::vector<FournisseurJournal> out;
                // The id settles the order of suppliers who share a name.
                QSqlQuery q = s.exec(QStringLiteral("SELECT \"ID_Fournisseur\", \"Nom_Fournisseur\", \"Telephone\""
                                                    " FROM \"Fournisseurs\" ORDER BY \"Nom_Fournisseur\", \"ID_Fournisseur\""));
                while (q.next()) {
                    FournisseurJournal f{q.value(0).toLongLong(), q.value(1).toString(), std::nullopt};
                    if (!q.value(2).isNull())
                        f.telephone = q.value(2).toString();
                    out.push_back(std::move(f));
                }
                return out;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        logger->error("Erreur get_fournisseurs_liste: {}", e.what());
        return {};
    }
}
