#pragma once
// A payment receipt on A4: title, date line, the receipt's table (number,
// date, customer, amount, mode), a signature line and the footer.
#include "core/printing/pdf/generator.h"

#include <optional>

// Absent values read "001", empty, "Client divers", 0 and "ESPECES".
struct DonneesRecu {
    std::optional<QString> numero;
    std::optional<QString> date;
    std::optional<QString> client;
    double montant = 0.0;
    std::optional<QString> mode;
};

class RecuPDFGenerator : public BasePDFGenerator {
public:
    RecuPDFGenerator(QString filename, DonneesRecu data);
    // Never throws; the result says why nothing was written.
    docs::Resultat generate();

    DonneesRecu data;
};
