/*
 * Lays out one report from top to bottom: each step appends to the story, and save() comes last
 * and gives the result. The table takes its shape from the first record alone, and later records
 * are fitted to it by key.
 */
#include "core/services/pdf_export/report_exporter.h"

using namespace docs;

ReportExporter::ReportExporter(QString f, DonneesRapportStatistique d)
    : PDFExportBase(std::move(f), landscape()), report_data(std::move(d))
{
}

Resultat ReportExporter::generate()
{
    add_title(report_data.title.value_or(QStringLiteral("Rapport")), report_data.subtitle);
    add_header();
    story.emplace_back(Paragraphe(QStringLiteral("Période: ") + report_data.periode.debut.toString()
                                      + QStringLiteral(" au ") + report_data.periode.fin.toString(),
                                  style_normal()));
    add_spacer(20);
    // front() below needs at least one record.
    if (!report_data.data.empty()) {
        std::vector<std::vector<Cellule>> rangees;
        std::vector<Cellule> entete;
        QStringList colonnes;
        for (const auto& [cle, valeur] : report_data.data.front()) {
            colonnes << cle;
            entete.emplace_back(cle);
        }
        rangees.push_back(std::move(entete));
        for (const auto& enregistrement : report_data.data) {
            std::vector<Cellule> rangee;
            // Cells are matched by key, not position: with columns A, B, a record {B: 2, C: 3}
            // gives an empty cell then 2, and C is dropped. The first match wins.
            for (const QString& colonne : colonnes) {
                QString texte;
                for (const auto& [cle, valeur] : enregistrement)
                    if (cle == colonne) {
                        texte = valeur.toString();
                        break;
                    }
                rangee.emplace_back(texte);
            }
            rangees.push_back(std::move(rangee));
        }
        add_table(rangees);
    }
    add_footer();
    return save();
}
