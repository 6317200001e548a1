#pragma once
// What a user reads when the database refuses something. Every screen turns
// a caught exception into one French sentence through traduire_erreur_db();
// the driver's text and the SQL go to the log only.
#include <QString>

#include <exception>

class QSqlError;

enum class NatureErreurDb {
    LectureSeule,   // read-only file or folder
    Verrouillee,    // another program holds the lock past the busy timeout
    DisquePlein,
    Corrompue,      // damaged file, or not a database at all
    Contrainte,     // unique, not null, check, foreign key
    Ouverture,      // the file cannot be opened
    Disque,         // input/output error
    Autre,
};

// The nature of a driver error, from SQLite's result code (primary or
// extended) when there is one, else from the driver's text.
NatureErreurDb nature_erreur_db(int code_sqlite, const QString& texte_pilote);
// The SQLite result code a QSqlError carries, -1 when it has none.
int code_sqlite(const QSqlError& erreur);

// "La base de données est en lecture seule" (no final stop).
QString phrase_erreur_db(NatureErreurDb nature);

// The user's sentence for a caught exception: for a driver error its nature,
// then " : " and `consequence` when given ("la vente n'a pas été
// enregistrée"), then a stop. An error the program raised itself already
// speaks French and is returned as it stands (with the consequence).
// The full text (driver's words, SQL) is logged as an error, with `contexte`.
QString traduire_erreur_db(const std::exception& e, const QString& consequence = {},
                           const QString& contexte = {});

// The same without logging, for callers that log themselves.
QString phrase_pour_exception(const std::exception& e, const QString& consequence = {});

// True when the exception comes from the database driver (a DbError with a
// SQLite code or driver text), as opposed to a refusal of the program's own.
bool est_erreur_pilote(const std::exception& e);
