/*
 * Each public reader passes a fixed SQL condition and its bound values to lister, which adds the
 * date bounds, joins the party's name when asked, runs the query and turns each row into a
 * FactureImpayee through vers_impayee. The debt test runs twice: SQL compares the stored amounts,
 * then lister drops rows whose rounded remainder is not above zero. lister lets exceptions
 * through, and its callers catch and log them. Only lire_impayees_client hands the reason back;
 * the other readers answer an empty list.
 */
#include "core/services/facture_service/impayee_service.h"

#include "core/platform/console.h"

#include "core/db/base.h"
#include "core/db/erreurs_db.h"
#include "core/db/models/facture.h"
#include "core/services/logger_service.h"
#include "core/signals/payloads.h"
#include "core/utils/devise_utils.h"

#include <spdlog/logger.h>

#include <cstdio>

namespace {

using platform::console;

const QString kLogger = QStringLiteral("core.services.facture_service.impayee_service");

// Unpaid: what was paid, a missing amount counting as 0, is below the total.
const QString kImpayee = QStringLiteral("COALESCE(f.\"Montant_Paye\", 0) < COALESCE(f.\"Total_Montant\", 0)");

// Fills everything except the party names, because the column lien_nom exists only in some of the
// queries; lister adds the name afterwards.
FactureImpayee vers_impayee(const QSqlQuery& q)
{
    const Facture f = Facture::mapper().from_query(q);
    FactureImpayee r;
    r.id = f.ID_Facture;
    r.numero = DonneesPaiementClient::numero_facture(f.ID_Facture);
    r.date = f.Date_Facture.isNull() ? QStringLiteral("") : f.Date_Facture;
    r.total = f.Total_Montant;
    r.paye = f.Montant_Paye;
    // The difference is rounded once here, and both the status below and the debt test in lister
    // rely on this rounded value.
    r.reste = static_cast<double>(arrondir_montant(f.Total_Montant - f.Montant_Paye));
    r.client_id = f.ID_Client;
    r.fournisseur_id = f.ID_Fournisseur;
    // Both sides are whole amounts rounded by the same function, so exact equality of doubles is
    // reliable. With a total of 5000, nothing paid leaves 5000 and gives IMPAYEE; 2000 paid leaves
    // 3000 and gives PARTIELLE.
    r.statut = r.reste == static_cast<double>(arrondir_montant(f.Total_Montant)) ? QStringLiteral("IMPAYEE")
                                                                                 : QStringLiteral("PARTIELLE");
    return r;
}

} // namespace

FactureImpayeeService::FactureImpayeeService()
    : logger(get_logger(kLogger))
{
    console(QStringLiteral("🔧 FactureImpayeeService initialisé"));
}

FactureImpayeeService& FactureImpayeeService::get_instance()
{
    // Built on the first call and shared afterwards; the language guarantees a single
    // initialisation even when several threads arrive together.
    static FactureImpayeeService instance;
    return instance;
}

// The condition goes into the SQL text as it is, so it must be fixed text with its values in
// binds. Both are taken by value because the bounds extend them. Placeholders are matched by
// position: client 7 for March 2024 binds 7, then 2024-03-01, then 2024-03-31. The bounds are
// added with AND, so a condition containing OR would need its own parentheses. Errors are left to
// the caller.
std::vector<FactureImpayee> FactureImpayeeService::lister(QString condition, QVariantList binds,
                                                          std::optional<QDate> date_debut,
                                                          std::optional<QDate> date_fin, Nom nom, bool trace) const
{
    // The invoice day is the date at the start of the stored text, so both
    // bounds take whole days.
    if (date_debut) {
        // Year-month-day text sorts in date order, so comparing strings is enough. An invoice with
        // no stored date compares as NULL and drops out as soon as either bound is given.
        condition += QStringLiteral(" AND substr(f.\"Date_Facture\", 1, 10) >= ?");
        binds << date_debut->toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (date_fin) {
        condition += QStringLiteral(" AND substr(f.\"Date_Facture\", 1, 10) <= ?");
        binds << date_fin->toString(QStringLiteral("yyyy-MM-dd"));
    }

    // The columns keep the f prefix because the joined tables can have columns of the same name.
    // The joins are LEFT so that an invoice whose party is not found still counts as unpaid, just
    // without a name.
    QString colonnes = Facture::mapper().select_list(QStringLiteral("f"));
    QString jointure;
    if (nom == Nom::Client) {
        colonnes += QStringLiteral(", c.\"Nom\" AS lien_nom");
        jointure = QStringLiteral(" LEFT JOIN \"Clients\" c ON c.\"ID_Client\" = f.\"ID_Client\"");
    } else if (nom == Nom::Fournisseur) {
        colonnes += QStringLiteral(", fo.\"Nom_Fournisseur\" AS lien_nom");
        jointure = QStringLiteral(" LEFT JOIN \"Fournisseurs\" fo ON fo.\"ID_Fournisseur\" = f.\"ID_Fournisseur\"");
    }
    // The three texts are substituted in one arg call, so a percent sign inside one of them is not
    // taken for another placeholder.
    const QString sql = QStringLiteral("SELECT %1 FROM \"Factures\" f%2 WHERE %3 "
                                       "ORDER BY f.\"Date_Facture\" DESC, f.\"ID_Facture\" DESC")
                            .arg(colonnes, jointure, condition);

    return session_scope(
        [&](Session& s) {
            QSqlQuery q = s.exec(sql, binds);
            std::vector<FactureImpayee> out;
            while (q.next()) {
                FactureImpayee r = vers_impayee(q);
                // SQL has let through any exact difference. A total of 1000.4 with 1000 paid
                // passes there, but its remainder rounds to 0 and the row is skipped here.
                if (r.reste <= 0)
                    continue; // a fraction of a franc is not a debt
                // The column is asked for only when a join has put it in the query; otherwise Qt
                // would warn about an unknown name on each row.
                const QVariant lien = nom == Nom::Aucun ? QVariant() : q.value(QStringLiteral("lien_nom"));
                if (!lien.isNull()) {
                    if (nom == Nom::Client)
                        r.client_nom = lien.toString();
                    else
                        r.fournisseur_nom = lien.toString();
                }
                out.push_back(std::move(r));
            }
            if (trace)
                console(QStringLiteral("   ✅ %1 factures impayées trouvées").arg(out.size()));
            return out;
        },
        Verrou::Lecture);
}

std::vector<FactureImpayee> FactureImpayeeService::get_impayees_client(qint64 client_id,
                                                                       std::optional<QDate> date_debut,
                                                                       std::optional<QDate> date_fin) const
{
    console(QStringLiteral("\n🔍 FactureImpayeeService.get_impayees_client() pour client %1").arg(client_id));
    try {
        // The client id is the first bound value, matching the first placeholder of the condition.
        // The last argument makes lister print the number of invoices it kept.
        return lister(QStringLiteral("f.\"ID_Client\" = ? AND f.\"Type_Facture\" = 'VENTE' AND ") + kImpayee,
                      {client_id}, date_debut, date_fin, Nom::Aucun, true);
    } catch (const std::exception& e) {
        logger->error("Erreur récupération impayées client {}: {}", client_id, e.what());
        std::fprintf(stderr, "get_impayees_client(%lld): %s\n", static_cast<long long>(client_id), e.what());
        return {};
    }
}

LectureImpayees FactureImpayeeService::lire_impayees_client(qint64 client_id, std::optional<QDate> date_debut,
                                                           std::optional<QDate> date_fin) const
{
    try {
        // Uses the same condition as get_impayees_client and has to stay in step with it, or the
        // two would disagree on what a customer owes.
        return {lister(QStringLiteral("f.\"ID_Client\" = ? AND f.\"Type_Facture\" = 'VENTE' AND ") + kImpayee,
                       {client_id}, date_debut, date_fin, Nom::Aucun, false),
                std::nullopt};
    } catch (const std::exception& e) {
        logger->error("Erreur récupération impayées client {}: {}", client_id, e.what());
        // With erreur set, the empty list means "unknown"; a caller has to test erreur before
        // reading the list as "nothing owed".
        return {{}, phrase_pour_exception(e)};
    }
}

std::vector<FactureImpayee> FactureImpayeeService::get_impayees_fournisseur(qint64 fournisseur_id,
                                                                            std::optional<QDate> date_debut,
                                                                            std::optional<QDate> date_fin) const
{
    try {
        // The type is tested along with the supplier id, so only purchases can enter the list.
        return lister(QStringLiteral("f.\"ID_Fournisseur\" = ? AND f.\"Type_Facture\" = 'ACHAT' AND ") + kImpayee,
                      {fournisseur_id}, date_debut, date_fin, Nom::Aucun, false);
    } catch (const std::exception& e) {
        logger->error("Erreur récupération impayées fournisseur {}: {}", fournisseur_id, e.what());
        return {};
    }
}

std::vector<FactureImpayee> FactureImpayeeService::get_toutes_impayees_clients(std::optional<QDate> date_debut,
                                                                               std::optional<QDate> date_fin) const
{
    try {
        // No value is bound for the condition itself, so the date bounds, when given, supply the
        // only placeholders.
        return lister(QStringLiteral("f.\"Type_Facture\" = 'VENTE' AND ") + kImpayee, {}, date_debut, date_fin,
                      Nom::Client, false);
    } catch (const std::exception& e) {
        logger->error("Erreur récupération toutes impayées clients: {}", e.what());
        return {};
    }
}

std::vector<FactureImpayee> FactureImpayeeService::get_toutes_impayees_fournisseurs(std::optional<QDate> date_debut,
                                                                                    std::optional<QDate> date_fin) const
{
    try {
        // Asks for the supplier join, so lister fills fournisseur_nom and leaves client_nom unset.
        return lister(QStringLiteral("f.\"Type_Facture\" = 'ACHAT' AND ") + kImpayee, {}, date_debut, date_fin,
                      Nom::Fournisseur, false);
    } catch (const std::exception& e) {
        logger->error("Erreur récupération toutes impayées fournisseurs: {}", e.what());
        return {};
    }
}
