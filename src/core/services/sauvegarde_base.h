#pragma once
// Copies of the shop's database file and their restore, by SQLite's online
// backup, never by copying an open file: a copy is consistent while sales go
// on (WAL included), and a restore writes the live file under its write lock,
// so no connection of the program ever reads a file swapped under it.
//
// A backup is copied to a temporary name in small steps (the counter's
// commits never wait behind one long write), checked (integrity_check), its
// SHA-256 written beside it, and only then renamed
// "backup_<yyyyMMdd_HHmmss>.db" (a "_2", "_3"... follows the stamp when the
// name is taken): a failed or killed copy leaves no backup. A restore takes
// only a file whose checksum matches (or, once the user has accepted it, one
// that has none: earlier versions wrote none, nor does a copy made by hand),
// that holds every table and column the program declares (a table earlier
// versions lacked aside, which the next start makes and fills; a shop's file
// that lacks more is refused as one of an earlier version), and that passes
// the check; then, under one write lock of the live file, it keeps a rescue
// copy ("rescue_<stamp>.db") and puts the backup's content in the live file,
// all or nothing. The file to restore is only read: refused or restored,
// nothing is left beside it.
//
// Every operation names its temporary files "en_cours_<pid>-<n>_…" and holds
// "en_cours_<pid>-<n>.lock" while it runs: what a killed one left is
// recognised by its dead lock and removed by the next operation on the folder.
//
// Runs on any thread, on connections of its own; reports progress as a
// percentage. Messages are French sentences for the user.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace sauvegarde {

struct Resultat {
    bool ok = false;
    QString message;
    QString chemin;   // the file written, when one was (a restore: its rescue copy)
    // A restore has written the live file: whatever the outcome, the program
    // must start again so that the books and every screen read it.
    bool base_ecrite = false;
};

using Progres = std::function<void(int)>;

// Local date and time "yyyyMMdd_HHmmss".
QString horodatage();

// `source` copied to `dossier`/<prefixe><stamp>.db (the folder made when missing).
Resultat sauvegarder(const QString& source, const QString& dossier, const Progres& progres = {},
                     const QString& prefixe = QStringLiteral("backup_"));

// The checksum written beside a copy the program made: "empreinte_<name>.sha256"
// in its folder, in the form `sha256sum -c` reads. Its name does not begin
// with "backup_": it is never listed nor counted as a backup.
QString chemin_empreinte(const QString& fichier);
bool a_une_empreinte(const QString& fichier);

// When the backup `fichier` was taken: the stamp of its name, else the file's time.
QDateTime date_sauvegarde(const QString& fichier);
// For a restore's question: the backup's date, what it replaces, and where
// the current data are kept.
QString ce_que_remplace(const QString& fichier);
// For a restore's question about a file with no checksum: what that means,
// without guessing where the file came from.
QString avertissement_sans_empreinte();

// Why `fichier` is no shop backup that can be restored; empty when it is one.
// A file with no checksum is refused unless `sans_empreinte_acceptee` (the
// user was told it cannot be verified).
QString refus_restauration(const QString& fichier, bool sans_empreinte_acceptee = false);

// The checked `fichier` into the live database `base`, after a rescue copy
// of `base` in `dossier_secours`, both under one write lock of `base`.
Resultat restaurer(const QString& base, const QString& fichier, const QString& dossier_secours,
                   const Progres& progres = {}, bool sans_empreinte_acceptee = false);

// A checked copy of `base` packed as `dossier`/backup_<stamp>.zip (Deflate),
// one member named after the database file; then only the `garder` newest
// "backup_*.zip" of the folder stay.
Resultat archiver(const QString& base, const QString& dossier, int garder, const Progres& progres = {});

// The member named after the live file, alone, taken out of `archive` into
// `dossier_secours` (no path of the archive is used; a member larger than
// it says, or than the free space, is refused before it is written; its
// CRC vouches for it), then restored as above.
Resultat restaurer_archive(const QString& base, const QString& archive, const QString& dossier_secours,
                           const Progres& progres = {});

// Removes from `dossier` what killed operations left: only the program's
// temporary names, and only those whose operation holds no live lock.
void nettoyer_restes(const QString& dossier);

// The shop's schema as the program declares it (the mapping layer's
// registry and the books' store): what a restored file must hold.
struct TableAttendue {
    QString nom;
    QStringList colonnes;
    bool absente_des_anciennes_versions = false;
};
std::vector<TableAttendue> schema_attendu();

} // namespace sauvegarde
