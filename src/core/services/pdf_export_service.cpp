/*
 * Each function builds a temporary exporter from the path and the data, runs generate() once and
 * passes its result back unchanged, so no state is carried from one export to the next.
 */
#include "core/services/pdf_export_service.h"

docs::Resultat PDFExportService::export_shopping_list(const std::vector<config::JsonValue>& items,
                                                      const QString& filepath)
{
    return ShoppingListExporter(filepath, items).generate();
}

docs::Resultat PDFExportService::export_invoice(const DonneesFactureSimple& invoice_data, const QString& filepath)
{
    return InvoiceExporter(filepath, invoice_data).generate();
}

docs::Resultat PDFExportService::export_report(const DonneesRapportStatistique& report_data, const QString& filepath)
{
    return ReportExporter(filepath, report_data).generate();
}
