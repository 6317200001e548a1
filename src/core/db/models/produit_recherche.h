#pragma once
// The substring index over the products' searched texts (name, category as
// the lists show it, "Non classé" when it has none, and barcode), so that a
// search that finds few products, or none, never reads every name.
//
// One FTS5 table with the trigram tokenizer, `produit_recherche`, kept in
// step by triggers that live in the file (any program writing the products
// fires them, this one or an older one). A text of three characters or more
// is looked up as a phrase of trigrams; a shorter one among the index's own
// list of trigrams (`produit_recherche_termes`), by those that begin with it.
// The index only narrows a query: every caller keeps its own condition on the
// product's columns, so the products found, and their order, are those of
// that condition alone. Start-up builds what is missing (a file made by an
// older program, a backup restored without it) and fills it from the
// products; a file that cannot take it (read-only) is searched without it.
#include "core/db/session.h"

#include <QString>
#include <QVariantList>

#include <optional>

namespace recherche_produit {

// The texts a search reads, as a set of flags.
enum Champ : int {
    NOM = 1,
    CATEGORIE = 2,   // COALESCE(NULLIF(categorie, ''), 'Non classé')
    CODE_BARRE = 4,
};

// How the caller's condition compares letters: `Ascii` is SQLite's LIKE
// (A to Z fold, every other character taken as it is), `Unicode` the
// condition of condition_contient (each cased letter matches its two forms).
enum class Casse { Ascii, Unicode };

// Above this many candidates a search is not narrowed: so many products
// match that the caller's ordered walk fills its page at once.
inline constexpr int CANDIDATS_MAX = 10000;

// What the index says about one search text.
struct Restriction {
    // A condition on `<alias>.id` keeping the products that may match (a
    // superset of the caller's condition), with its values in order; empty
    // when the candidates are more than CANDIDATS_MAX or the index cannot
    // serve (then the caller's condition alone decides).
    QString condition;
    QVariantList binds;
};

// The restriction for `terme` (taken as it is: the caller trims) over the
// texts of `champs`. Never throws for a missing or damaged index: the
// restriction is then empty, and the search reads as it did without it.
Restriction restreindre(Session& s, const QString& alias, const QString& terme, int champs, Casse casse);

// Creates the index objects that are missing; fills the index from the
// products when one was missing or when its count of products disagrees with
// the product table. Returns whether it (re)built the index.
bool assurer_index(Session& s);
// Drops the index's tables and triggers.
void supprimer_index(Session& s);
// Empties the index and fills it again from the products, in one unit of work.
void reconstruire_index(Session& s);

// The names of the index's tables and triggers, for the checks that list a
// file's own objects (a backup without them is still a shop file).
QStringList objets_index();

} // namespace recherche_produit
