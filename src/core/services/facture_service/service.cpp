/*
 * Reads invoices with the names of their parties and gives each a payment status. requete_factures
 * supplies the shared SELECT, to which get_facture_by_id and lister add their own WHERE, and
 * vers_info converts each row. The public readers catch database errors, log them and answer with
 * nothing, so a caller cannot tell a failed read from an absent invoice or an empty list.
 */
#include "core/services/facture_service/service.h"

#include "core/db/base.h"
#include "core/db/models/facture.h"
#include "core/services/logger_service.h"
#include "core/signals/payloads.h"
#include "core/utils/devise_utils.h"

#include <spdlog/logger.h>

#include <cstdio>

namespace {

const QString kLogger = QStringLiteral("core.services.facture_service.service");

// The invoice columns, then the names of its parties when the ids match
// stored records.
QString requete_factures()
{
    // Ends without a WHERE so that callers can append one. vers_info reads the two aliases by
    // name, so they must change together. The LEFT joins keep an invoice that has only a customer,
    // only a supplier or neither.
    return QStringLiteral(
               "SELECT %1, c.\"Nom\" AS lien_client_nom, fo.\"Nom_Fournisseur\" AS lien_fournisseur_nom "
               "FROM \"Factures\" f "
               "LEFT JOIN \"Clients\" c ON c.\"ID_Client\" = f.\"ID_Client\" "
               "LEFT JOIN \"Fournisseurs\" fo ON fo.\"ID_Fournisseur\" = f.\"ID_Fournisseur\"")
        .arg(Facture::mapper().select_list(QStringLiteral("f")));
}

std::optional<QString> texte_ou_rien(const QVariant& v)
{
    // Keeps "no matching party" (NULL) distinct from a party whose stored name is empty.
    if (v.isNull())
        return std::nullopt;
    return v.toString();
}

FactureInfo vers_info(const QSqlQuery& q)
{
    const Facture f = Facture::mapper().from_query(q);
    FactureInfo info;
    info.id = f.ID_Facture;
    info.numero = DonneesPaiementClient::numero_facture(f.ID_Facture);
    info.type = f.Type_Facture;
    info.date = f.Date_Facture.isNull() ? QString(QLatin1String("")) : f.Date_Facture;
    info.total = f.Total_Montant;
    info.paye = f.Montant_Paye;
    // The remainder may be negative when more was paid than the total; it is passed on as it is,
    // and get_statut reads it as paid.
    info.reste = static_cast<double>(arrondir_montant(f.Total_Montant - f.Montant_Paye));
    info.client_id = f.ID_Client;
    info.fournisseur_id = f.ID_Fournisseur;
    info.client_nom = texte_ou_rien(q.value(QStringLiteral("lien_client_nom")));
    info.fournisseur_nom = texte_ou_rien(q.value(QStringLiteral("lien_fournisseur_nom")));
    if (!f.numero_facture_fournisseur.isNull())
        info.numero_facture_fournisseur = f.numero_facture_fournisseur;
    // The total is rounded like the remainder because get_statut compares the two for equality; an
    // unrounded total of 1000.4 would never equal a remainder of 1000.
    info.statut = FactureService::get_statut(info.reste, static_cast<double>(arrondir_montant(f.Total_Montant)));
    return info;
}

} // namespace

FactureService::FactureService()
    : logger(get_logger(kLogger))
{
    std::puts("🔧 FactureService initialisé");
}

FactureService& FactureService::get_instance()
{
    static FactureService instance;
    return instance;
}

QString FactureService::get_statut(double reste, double total)
{
    // Tested first so that an invoice with a total of 0 counts as paid, although its remainder
    // also equals its total. For a total of 10000, a remainder of 10000 gives IMPAYEE and 4000
    // gives PARTIELLE.
    if (reste <= 0)
        return QStringLiteral("PAYEE");
    if (reste == total)
        return QStringLiteral("IMPAYEE");
    return QStringLiteral("PARTIELLE");
}

std::optional<FactureInfo> FactureService::get_facture_by_id(qint64 facture_id) const
{
    try {
        return session_scope(
            [&](Session& s) -> std::optional<FactureInfo> {
                // The return type is spelled out because the two returns have different types,
                // nullopt and FactureInfo.
                QSqlQuery q = s.exec(requete_factures() + QStringLiteral(" WHERE f.\"ID_Facture\" = ?"),
                                     {facture_id});
                if (!q.next())
                    return std::nullopt;
                return vers_info(q);
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        logger->error("Erreur récupération facture {}: {}", facture_id, e.what());
        return std::nullopt;
    }
}

// The condition is inserted as SQL text, so it must be fixed text with its values in binds.
// Exceptions go to the two public lists, which handle them.
std::vector<FactureInfo> FactureService::lister(const QString& condition, const QVariantList& binds,
                                                int limit) const
{
    QVariantList valeurs = binds;
    // The limit is bound last because its placeholder closes the query: client 7 with a limit of
    // 50 binds 7, then 50.
    valeurs << limit;
    return session_scope(
        [&](Session& s) {
            // Newest first by the stored date text; the id settles invoices
            // stamped in the same second.
            QSqlQuery q = s.exec(requete_factures() + QStringLiteral(" WHERE ") + condition
                                     + QStringLiteral(" ORDER BY f.\"Date_Facture\" DESC, f.\"ID_Facture\" DESC LIMIT ?"),
                                 valeurs);
            std::vector<FactureInfo> out;
            while (q.next())
                out.push_back(vers_info(q));
            return out;
        },
        Verrou::Lecture);
}

std::vector<FactureInfo> FactureService::get_factures_by_client(qint64 client_id, int limit) const
{
    try {
        // Paid invoices are included here. The type test keeps out any purchase that carries the
        // same customer id.
        return lister(QStringLiteral("f.\"ID_Client\" = ? AND f.\"Type_Facture\" = 'VENTE'"), {client_id}, limit);
    } catch (const std::exception& e) {
        logger->error("Erreur récupération factures client {}: {}", client_id, e.what());
        return {};
    }
}

std::vector<FactureInfo> FactureService::get_factures_by_fournisseur(qint64 fournisseur_id, int limit) const
{
    try {
        // The limit counts only this supplier's purchases, as the condition is applied before the
        // rows are cut off.
        return lister(QStringLiteral("f.\"ID_Fournisseur\" = ? AND f.\"Type_Facture\" = 'ACHAT'"), {fournisseur_id},
                      limit);
    } catch (const std::exception& e) {
        logger->error("Erreur récupération factures fournisseur {}: {}", fournisseur_id, e.what());
        return {};
    }
}
