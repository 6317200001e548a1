#pragma once
// Labels cut to the length the books keep (the grouped amount form of the
// messages is utils::montant_console), and the one check of a text typed for
// the books: no longer than its column, no control character.

#include <QString>
#include <optional>

namespace comptabilite_pelvor {

// The first `longueur` code points of `texte` (a surrogate pair is never split).
QString couper_texte(const QString &texte, qsizetype longueur);

// Code points, as the databases count a VARCHAR's characters.
qsizetype longueur_texte(const QString &texte);

// Whether `texte` holds a control character (C0, DEL or C1: tabulations and
// line breaks among them).
bool contient_controle(const QString &texte);

// Why `texte`, typed for `quoi` ("Le libellé de l'écriture"), cannot be kept:
// longer than `longueur_max` code points, or holding a control character
// that most files cannot carry as it stands. None when it can.
std::optional<QString> refus_texte_saisi(const QString &quoi, const QString &texte, qsizetype longueur_max);

}  // namespace comptabilite_pelvor
