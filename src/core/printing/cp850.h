#pragma once
// IBM code page 850, the character set of the receipt printers: one byte per
// character. Only the printable ASCII range and the 128 upper bytes are
// produced, so no text can ever turn into a printer command.
#include <QByteArray>
#include <QString>

namespace cp850 {

enum class Mode {
    Strict,     // a character outside the code page throws std::invalid_argument
    Remplacer,  // each such code point becomes one "?"
};

// `texte` without C0 controls (0x00-0x1F) and DEL, a tab becoming a space
// as the form's reader makes it: what a record's text loses before it is
// laid out for a printer.
QString sans_controles(const QString& texte);

// `texte` without its pictograms (emoji, dingbats, their joiners and
// variation selectors), which the code page has no byte for and a printer
// would show as "?": "💵 Espèces" gives "Espèces". A pictogram's following
// blank goes with it; the characters the code page holds stay.
QString sans_pictogrammes(const QString& texte);

// One byte per code point.
QByteArray encoder(const QString& texte, Mode mode);

// The character a byte stands for (bytes below 0x80 are ASCII).
char32_t point_de_code(unsigned char octet);

} // namespace cp850
