#pragma once
// The kinds of shop event the start-up catch-up walks by id and keeps a mark
// for, and the raise of a kind's mark: what the posting inside an event's
// transaction shares with the catch-up (rattrapage_comptable.cpp, which says
// what the marks promise). Inside the automatic posting service only.
#include <QString>

#include <vector>

class Session;

namespace comptabilite_integration_interne {

// A kind of shop event the catch-up walks by id and keeps a mark for.
struct SorteSuivie {
    QString nom;        // in the marks and the records
    QString table;      // its table, the key of the bounds
    QString id;         // its id column
    QString de_la_sorte;   // whether a row of its table (alias t) is one of its events
    QString prefixe;    // its entry's piece prefix
    QString piece;      // its entry's piece, from its row (alias t)
};

const std::vector<SorteSuivie>& sortes_suivies();
// The kind of that name; null for a kind no mark is kept for.
const SorteSuivie* sorte_suivie(const QString& nom);

// Raises the mark of `sorte` over the events above it that are accounted for
// (`propre`, the caller's own event, is: the caller saw to it), up to
// `jusqu_a`, stopping before the first other one or after `limite` rows of
// its table (the other kinds' rows of a shared table pass). Inside the
// caller's write transaction: no event can come in between.
void avancer_marque(Session& s, const SorteSuivie& sorte, qint64 jusqu_a, qint64 propre, int limite);

// Raises the marks of `sortes`, kinds that share one table, over `propre`,
// the caller's own event, as avancer_marque(s, sorte, propre, propre, limite)
// does for each of them. An event made just after the last one marked (a
// till's next sale) stands alone above the marks: one statement raises them
// all; otherwise each kind's events are walked.
void avancer_marques(Session& s, const std::vector<const SorteSuivie*>& sortes, qint64 propre, int limite);

} // namespace comptabilite_integration_interne
