#include "comptabilite_pelvor/utils/textes.h"

namespace comptabilite_pelvor {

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
