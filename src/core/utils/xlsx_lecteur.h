#pragma once
// Reads the cells of an XLSX workbook's first sheet (text and numbers as
// text), over libzip and QXmlStreamReader. Formulas give their cached value;
// styles, dates and other sheets are ignored.
#include <QMap>
#include <QString>

#include <optional>
#include <vector>

namespace xlsx {

struct Ligne {
    int numero = 0;              // the sheet's row number, from 1
    QMap<int, QString> cellules; // column (0 = A) -> text
    QString cellule(int colonne) const { return cellules.value(colonne); }
};

struct Feuille {
    std::vector<Ligne> lignes;   // rows holding at least one cell, in order
};

// The first sheet, or none when the file is no readable workbook (not a
// ZIP, no sheet, damaged XML, an entry too large to be a shop's list).
std::optional<Feuille> lire_premiere_feuille(const QString& chemin, QString* erreur = nullptr);

} // namespace xlsx
