#pragma once
// The shop's identity as the printed documents read it: the settings of the
// categories "entreprise" and "boutique", read in one bound query. A key
// stored under both takes the "entreprise" value (the company page writes
// there and copies to "boutique"). Each document builds its own record from
// these values, with its own fallbacks.
#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

namespace identite {

using Parametres = QHash<QString, QVariant>;   // key -> stored value (null kept)

// Throws (DbError or std::exception) when the store cannot be read.
Parametres lire_parametres();

// The stored text of `cle` when present, not null and not empty; a value of
// blanks is kept as it is.
std::optional<QString> valeur(const Parametres& p, const QString& cle);

// The first of `cles` that has a value, else `defaut`.
QString premiere_valeur(const Parametres& p, std::initializer_list<QString> cles, const QString& defaut = QString());

// A stored logo path as a file path: a relative one (as the company page
// stores it) lies below the shop's folder; empty stays empty.
QString chemin_logo(const QString& stocke);

} // namespace identite
