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

// The bytes a program may still write on the disk that holds `dossier`;
// -1 when the system does not say.
qint64 espace_libre(const QString& dossier);
// Replaces that reading (tests: a full disk is not made at will); an empty
// function puts the system's back.
void set_espace_libre(std::function<qint64(const QString& dossier)> lecture);

} // namespace platform
