#pragma once
// The substring index over the products' searched texts (name, category as
// the lists show it, "Non classé" when it has none, and barcode), so that a
// search never reads every name: one that finds few products, or none, reads
// those few; one that finds many reads its first page and stops.
//
// Two FTS5 tables with the trigram tokenizer, the names apart from the other
// texts (a search of the names never reads through the trigrams of the
// categories, which many products share), kept in step by triggers that live
// in the file: any program writing the products fires them, this one or an
// older one. A text of three characters or more is looked up as phrases of
// trigrams; a shorter one through the index's list of trigrams, those that
// begin with it. A short text thousands of names hold is read first by the
// caller's own ordered walk over the first names, which it likely fills,
// and only then through its trigrams.
//
// The rows of the index are numbered in the order of the names: the names
// are cut into runs ("tranches") of a few dozen, each row's number is its
// run's number followed by the product's id. A search then meets its
// candidates in the lists' order, run by run, and reads only the first runs
// that fill its page.
//
// The index only narrows a query: every caller keeps its own condition on the
// product's columns, so the products found, and their order, are those of
// that condition alone. Start-up builds what is missing (a file made by an
// older program, a backup restored without it) and fills it from the
// products; a file that cannot take it (read-only) is searched without it.
#include "core/db/session.h"

#include <QString>
#include <QVariantList>

#include <functional>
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

// Above this many candidates restreindre() does not narrow: the caller's
// condition is then left to read the rows itself.
inline constexpr int CANDIDATS_MAX = 10000;

// A condition on `<alias>.id` keeping the products that may match (a superset
// of the caller's condition), with its values in order; empty when the index
// does not narrow (then the caller's condition alone decides).
struct Restriction {
    QString condition;
    QVariantList binds;
};

// The restriction to every candidate of `terme` (taken as it is: the caller
// trims) over the texts of `champs`, for a reading of all the matching rows
// (a count); empty above `candidats_max` candidates. Never throws for a
// missing or damaged index: the restriction is then empty, and the search
// reads as it did without it.
Restriction restreindre(Session& s, const QString& alias, const QString& terme, int champs, Casse casse,
                        int candidats_max = CANDIDATS_MAX);

// Runs the caller's query for the first `nombre` products in the order of
// their name, then id (the caller's ORDER BY), among those its condition
// keeps: `lire(r, reste)` runs it with the condition `r` added (none when
// empty) and at most `reste` rows, keeps the rows it read and returns their
// number. It is called once per group of the index's runs until `nombre`
// rows are read (never when no product can hold the text); each call's rows
// come after those of the one before.
// `apres_nom`: the name after which the caller reads (its next page), so that
// the runs before it are skipped. A missing or damaged index is read around:
// one call, unrestricted.
using Lecture = std::function<int(const Restriction& r, int reste)>;
void lire_dans_l_ordre(Session& s, const QString& alias, const QString& terme, int champs, Casse casse, int nombre,
                       const Lecture& lire, const std::optional<QString>& apres_nom = std::nullopt);

// Creates the index objects that are missing and fills the index from the
// products when one was missing, when its count of products disagrees with
// the product table, or when the names have grown so unevenly that some run
// holds far more than its share. Returns whether it (re)built the index.
bool assurer_index(Session& s);
// Drops the index's tables and triggers.
void supprimer_index(Session& s);
// Cuts the names into runs again, empties the index and fills it again from
// the products, in one unit of work.
void reconstruire_index(Session& s);

// The names of the index's tables and triggers, for the checks that list a
// file's own objects (a backup without them is still a shop file).
QStringList objets_index();

} // namespace recherche_produit
