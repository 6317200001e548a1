#pragma once
// The shop's settings: one text value per (category, key), with a type word
// that says how the text reads back, and the catalogue of predefined settings.
//
// A value in memory is a QVariant: QString (text), int/qint64 (whole
// number), double, bool, QVariantMap/QVariantList (JSON), QDate, QDateTime;
// an invalid QVariant is "no value".
#include "core/db/base.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>
#include <utility>
#include <vector>

struct Parametre {
    qint64 id = 0;
    QString categorie;
    QString cle;
    QString valeur;            // null = NULL
    QString type_donnee;       // "string" when a row is inserted without one
    QString description;
    QDateTime date_modification;

    static const Mapper<Parametre>& mapper();

    // Typed value of the row; no value when `valeur` is NULL. A text that
    // does not read as its type gives the catalogue's default for the key
    // (or no value) and logs a warning.
    QVariant get_valeur() const;
    // Same reading; `ok` is false when the text does not read as its type
    // (the result is then no value).
    QVariant lire_valeur(bool* ok) const;
    // Stores the value's text and type word; writes nothing to the database.
    void set_valeur(const QVariant& valeur);

    QString texte() const;

    // Row of (categorie, cle), matched exactly.
    static std::optional<Parametre> trouver(Session& s, const QString& categorie, const QString& cle);
    // Typed value of the row, `defaut` when there is no row or when its text
    // does not read as its type (with a logged warning). Never writes.
    static QVariant get(Session& s, const QString& categorie, const QString& cle, const QVariant& defaut = QVariant());
    // Creates or updates the row in the caller's unit of work, which commits
    // it with the rest of its work; an empty description keeps the stored one.
    static Parametre set(Session& s, const QString& categorie, const QString& cle, const QVariant& valeur,
                         const QString& description = QString());
    // Key -> typed value for every row of the category.
    static QVariantMap get_all_by_categorie(Session& s, const QString& categorie);
    // Deletes the row; false (and nothing written) when there is none.
    static bool supprimer(Session& s, const QString& categorie, const QString& cle);
    // For writers that assign the fields themselves: inserts the record when
    // it has no id, updates it otherwise, and stamps date_modification.
    static void enregistrer(Session& s, Parametre& p);
};

// Constant catalogue of the predefined settings: descriptions of every key,
// defaults of some, walked in the order given.
class ParametresPredefinis {
public:
    using Descriptions = std::vector<std::pair<QString, QString>>; // key -> description, ordered
    using Categories = std::vector<std::pair<QString, const Descriptions*>>;

    static const Descriptions& APP();
    static const Descriptions& ENTREPRISE();
    static const Descriptions& COMPTABILITE();
    static const Descriptions& PRODUITS();
    static const Descriptions& VENTE();
    static const Descriptions& IMPRESSION();
    static const Descriptions& BACKUP();
    static const Categories& TOUS();

    static QStringList get_categories();
    // The category's table; an empty one for a category the catalogue lacks.
    static const Descriptions& get_parametres_par_categorie(const QString& categorie);
    // Default of the pair, or no value.
    static QVariant _get_valeur_defaut(const QString& categorie, const QString& cle);
    // Adds every default whose (category, key) has no row yet, in one
    // transaction; a row that exists is never changed. Returns the rows added.
    static int initialiser(Session& s);

    ParametresPredefinis() = delete;
};
