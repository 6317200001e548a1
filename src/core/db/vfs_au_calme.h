#pragma once
// A checkpoint copies the whole log into the shop file, then syncs the file
// once. After a backup held the log back for half a minute of sales, that is
// a hundred megabytes or more, and a sale's commit, whose own sync the disk
// queues behind all of it, waited for it. A connection opened on this VFS
// (the system's own, by its name below) writes its main database file at the
// counter's pace instead: every half megabyte written is synced at once,
// when no unit of work of this program writes, and followed by a pause as
// long as that piece took. It only adds syncs: what SQLite syncs is synced
// as before. Meant for connections that only checkpoint.

#include <QtGlobal>

// The counter's pace, shared by every background write of the shop file
// (a backup's copy, a checkpoint): pieces of this size, each one written and
// synced once no sale of this program writes.
constexpr qint64 OCTETS_PAR_MORCEAU_AU_CALME = 524288;
// Waits while a unit of work of this program writes (a sale from its first
// statement to its commit), for at most a moment: background writers that
// follow each other do not hold a piece back for long.
void laisser_passer_les_ventes();

// The VFS's name for `sqlite3_open_v2`, registered on the first call.
const char* vfs_au_calme();
