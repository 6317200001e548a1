#pragma once
// Reading back the XLSX workbooks the program writes, through Debian's
// openpyxl (/usr/bin/python3), so a test checks what a spreadsheet program
// sees: sheets in order, each cell with its type and look, column widths.
#include <QString>
#include <QStringList>
#include <vector>

namespace test_support {

struct FeuilleLue {
    QString nom;
    // One line per cell, rows then columns: "A1 s BALANCE GÉNÉRALE [gras 14]",
    // "C5 n 1500.0", "A4 s Code [gras] [fond FFCCCCCC]"; then one line per
    // set column width: "largeur A 20" (whole characters).
    QStringList cellules;
    QStringList largeurs;
    int lignes = 0;  // the sheet's last row holding a value
};

// The sheets of `chemin`; empty when openpyxl cannot read it (the reason in `erreur`).
std::vector<FeuilleLue> lire_classeur(const QString& chemin, QString* erreur = nullptr);

// Runs a Python script with `arguments` under /usr/bin/python3; its output,
// or an empty text and the error output in `erreur`.
QString python(const QString& script, const QStringList& arguments, QString* erreur = nullptr);

} // namespace test_support
