#pragma once
// Small text helpers of the accounting library's messages: amounts with grouped
// thousands as the books' messages write them, and labels cut to a length.

#include <QString>
#include <QtGlobal>

namespace comptabilite_pelvor {

// Whole FCFA with "," between groups of three digits: -1,500,000.
QString montant_groupe(qint64 montant);

// The first `longueur` code points of `texte` (a surrogate pair is never split).
QString couper_texte(const QString &texte, qsizetype longueur);

}  // namespace comptabilite_pelvor
