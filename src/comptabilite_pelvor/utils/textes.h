#pragma once
// Labels cut to the length the books keep (the grouped amount form of the
// messages is utils::montant_console), the one cleaning of a text the books
// take (no control character) and the one check of its length.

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

// `texte` without its control characters, which most files the books are
// sent in cannot carry as they stand: a tabulation or a line break (a run of
// them) becomes one space, any other is dropped. A clean text comes back as
// it is, without a copy.
QString nettoyer_texte(const QString &texte);

// Why `texte`, typed for `quoi` ("Le libellé de l'écriture") and cleaned by
// nettoyer_texte, cannot be kept: longer than `longueur_max` code points.
// None when it can.
std::optional<QString> refus_texte_saisi(const QString &quoi, const QString &texte, qsizetype longueur_max);

}  // namespace comptabilite_pelvor
