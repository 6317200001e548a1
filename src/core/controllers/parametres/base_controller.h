#pragma once
// The per-category settings controllers: each page of the settings window
// has one, bound to one category of the `parametres` records, keeping every
// value as text. Nothing is cached: every read goes to the database, so a
// value saved through one instance is what the next read of any other sees.
//
// How errors travel: readers never fail (a failed read gives the caller's
// default or an empty map, silently); writers run in one unit of work, roll
// back on any failure, answer false and emit `erreur_signal` with the user's
// French sentence (the driver's words go to the log). A whole map is stored
// all or nothing. Signals follow the unit of work, never inside it.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

class Session;

namespace parametres {

// A settings map: key -> text, whole number, real, boolean, or an invalid
// QVariant for "absent" (skipped by the bulk writers).
using Parametres = QVariantMap;

bool est_absent(const QVariant& v);

// The one yes/no reading of a setting: a boolean is itself, a number is true
// when not 0, a text is true when, lower-cased, it is "true", "1", "oui" or
// "yes" (no trimming), anything absent is false.
bool est_vrai(const QVariant& v);

// "oui" or "non" by est_vrai: the stored form of the yes/no settings.
QString oui_non(const QVariant& v);

// The stored text of a value: a boolean "True"/"False", a whole number its
// digits, a real its shortest text with a point ("18.0"), a text unchanged.
QString texte_valeur(const QVariant& v);

// Storage rules shared by the per-category controllers and the
// all-categories one. They run on the caller's session and throw on failure.
namespace stockage {
// The stored text of (categorie, cle): none when no row exists; a null
// value comes back as a null QString.
std::optional<QString> lire(Session& s, const QString& categorie, const QString& cle);
// Key -> stored text of every row of the category (a null value: absent).
Parametres lire_tout(Session& s, const QString& categorie);
// Creates or updates the row with the value's text form.
void ecrire(Session& s, const QString& categorie, const QString& cle, const QVariant& valeur);
// Every present entry of the map, in the map's order; absent ones skipped.
void ecrire_tout(Session& s, const QString& categorie, const Parametres& params);

// The stored text in a read unit of work of its own; none when no row
// exists or when the read fails.
std::optional<QString> trouver(const QString& categorie, const QString& cle);
// `_get` semantics: `defaut` when no row exists or when the read fails.
QString get(const QString& categorie, const QString& cle, const QString& defaut);
// `_get_all` in a read unit of work; throws on failure.
Parametres get_all(const QString& categorie);
} // namespace stockage

} // namespace parametres

class BaseParametreController : public QObject {
    Q_OBJECT
public:
    // `nom_classe` names the concrete controller in the start-up line
    // "🔧 <classe> initialisé".
    explicit BaseParametreController(const QString& categorie,
                                     const QString& nom_classe = QStringLiteral("BaseParametreController"));

    const QString categorie;

    // Every stored key of the category (empty when unreadable); announced by
    // parametres_charges, also when empty.
    virtual parametres::Parametres charger();
    // The whole map in one unit of work; on success parametres_charges
    // carries the map as given.
    virtual bool sauvegarder(const parametres::Parametres& params);

    QString _get(const QString& cle, const QString& defaut = QString()) const;
    // The stored text, none when no row exists or the read fails.
    std::optional<QString> _trouver(const QString& cle) const;
    bool _set(const QString& cle, const QVariant& valeur);
    parametres::Parametres _get_all() const;
    bool _save_all(const parametres::Parametres& params);

signals:
    void parametres_charges(const QVariantMap& parametres);
    void erreur_signal(const QString& message);

protected:
    // Reports a failed write: the French sentence on erreur_signal.
    void signaler(const std::exception& e);
};
