#pragma once
// The books of one engine as SQL for another database: a UTF-8 script for
// PostgreSQL, MySQL or SQLite, or the same tables, accounts and entries sent
// through an open Qt SQL connection. The engine is read, never changed.
//
// The script runs again over its own result without error or duplicate: it is
// one transaction (BEGIN ... COMMIT), every row but the entry lines is an
// upsert, and an entry's stored lines are deleted before its lines are
// inserted. Under "mysql" every upsert takes MySQL's own form and backslashes
// are doubled (MySQL reads them as escapes; the others keep them literal).
// The file is written through QSaveFile entry by entry: a failed export
// leaves any earlier file as it was.
//
// Dialect names are compared exactly: "postgresql", "mysql", "sqlite"; any
// other name gets SQLite's table definitions with the PostgreSQL literals.
//
// Whatever the books hold loads: labels are TEXT columns, the piece and
// journal columns are widened when a stored value is longer than their
// usual size, a NUL (which PostgreSQL cannot store, and after which the
// shells read the script's rest as SQL) is left out, and the other control
// characters are written as character codes outside the quotes ('a' ||
// chr(13) || chr(10) || 'b'; char() for SQLite, backslash escapes for
// MySQL), so a line break inside a label comes back as it was.
#include "comptabilite_pelvor/modeles/exercice.h"
#include "comptabilite_pelvor/noyau/moteur.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

class QIODevice;

namespace comptabilite_pelvor::exports {

class ExportSQL {
public:
    explicit ExportSQL(const noyau::MoteurComptable &moteur) : moteur(moteur) {}

    const noyau::MoteurComptable &moteur;
    // The fiscal years the books hold (the store's); when none are given,
    // the chart loader's. The engine's current year is added when missing.
    std::vector<modeles::Exercice> exercices;

    // Appends ".sql" unless the name ends with it (case-sensitive). True when
    // the whole script was written; false (one console line with the
    // reason) otherwise.
    bool exporter_fichier_sql(const QString &fichier, const std::optional<QDate> &date_debut = std::nullopt,
                              const std::optional<QDate> &date_fin = std::nullopt,
                              const QString &nom_base = QStringLiteral("comptabilite"),
                              const QString &engine = QStringLiteral("postgresql"));

    // Creates the missing tables, upserts the accounts and the selected
    // entries (their stored lines replaced) in one transaction of
    // `connexion`, bound values only. The driver names the dialect (QPSQL,
    // QMYSQL/QMARIADB, anything else SQLite's). Any failure rolls the
    // transaction back and answers false. The connection stays open.
    bool exporter_connexion_directe(QSqlDatabase connexion, const std::optional<QDate> &date_debut = std::nullopt,
                                    const std::optional<QDate> &date_fin = std::nullopt);

    // Pieces of the script; each ends its lines with the platform's line end.
    QString _generer_create_tables(const QString &engine) const;
    QString _generer_insert_comptes(const QString &engine) const;
    QString _generer_insert_exercices(const QString &engine) const;
    QString _generer_insert_ecritures(const QString &engine, const std::optional<QDate> &date_debut = std::nullopt,
                                      const std::optional<QDate> &date_fin = std::nullopt) const;
    QString _generer_insert_tiers(const QString &engine) const;
    QString _generer_index(const QString &engine) const;
    // Quotes doubled and a NUL left out; under "mysql" backslashes doubled
    // and the control characters written as MySQL's escapes too. The other
    // dialects' control characters are the caller's (_litteral).
    static QString _echapper(const QString &texte, const QString &engine);
    // The text as one SQL expression: quoted, escaped, control characters as
    // character codes; '' for an empty text.
    static QString _litteral(const QString &texte, const QString &engine);

    // The engine's entries within the bounds (both inclusive), in list order.
    std::vector<const modeles::Ecriture *> ecritures_choisies(const std::optional<QDate> &date_debut,
                                                              const std::optional<QDate> &date_fin) const;

private:
    QString instruction_ecriture(const modeles::Ecriture &e, const QString &engine) const;
    void ecrire(QIODevice &fichier, const QString &texte) const;
};

// The dialect a Qt SQL driver speaks: "postgresql", "mysql" or "sqlite".
QString dialecte_du_pilote(const QString &pilote);

}  // namespace comptabilite_pelvor::exports
