#pragma once
// Labels cut to the length the books keep (the grouped amount form of the
// messages is utils::montant_console).

#include <QString>

namespace comptabilite_pelvor {

// The first `longueur` code points of `texte` (a surrogate pair is never split).
QString couper_texte(const QString &texte, qsizetype longueur);

}  // namespace comptabilite_pelvor
