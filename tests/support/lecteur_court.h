#pragma once

#include <QString>

namespace test_support {

// Another program reading the shop file a few milliseconds at a time, as a
// report or a second till looking up a price does: 4 ms of every 10, for
// `duree_ms`, it holds the state of the file its read began on. Returns a
// process exit code: 0 once it has read.
int lire_a_petits_coups(const QString& fichier, int duree_ms);

// Another program holding one read of the shop file for `duree_ms`, as a
// long report or a backup does: the file "<file>.tenue" says its read has
// begun. Returns a process exit code: 0 once it has read.
int tenir_une_lecture(const QString& fichier, int duree_ms);

} // namespace test_support
