#pragma once
// Checks of a database file before and after it is opened. A file that
// exists but is empty or is not an SQLite database is a damaged file: it is
// never opened (SQLite would build a fresh base over it), and the user is
// told. A missing file is a first run.
#include "core/db/session.h"

#include <QString>

class FichierBaseEndommage : public DbError {
public:
    explicit FichierBaseEndommage(const QString& message) : DbError(message) {}
};

// Throws FichierBaseEndommage (French message naming the file) when the file
// exists and is empty or has no SQLite header; does nothing otherwise.
void verifier_fichier_base(const QString& chemin);

// The French problem of a file that exists and cannot be a database, empty
// when it is missing or looks like one.
QString probleme_fichier_base(const QString& chemin);

// PRAGMA quick_check on a read-only connection of its own (any thread):
// empty text when the file is sound, else the French problem (the details
// are logged). Meant for a worker thread: it reads the whole file.
QString verifier_integrite_rapide(const QString& chemin);
