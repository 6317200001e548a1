#pragma once
// The exports of the accounting screens over one engine: the workbook, the
// balance-sheet PDF and the Banana archive, each written from a copy of the
// books before it returns. The workbook covers the engine's fiscal year: an
// engine without one answers false and prints why.
#include "comptabilite_pelvor/export/banana.h"
#include "comptabilite_pelvor/export/excel.h"
#include "comptabilite_pelvor/export/pdf.h"
#include "comptabilite_pelvor/noyau/moteur.h"

#include <QDate>
#include <QString>

namespace comptabilite {

class ExportManager {
public:
    explicit ExportManager(const comptabilite_pelvor::noyau::MoteurComptable& moteur)
        : moteur(moteur), excel(moteur), pdf(moteur), banana(moteur)
    {
    }

    const comptabilite_pelvor::noyau::MoteurComptable& moteur;
    comptabilite_pelvor::exports::ExportExcel excel;
    comptabilite_pelvor::exports::ExportPDF pdf;
    comptabilite_pelvor::exports::ExportBanana banana;

    bool exporter_balance_excel(const QString& fichier);
    // A null date: today's balance sheet.
    bool exporter_bilan_pdf(const QString& fichier, const QDate& date_bilan);
};

} // namespace comptabilite
