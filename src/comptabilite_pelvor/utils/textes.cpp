/*
 * Measures and cuts text in code points rather than QString's UTF-16 units, and strips control
 * characters. couper_texte and longueur_texte both count a surrogate pair as one, so a text cut to
 * a length passes refus_texte_saisi with that same limit.
 */
#include "comptabilite_pelvor/utils/textes.h"

#include <algorithm>

namespace comptabilite_pelvor {

QString couper_texte(const QString &texte, qsizetype longueur) {
    qsizetype points = 0;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        // Tested before the next code point is counted, so the cut never falls inside a pair; a
        // text of exactly `longueur` points leaves the loop and comes back whole.
        if (points == longueur) return texte.left(i);
        if (texte.at(i).isHighSurrogate() && i + 1 < texte.size() && texte.at(i + 1).isLowSurrogate())
            ++i;
        ++points;
    }
    return texte;
}

qsizetype longueur_texte(const QString &texte) {
    qsizetype points = texte.size();
    for (qsizetype i = 0; i + 1 < texte.size(); ++i)
        if (texte.at(i).isHighSurrogate() && texte.at(i + 1).isLowSurrogate()) {
            --points;
            ++i;
        }
    return points;
}

bool contient_controle(const QString &texte) {
    return std::any_of(texte.begin(), texte.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString nettoyer_texte(const QString &texte) {
    if (!contient_controle(texte)) return texte;
    QString propre;
    propre.reserve(texte.size());
    bool blanc = false;
    for (QChar c : texte) {
        if (c.category() != QChar::Other_Control) {
            propre += c;
            // Only a kept character ends a run: "a\r\n\tb" becomes "a b", and a dropped control
            // between two tabulations does not bring a second space.
            blanc = false;
        } else if (c.isSpace() && !blanc) {
            propre += QLatin1Char(' ');
            blanc = true;
        }
    }
    return propre;
}

std::optional<QString> refus_texte_saisi(const QString &quoi, const QString &texte, qsizetype longueur_max) {
    if (const qsizetype n = longueur_texte(texte); n > longueur_max)
        // Said of masculine and feminine fields alike: no word agrees with `quoi`.
        return QStringLiteral("%1 contient %2 caractères (%3 au plus) : raccourcissez le texte.")
            .arg(quoi, QString::number(n), QString::number(longueur_max));
    return std::nullopt;
}

}  // namespace comptabilite_pelvor
