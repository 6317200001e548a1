/*
 * Converts between Unicode text and the single bytes of code page 850. One table of the upper half
 * serves both directions: indexed directly to read a byte, and turned into a hash to find the byte
 * of a character. The two filters work on text before encoding, removing what would otherwise come
 * out as "?" or make a strict encoding throw. They are separate steps that the encoder does not
 * call itself.
 */
#include "core/printing/cp850.h"

#include <QHash>

#include <stdexcept>

namespace {

// Code points of bytes 0x80 to 0xFF in IBM code page 850.
constexpr char32_t HAUT_CP850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Reverse of the table above, built once on the first call and then shared. Entry i belongs to
// byte 0x80 + i, so the order of the table is what defines the encoding.
const QHash<char32_t, char>& octets_hauts()
{
    static const QHash<char32_t, char> table = [] {
        QHash<char32_t, char> t;
        for (int i = 0; i < 128; ++i)
            t.insert(HAUT_CP850[i], static_cast<char>(0x80 + i));
        return t;
    }();
    return table;
}

} // namespace

namespace cp850 {

QString sans_controles(const QString& texte)
{
    QString propre;
    propre.reserve(texte.size());
    for (const QChar c : texte) {
        const char16_t u = c.unicode();
        if (u == u'\t')
            propre.append(QLatin1Char(' '));
        else if (u >= 0x20 && u != 0x7F)
            propre.append(c);
    }
    return propre;
}

QString sans_pictogrammes(const QString& texte)
{
    const QList<uint> points = texte.toUcs4();
    QList<uint> gardes;
    gardes.reserve(points.size());
    bool apres_pictogramme = false;
    for (const uint cp : points) {
        // Tested first because the ranges below also cover characters the page can print, such as
        // the box-drawing lines and "©"; without it they would be removed as pictograms.
        const bool dans_la_page = (cp >= 0x20 && cp <= 0x7E) || octets_hauts().contains(char32_t(cp));
        const auto categorie = QChar::category(char32_t(cp));
        const bool pictogramme = !dans_la_page
                                 && (cp >= 0x1F000 || (cp >= 0x2190 && cp <= 0x2BFF) || (cp >= 0xFE00 && cp <= 0xFE0F)
                                     || cp == 0x200D || cp == 0x20E3 || categorie == QChar::Symbol_Other
                                     || categorie == QChar::Symbol_Modifier);
        if (pictogramme) {
            apres_pictogramme = true;
            continue;
        }
        // Only one space is swallowed, and only right after a pictogram: "A 💵 B" becomes "A B",
        // keeping the space before it. A variation selector or joiner after the emoji leaves the
        // flag set, so the space behind it still goes.
        if (apres_pictogramme && cp == ' ') {
            apres_pictogramme = false;
            continue;
        }
        apres_pictogramme = false;
        gardes.append(cp);
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(gardes.constData()), gardes.size());
}

QByteArray encoder(const QString& texte, Mode mode)
{
    QByteArray octets;
    octets.reserve(texte.size());
    for (const char32_t cp : texte.toUcs4()) {
        if (cp >= 0x20 && cp <= 0x7E) {
            octets.append(static_cast<char>(cp));
            continue;
        }
        // Reached by everything outside printable ASCII, control characters included. Those have
        // no entry in the table, so they are refused or replaced like any other unknown character.
        const auto it = octets_hauts().constFind(cp);
        if (it != octets_hauts().constEnd()) {
            octets.append(it.value());
            continue;
        }
        if (mode == Mode::Strict)
            throw std::invalid_argument(
                QStringLiteral("Le caractère « %1 » (U+%2) ne peut pas être imprimé en page de code 850")
                    .arg(QString::fromUcs4(&cp, 1),
                         QString::number(static_cast<uint>(cp), 16).rightJustified(4, QLatin1Char('0')).toUpper())
                    .toStdString());
        octets.append('?');
    }
    return octets;
}

char32_t point_de_code(unsigned char octet)
{
    // The parameter must be unsigned: a negative char would pass the first test and never reach
    // the table. Byte 0x82 reads entry 2.
    return octet < 0x80 ? char32_t(octet) : HAUT_CP850[octet - 0x80];
}

} // namespace cp850
