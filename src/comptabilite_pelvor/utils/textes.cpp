#include "comptabilite_pelvor/utils/textes.h"

namespace comptabilite_pelvor {

QString montant_groupe(qint64 montant) {
    // Digits of the magnitude, taken from an unsigned value so the smallest qint64 works too.
    const quint64 grandeur = montant < 0 ? quint64(0) - quint64(montant) : quint64(montant);
    const QString chiffres = QString::number(grandeur);
    QString texte;
    texte.reserve(chiffres.size() + chiffres.size() / 3 + 1);
    if (montant < 0) texte.append(QLatin1Char('-'));
    for (qsizetype i = 0; i < chiffres.size(); ++i) {
        if (i > 0 && (chiffres.size() - i) % 3 == 0) texte.append(QLatin1Char(','));
        texte.append(chiffres.at(i));
    }
    return texte;
}

QString couper_texte(const QString &texte, qsizetype longueur) {
    qsizetype points = 0;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (points == longueur) return texte.left(i);
        if (texte.at(i).isHighSurrogate() && i + 1 < texte.size() && texte.at(i + 1).isLowSurrogate())
            ++i;
        ++points;
    }
    return texte;
}

}  // namespace comptabilite_pelvor
