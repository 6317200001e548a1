#pragma once
// A landscape tabular report: title and optional subtitle, date line,
// optional period line, a table of records (the columns are the keys of the
// first record, in its order) and the footer.
#include "core/printing/pdf/generator.h"

#include <optional>
#include <utility>
#include <vector>

struct DonneesRapport {
    using Enregistrement = std::vector<std::pair<QString, QString>>;   // key, text, in column order

    std::optional<QString> titre;            // absent: "RAPPORT"
    QString sous_titre;                      // empty: none
    struct Periode {
        std::optional<QString> debut;
        std::optional<QString> fin;
    };
    std::optional<Periode> periode;          // absent: no period line
    std::vector<Enregistrement> data;        // empty: no table
};

class RapportPDFGenerator : public BasePDFGenerator {
public:
    RapportPDFGenerator(QString filename, DonneesRapport data);
    // Never throws; the result says why nothing was written.
    docs::Resultat generate();

    DonneesRapport data;
};
