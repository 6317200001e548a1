#pragma once
// "Service d'export PDF - Point d'entrée simplifié": the one way to the
// purchase order, the simple invoice and the statistics report. Each call
// makes a fresh exporter for that one document and gives its result:
// written, or the French reason nothing was (the old file then stays).
#include "core/services/pdf_export/pdf_export.h"

class PDFExportService {
public:
    PDFExportService() = delete;

    static docs::Resultat export_shopping_list(const std::vector<config::JsonValue>& items, const QString& filepath);
    static docs::Resultat export_invoice(const DonneesFactureSimple& invoice_data, const QString& filepath);
    static docs::Resultat export_report(const DonneesRapportStatistique& report_data, const QString& filepath);
};
