/*
 * Passes typed text through one filter, character by character; the two reading functions differ
 * in what a line break becomes, and both trim the result. The other two functions only dress an
 * already stored text for display.
 */
#include "core/utils/texte_saisi.h"

namespace {

bool invisible(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200B || c == 0x2060
           || c == 0xFEFF;
}

bool controle(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

QString nettoyer(const QString& texte, bool lignes)
{
    QString sortie;
    sortie.reserve(texte.size());
    // Walked by code points, so that a character beyond U+FFFF is tested and copied whole, not as
    // two surrogates.
    const QList<uint> points = texte.toUcs4();
    for (int i = 0; i < points.size(); ++i) {
        const char32_t c = points[i];
        const bool fin_de_ligne = c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
        if (fin_de_ligne) {
            if (c == '\r' && i + 1 < points.size() && points[i + 1] == '\n')
                continue;   // "\r\n" is one break
            sortie += lignes ? QStringLiteral("\n") : QStringLiteral(" ");
        } else if (c == '\t') {
            sortie += QLatin1Char(' ');
        } else if (!controle(c) && !invisible(c)) {
            sortie += QString::fromUcs4(&c, 1);
        }
    }
    return sortie;
}

} // namespace

QString lire_texte(const QString& texte)
{
    return nettoyer(texte, false).trimmed();
}

QString lire_texte_long(const QString& texte)
{
    return nettoyer(texte, true).trimmed();
}

QString isole(const QString& texte)
{
    return QChar(0x2068) + texte + QChar(0x2069);
}

QString sur_une_ligne(const QString& texte)
{
    QString sortie = texte;
    // The pair goes first: replaced one character at a time, "\r\n" would give ", , ".
    sortie.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QChar fin : {QChar(u'\n'), QChar(u'\r'), QChar(0x2028), QChar(0x2029)})
        sortie.replace(fin, QStringLiteral(", "));
    return sortie;
}
