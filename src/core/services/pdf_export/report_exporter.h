#pragma once
// "Export de rapports en PDF": a landscape A4 statistics report, its title
// and optional subtitle, the generation line, the period and one table of
// records (the columns are the keys of the first record, in its order).
#include "core/services/pdf_export/base.h"

#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

struct DonneesRapportStatistique {
    // One record: column name and value, in column order. Values show in
    // their plain text form.
    using Enregistrement = std::vector<std::pair<QString, QVariant>>;
    struct Periode {
        QVariant debut;
        QVariant fin;
    };

    std::optional<QString> title;     // absent: "Rapport"
    QString subtitle;                 // empty: none
    Periode periode;                  // absent values read as empty texts
    std::vector<Enregistrement> data; // empty: no table
};

class ReportExporter : public PDFExportBase {
public:
    ReportExporter(QString filename, DonneesRapportStatistique report_data);

    // A4 turned to landscape (841.89 x 595.28 points).
    static QSizeF landscape() { return a4_paysage(); }

    // Builds the report and writes it. Never throws.
    docs::Resultat generate();

    DonneesRapportStatistique report_data;
};
