#pragma once
// Files on the disk, beyond what Qt says: a file written and closed is in the
// system's cache, and a power cut may still lose it. What must survive one
// (a backup before it takes its final name) is synced here.
#include <QString>

#include <functional>

namespace platform {

// Writes what the system still holds of the file `chemin` to the disk;
// false when the file cannot be opened or the disk refuses.
bool synchroniser_fichier(const QString& chemin);

// Gives `source` the name `cible` only where no file has it, in one step of
// the system: of two programs naming their files alike at once, one wins and
// the other is told (false, `cible` untouched). QFile::rename is no such
// step: it checks first, and when the system's rename then fails it copies
// the file over whatever took the name meanwhile.
bool renommer_sans_remplacer(const QString& source, const QString& cible);

// The bytes a program may still write on the disk that holds `dossier`;
// -1 when the system does not say.
qint64 espace_libre(const QString& dossier);
// Replaces that reading (tests: a full disk is not made at will); an empty
// function puts the system's back.
void set_espace_libre(std::function<qint64(const QString& dossier)> lecture);

} // namespace platform
