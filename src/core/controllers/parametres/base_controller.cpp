/*
 * Turns settings values into texts and back into yes/no answers, and keeps them as rows found by
 * category and key. The functions of stockage that take a Session work inside the caller's unit of
 * work, while trouver, get and get_all open a read session of their own. BaseParametreController
 * ties these functions to one fixed category, reports failed writes through erreur_signal and
 * announces loaded or saved maps through parametres_charges.
 */
#include "core/controllers/parametres/base_controller.h"

#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "core/db/models/parametre.h"
#include "core/db/session.h"
#include "core/platform/console.h"

namespace parametres {

// An empty text is not absent: it is a value that gets written, whereas ecrire_tout skips an
// absent one.
bool est_absent(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// Numbers are true when not zero; texts are true for four words in any case, without trimming. So
// the number 2 is true but the text "2" is false. The "True" that texte_valeur writes for a bool
// reads back as true.
bool est_vrai(const QVariant& v)
{
    if (est_absent(v))
        return false;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble() != 0.0;
    default: {
        const QString t = v.toString().toLower();
        return t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("oui")
            || t == QLatin1String("yes");
    }
    }
}

QString oui_non(const QVariant& v)
{
    return est_vrai(v) ? QStringLiteral("oui") : QStringLiteral("non");
}

QString texte_valeur(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        return QString::number(v.toLongLong());
    // Unsigned types have their own branch because a value above the signed 64-bit maximum would
    // turn negative through toLongLong.
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
        return QString::number(v.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return float_text(v.toDouble());
    default:
        return v.toString();
    }
}

namespace stockage {

// No row gives nullopt; a row whose value is NULL gives a filled optional holding a null text, so
// get() does not use its default there.
std::optional<QString> lire(Session& s, const QString& categorie, const QString& cle)
{
    const auto p = Parametre::trouver(s, categorie, cle);
    if (!p)
        return std::nullopt;
    return p->valeur;
}

Parametres lire_tout(Session& s, const QString& categorie)
{
    Parametres out;
    // A NULL value stays in the map as an invalid QVariant, so est_absent recognises it and
    // ecrire_tout passes over it if the map is saved again.
    for (const Parametre& p : Parametre::mapper().select(s, QStringLiteral("categorie = ?"), {categorie}))
        out.insert(p.cle, p.valeur.isNull() ? QVariant() : QVariant(p.valeur));
    return out;
}

void ecrire(Session& s, const QString& categorie, const QString& cle, const QVariant& valeur)
{
    Parametre p;
    // An existing row is loaded first and only its value changes, so its type_donnee and other
    // fields survive the update.
    if (auto existant = Parametre::trouver(s, categorie, cle)) {
        p = *existant;
    } else {
        p.categorie = categorie;
        p.cle = cle;
        p.type_donnee = QStringLiteral("string");
    }
    p.valeur = texte_valeur(valeur);
    if (p.valeur.isNull())
        p.valeur = QStringLiteral("");   // a null text is an empty value, not NULL
    Parametre::enregistrer(s, p);
}

void ecrire_tout(Session& s, const QString& categorie, const Parametres& params)
{
    // An absent value means "leave as stored". Keys not in the map are left alone too; nothing is
    // deleted.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        if (!est_absent(it.value()))
            ecrire(s, categorie, it.key(), it.value());
}

std::optional<QString> trouver(const QString& categorie, const QString& cle)
{
    try {
        return session_scope([&](Session& s) { return lire(s, categorie, cle); }, Verrou::Lecture);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString get(const QString& categorie, const QString& cle, const QString& defaut)
{
    return trouver(categorie, cle).value_or(defaut);
}

// Lets a read failure through as an exception, unlike trouver, so a caller can tell an unreadable
// category from an empty one.
Parametres get_all(const QString& categorie)
{
    return session_scope([&](Session& s) { return lire_tout(s, categorie); }, Verrou::Lecture);
}

} // namespace stockage

} // namespace parametres

using parametres::Parametres;

BaseParametreController::BaseParametreController(const QString& categorie_, const QString& nom_classe)
    : QObject(nullptr), categorie(categorie_)
{
    platform::console(QStringLiteral("🔧 ") + nom_classe + QStringLiteral(" initialisé"));
}

void BaseParametreController::signaler(const std::exception& e)
{
    emit erreur_signal(traduire_erreur_db(e, {}, QStringLiteral("paramètres ") + categorie));
}

QString BaseParametreController::_get(const QString& cle, const QString& defaut) const
{
    return parametres::stockage::get(categorie, cle, defaut);
}

std::optional<QString> BaseParametreController::_trouver(const QString& cle) const
{
    return parametres::stockage::trouver(categorie, cle);
}

Parametres BaseParametreController::_get_all() const
{
    try {
        return parametres::stockage::get_all(categorie);
    } catch (const std::exception&) {
        return {};
    }
}

bool BaseParametreController::_set(const QString& cle, const QVariant& valeur)
{
    try {
        session_scope([&](Session& s) { parametres::stockage::ecrire(s, categorie, cle, valeur); });
        return true;
    } catch (const std::exception& e) {
        signaler(e);
        return false;
    }
}

bool BaseParametreController::_save_all(const Parametres& params)
{
    try {
        // One session for the whole map: if one key fails, none of them is stored.
        session_scope([&](Session& s) { parametres::stockage::ecrire_tout(s, categorie, params); });
        return true;
    } catch (const std::exception& e) {
        signaler(e);
        return false;
    }
}

Parametres BaseParametreController::charger()
{
    const Parametres params = _get_all();
    emit parametres_charges(params);
    return params;
}

bool BaseParametreController::sauvegarder(const Parametres& params)
{
    // The signal carries the map as it was passed in, not a fresh read: a bool is announced as a
    // bool although "True" or "False" was stored.
    const bool ok = _save_all(params);
    if (ok)
        emit parametres_charges(params);
    return ok;
}
