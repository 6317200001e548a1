/*
 * Picks the dates for the workbook and balance-sheet exports, then leaves the writing to the
 * package's exporters and returns their success flag.
 */
#include "core/services/comptabilite/export.h"

#include "core/services/comptabilite/travaux_export.h"

namespace comptabilite {

bool ExportManager::exporter_balance_excel(const QString& fichier)
{
    if (!moteur.exercice)
        return comptabilite_pelvor::exports::echec(QStringLiteral("Excel"),
                                                   comptabilite_pelvor::exports::MESSAGE_SANS_EXERCICE)
            .ok;
    // The test above must stay first, because `exercice` is dereferenced here.
    const auto& exercice = *moteur.exercice;
    return excel.exporter(fichier, exercice.date_debut, exercice.date_fin);
}

bool ExportManager::exporter_bilan_pdf(const QString& fichier, const QDate& date_bilan)
{
    return pdf.exporter_bilan(fichier, date_ou_rien(date_bilan));
}

} // namespace comptabilite
