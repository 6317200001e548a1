#pragma once
// Copies of the shop's database file and their restore, by SQLite's online
// backup, never by copying an open file: a copy is consistent while sales go
// on (WAL included), and a restore writes the live file under its write lock,
// so no connection of the program ever reads a file swapped under it.
//
// A backup is copied to a temporary name, checked (integrity_check), then
// renamed "backup_<yyyyMMdd_HHmmss>.db": a failed copy leaves no backup. A
// restore takes only a SQLite file holding the shop's tables that passes the
// check, keeps a rescue copy of the live file first ("rescue_<stamp>.db"),
// then puts the backup's content in the live file, all or nothing.
//
// Runs on any thread, on connections of its own; reports progress as a
// percentage. Messages are French sentences for the user.
#include <QString>

#include <functional>

namespace sauvegarde {

struct Resultat {
    bool ok = false;
    QString message;
    QString chemin;   // the file written, when one was
};

using Progres = std::function<void(int)>;

// Local date and time "yyyyMMdd_HHmmss".
QString horodatage();

// `source` copied to `dossier`/<prefixe><stamp>.db (the folder made when missing).
Resultat sauvegarder(const QString& source, const QString& dossier, const Progres& progres = {},
                     const QString& prefixe = QStringLiteral("backup_"));

// Why `fichier` is no shop backup; empty when it is one.
QString refus_restauration(const QString& fichier);

// The checked `fichier` into the live database `base`, after a rescue copy
// of `base` in `dossier_secours`.
Resultat restaurer(const QString& base, const QString& fichier, const QString& dossier_secours,
                   const Progres& progres = {});

// A checked copy of `base` packed as `dossier`/backup_<stamp>.zip (Deflate),
// one member named after the database file; then only the `garder` newest
// "backup_*.zip" of the folder stay.
Resultat archiver(const QString& base, const QString& dossier, int garder, const Progres& progres = {});

// The member named after the live file, alone, taken out of `archive` to a
// temporary file (no path of the archive is used), then restored as above.
Resultat restaurer_archive(const QString& base, const QString& archive, const QString& dossier_secours,
                           const Progres& progres = {});

} // namespace sauvegarde
