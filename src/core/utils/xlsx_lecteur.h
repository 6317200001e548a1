#pragma once
// Reads the cells of an XLSX workbook's first sheet, over libzip and
// QXmlStreamReader: each cell's text and whether the sheet stores it as a
// number. Formulas give their cached value; styles, dates and other sheets
// are ignored.
#include <QMap>
#include <QString>

#include <optional>
#include <vector>

namespace xlsx {

// A number cell holds its value in C form, as the sheet stores it ("250.5",
// "1.5E3"); any other (a text, a formula's text, "VRAI"/"FAUX", an error
// such as "#DIV/0!") holds the text shown.
struct Cellule {
    QString texte;
    bool nombre = false;
};

struct Ligne {
    int numero = 0;               // the sheet's row number, from 1
    QMap<int, Cellule> cellules;  // column (0 = A) -> cell
    Cellule cellule(int colonne) const { return cellules.value(colonne); }
};

struct Feuille {
    std::vector<Ligne> lignes;   // rows holding at least one cell, in order
};

// The first sheet, or none when the file is no readable workbook (not a
// ZIP, no sheet, damaged XML, an entry too large to be a shop's list).
std::optional<Feuille> lire_premiere_feuille(const QString& chemin, QString* erreur = nullptr);

} // namespace xlsx
