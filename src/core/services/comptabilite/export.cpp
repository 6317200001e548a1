#include "core/services/comptabilite/export.h"

#include "core/services/comptabilite_service.h"

namespace comptabilite {

bool ExportManager::exporter_balance_excel(const QString& fichier)
{
    return export_indisponible(QStringLiteral("Excel"), fichier);
}

bool ExportManager::exporter_bilan_pdf(const QString& fichier, const QDate&)
{
    return export_indisponible(QStringLiteral("PDF du bilan"), fichier);
}

} // namespace comptabilite
