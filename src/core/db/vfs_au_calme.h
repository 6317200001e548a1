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

// The VFS's name for `sqlite3_open_v2`, registered on the first call.
const char* vfs_au_calme();
