/*
 * Sums in SQL what is still owed on sale and on purchase invoices. One helper runs the same query
 * for each kind inside a single session opened with Verrou::Lecture, and the singleton service
 * adds the two results or, on an exception, logs it and answers zeros.
 */
#include "core/services/facture_service/statistique_service.h"

#include "core/db/session.h"
#include "core/services/logger_service.h"
#include "core/utils/devise_utils.h"

#include <spdlog/logger.h>

#include <cstdio>

namespace {

const QString kLogger = QStringLiteral("core.services.facture_service.statistique_service");

// What remains on each unpaid invoice of one kind, a missing amount read as 0.
StatistiquesImpayees::Partie partie(Session& s, const QString& type)
{
    // Overpaid invoices are filtered out, so their surplus never lowers the debt of the others:
    // 1000 with 400 paid, 500 with none recorded and 300 with 350 paid give 1100 on 2 invoices.
    // The outer COALESCE covers an empty selection, where SUM gives NULL.
    QSqlQuery q = s.exec(QStringLiteral("SELECT COALESCE(SUM(COALESCE(\"Total_Montant\", 0) - COALESCE(\"Montant_Paye\", 0)), 0), "
                                        "COUNT(*) FROM \"Factures\" WHERE \"Type_Facture\" = ? "
                                        "AND COALESCE(\"Montant_Paye\", 0) < COALESCE(\"Total_Montant\", 0)"),
                         {type});
    StatistiquesImpayees::Partie p;
    if (q.next()) {
        p.total = static_cast<double>(arrondir_montant(q.value(0).toDouble()));
        p.nb_factures = q.value(1).toLongLong();
    }
    return p;
}

} // namespace

StatistiqueFactureService::StatistiqueFactureService()
    : logger(get_logger(kLogger))
{
    std::puts("🔧 StatistiqueFactureService initialisé");
}

StatistiqueFactureService& StatistiqueFactureService::get_instance()
{
    static StatistiqueFactureService instance;
    return instance;
}

StatistiquesImpayees StatistiqueFactureService::get_statistiques_impayees() const
{
    try {
        return session_scope(
            [](Session& s) {
                StatistiquesImpayees r;
                r.clients = partie(s, QStringLiteral("VENTE"));
                r.fournisseurs = partie(s, QStringLiteral("ACHAT"));
                // Added from the rounded parts, so the three figures agree.
                r.total_general = r.clients.total + r.fournisseurs.total;
                return r;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        logger->error("Erreur statistiques impayées: {}", e.what());
        return {};
    }
}
