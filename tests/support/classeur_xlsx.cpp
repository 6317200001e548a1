/*
 * Runs a small openpyxl script on a workbook and turns the JSON it prints into one FeuilleLue per
 * sheet. lire_classeur gives the script and the path to python, which launches the interpreter and
 * returns its output as text, then parses that text. When the interpreter fails the text is empty,
 * so the caller gets no sheets and finds the cause in erreur.
 */
#include "support/classeur_xlsx.h"

#include "support/programme_lu.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace test_support {

namespace {

// Cells without a value are skipped, so a cell that is only styled counts neither in cellules nor
// in derniere. Bold at size 11, or with no size, gives [gras]; size 14 gives [gras 14]. A width
// set on columns 2 to 4 at once yields a line each for B, C and D.
const char* LECTEUR = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
sortie = []
for ws in wb.worksheets:
    cellules = []
    derniere = 0
    for ligne in ws.iter_rows():
        for c in ligne:
            if c.value is None:
                continue
            derniere = max(derniere, c.row)
            t = c.coordinate + " " + c.data_type + " " + str(c.value)
            f = c.font
            if f.b:
                t += " [gras" + ("" if f.sz in (None, 11) else " %g" % f.sz) + "]"
            if c.fill is not None and c.fill.fill_type == "solid":
                t += " [fond " + str(c.fill.fgColor.rgb) + "]"
            cellules.append(t)
    largeurs = []
    for lettre, d in sorted(ws.column_dimensions.items()):
        if d.width:
            for i in range(d.min, d.max + 1):
                largeurs.append("largeur " + openpyxl.utils.get_column_letter(i) + " " + str(int(d.width)))
    sortie.append({"nom": ws.title, "cellules": cellules, "largeurs": sorted(set(largeurs)), "lignes": derniere})
print(json.dumps(sortie))
)";

} // namespace

QString python(const QString& script, const QStringList& arguments, QString* erreur)
{
    const ProgrammeLu lu = lire_le_programme(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + arguments);
    if (!lu.ok()) {
        if (erreur)
            *erreur = lu.echec;
        return {};
    }
    return QString::fromUtf8(lu.sortie);
}

std::vector<FeuilleLue> lire_classeur(const QString& chemin, QString* erreur)
{
    const QString json = python(QString::fromUtf8(LECTEUR), {chemin}, erreur);
    std::vector<FeuilleLue> feuilles;
    // An empty or malformed text parses to a null document, whose array is empty: the loop then
    // does not run.
    for (const QJsonValue& v : QJsonDocument::fromJson(json.toUtf8()).array()) {
        const QJsonObject o = v.toObject();
        FeuilleLue f;
        f.nom = o.value(QStringLiteral("nom")).toString();
        for (const QJsonValue& c : o.value(QStringLiteral("cellules")).toArray())
            f.cellules << c.toString();
        for (const QJsonValue& c : o.value(QStringLiteral("largeurs")).toArray())
            f.largeurs << c.toString();
        f.lignes = o.value(QStringLiteral("lignes")).toInt();
        feuilles.push_back(f);
    }
    return feuilles;
}

} // namespace test_support
