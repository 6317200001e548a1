#pragma once
// The exports of the accounting screens over one engine. The workbook and PDF
// writers arrive with their own module; until then each export answers false
// with a log line.
#include "comptabilite_pelvor/noyau/moteur.h"

#include <QDate>
#include <QString>

namespace comptabilite {

class ExportManager {
public:
    explicit ExportManager(const comptabilite_pelvor::noyau::MoteurComptable& moteur) : moteur(moteur) {}

    const comptabilite_pelvor::noyau::MoteurComptable& moteur;

    bool exporter_balance_excel(const QString& fichier);
    bool exporter_bilan_pdf(const QString& fichier, const QDate& date_bilan);
};

} // namespace comptabilite
