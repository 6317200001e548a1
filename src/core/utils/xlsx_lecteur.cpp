/*
 * Opens the workbook with libzip, unpacks the entries it needs whole into memory and walks their
 * XML with QXmlStreamReader. lire_premiere_feuille loads the shared strings, finds the first
 * sheet's entry through the workbook and its links, then turns that sheet's rows and cells into a
 * Feuille. The strings come before the sheet because its text cells may hold just an index into
 * them. A failure at any of these steps ends the reading with a message in `erreur` and no partial
 * sheet.
 */
#include "core/utils/xlsx_lecteur.h"

#include <QFile>
#include <QXmlStreamReader>

#include <zip.h>

#include <memory>

namespace xlsx {

namespace {

// No product list comes near this; a larger entry is refused rather than
// unpacked into memory.
constexpr zip_uint64_t TAILLE_MAX = 64ull * 1024 * 1024;

// Closes the archive without writing anything back. unique_ptr does not call it on a null pointer,
// so a failed zip_open needs no cleaning up.
struct FermerZip {
    void operator()(zip_t* z) const { zip_discard(z); }
};

std::optional<QByteArray> lire_entree(zip_t* z, const QString& nom)
{
    zip_stat_t st;
    zip_stat_init(&st);
    const QByteArray n = nom.toUtf8();
    // The size must be known and within bounds before the array is allocated from it; a missing
    // entry ends here too.
    if (zip_stat(z, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > TAILLE_MAX)
        return std::nullopt;
    zip_file_t* f = zip_fopen(z, n.constData(), 0);
    if (!f)
        return std::nullopt;
    QByteArray data;
    data.resize(qsizetype(st.size));
    const zip_int64_t lu = st.size ? zip_fread(f, data.data(), st.size) : 0;
    zip_fclose(f);
    // A short read is refused, so that no caller parses bytes that were never filled in.
    if (lu < 0 || zip_uint64_t(lu) != st.size)
        return std::nullopt;
    return data;
}

// "BC12" -> 54 (zero-based column), -1 when there are no letters.
int colonne_de(QStringView ref)
{
    int col = 0;
    int lettres = 0;
    for (QChar ch : ref) {
        if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) {
            // Base 26 with digits from 1 to 26: "BC12" gives B = 2, then 2 * 26 + 3 = 55, and 54
            // once made zero-based.
            col = col * 26 + (ch.unicode() - 'A' + 1);
            ++lettres;
        } else {
            break;
        }
    }
    return lettres ? col - 1 : -1;
}

// Text of an <si> or <is> element: every <t> inside, phonetic runs left out.
QString texte_riche(QXmlStreamReader& x, const QString& fin)
{
    // Called with the reader on the opening tag, and leaves it on the closing tag named `fin`.
    // readElementText() steps over each </t> by itself, so that tag is not met here.
    QString out;
    int phonetique = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("rPh"))
                ++phonetique;
            else if (x.name() == QLatin1String("t") && !phonetique)
                out += x.readElementText();
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("rPh"))
                --phonetique;
            else if (x.name() == fin)
                break;
        }
    }
    return out;
}

std::optional<QStringList> chaines_partagees(zip_t* z)
{
    QStringList out;
    const auto data = lire_entree(z, QStringLiteral("xl/sharedStrings.xml"));
    if (!data)
        return out; // a workbook of numbers only has none
    QXmlStreamReader x(*data);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("si"))
            out << texte_riche(x, QStringLiteral("si"));
    }
    // Damaged XML gives none, which stops the whole reading, whereas an absent entry gave an empty
    // list above.
    if (x.hasError())
        return std::nullopt;
    return out;
}

// The path of the workbook's first sheet, from the workbook and its links.
QString chemin_premiere_feuille(zip_t* z)
{
    const QString defaut = QStringLiteral("xl/worksheets/sheet1.xml");
    const auto wb = lire_entree(z, QStringLiteral("xl/workbook.xml"));
    const auto rels = lire_entree(z, QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!wb || !rels)
        return defaut;
    QString rid;
    QXmlStreamReader x(*wb);
    // The link is the attribute r:id: name() leaves the prefix out, and sheetId does not equal
    // "id". The loop stops at the first sheet that carries one.
    while (!x.atEnd() && rid.isEmpty()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("sheet"))
            for (const auto& a : x.attributes())
                if (a.name() == QLatin1String("id"))
                    rid = a.value().toString();
    }
    if (rid.isEmpty())
        return defaut;
    QXmlStreamReader r(*rels);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("Relationship")
            && r.attributes().value(QLatin1String("Id")) == rid) {
            QString cible = r.attributes().value(QLatin1String("Target")).toString();
            // A target given from the root, "/xl/worksheets/sheet1.xml", loses its slash, since
            // the entry names have none; "worksheets/sheet1.xml" is relative to xl/.
            if (cible.startsWith(QLatin1Char('/')))
                return cible.mid(1);
            return QStringLiteral("xl/") + cible;
        }
    }
    return defaut;
}

} // namespace

std::optional<Feuille> lire_premiere_feuille(const QString& chemin, QString* erreur)
{
    const auto echec = [&](const QString& raison) -> std::optional<Feuille> {
        if (erreur)
            *erreur = raison;
        return std::nullopt;
    };
    int code = 0;
    std::unique_ptr<zip_t, FermerZip> z(zip_open(QFile::encodeName(chemin).constData(), ZIP_RDONLY, &code));
    if (!z)
        return echec(QStringLiteral("le fichier n'est pas un classeur XLSX"));
    const auto partagees = chaines_partagees(z.get());
    if (!partagees)
        return echec(QStringLiteral("les textes du classeur sont endommagés"));
    const auto data = lire_entree(z.get(), chemin_premiere_feuille(z.get()));
    if (!data)
        return echec(QStringLiteral("le classeur n'a pas de feuille lisible"));

    Feuille feuille;
    QXmlStreamReader x(*data);
    Ligne ligne;
    int prochaine_ligne = 1;
    int prochaine_colonne = 0;
    bool dans_ligne = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("row")) {
            bool ok = false;
            const int n = x.attributes().value(QLatin1String("r")).toInt(&ok);
            ligne = Ligne{};
            // A row without a number follows the one before it: after row 7 it is row 8.
            ligne.numero = ok ? n : prochaine_ligne;
            prochaine_ligne = ligne.numero + 1;
            prochaine_colonne = 0;
            dans_ligne = true;
        } else if (x.isEndElement() && x.name() == QLatin1String("row")) {
            if (!ligne.cellules.isEmpty())
                feuille.lignes.push_back(ligne);
            dans_ligne = false;
        } else if (dans_ligne && x.isStartElement() && x.name() == QLatin1String("c")) {
            const auto attrs = x.attributes();
            // A cell without a reference goes right after the previous one. A reference moves the
            // count as well: after "D5" (column 3), a bare cell lands in column 4.
            int col = colonne_de(attrs.value(QLatin1String("r")));
            if (col < 0)
                col = prochaine_colonne;
            prochaine_colonne = col + 1;
            const QString type = attrs.value(QLatin1String("t")).toString();
            QString valeur;
            bool a_valeur = false;
            // Reads on to the cell's own end tag, so that the outer loop does not meet what lies
            // inside a cell.
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && x.name() == QLatin1String("v")) {
                    valeur = x.readElementText();
                    a_valeur = true;
                } else if (x.isStartElement() && x.name() == QLatin1String("is")) {
                    valeur = texte_riche(x, QStringLiteral("is"));
                    a_valeur = true;
                } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
                    break;
                }
            }
            if (!a_valeur)
                continue;
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int i = valeur.toInt(&ok);
                // The index comes from the file: outside the list, the whole sheet is refused
                // rather than read with a text missing.
                if (!ok || i < 0 || i >= partagees->size())
                    return echec(QStringLiteral("une cellule renvoie à un texte absent"));
                valeur = partagees->at(i);
            } else if (type == QLatin1String("b")) {
                valeur = valeur == QLatin1String("1") ? QStringLiteral("VRAI") : QStringLiteral("FAUX");
            }
            // No type, or "n": the sheet's number.
            const bool nombre = type.isEmpty() || type == QLatin1String("n");
            ligne.cellules.insert(col, Cellule{valeur, nombre});
        }
    }
    // An XML error also ends the loop above; the rows read until then are dropped.
    if (x.hasError())
        return echec(QStringLiteral("la feuille est endommagée"));
    return feuille;
}

} // namespace xlsx
