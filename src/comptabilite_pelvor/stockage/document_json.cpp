/*
 * Turns the books into JSON bytes and back, and holds the file and console helpers that an export
 * or import needs. Writing goes from records to one JSON object each, then to four arrays under a
 * root object, then to bytes. Reading runs the other way: the root is parsed, each array element
 * must be an object, and small typed readers pull out its members before a record is built. Any
 * refusal on the way is thrown as ErreurValeur, so a caller gets a complete ContenuDocument or
 * none. The functions keep no state between calls apart from constant patterns and one empty list.
 */
#include "comptabilite_pelvor/stockage/document_json.h"

#include "comptabilite_pelvor/utils/console.h"
#include "comptabilite_pelvor/utils/erreurs.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>
#include <optional>

namespace comptabilite_pelvor::stockage {

using modeles::Compte;
using modeles::Ecriture;
using modeles::Exercice;
using modeles::LigneEcriture;
using modeles::Tiers;
using utils::JsonValue;

namespace {

JsonValue texte(const QString &s) { return JsonValue::string(s); }
// An absent value is written as null instead of dropping the member, so the set of members stays
// the same for each record. texte_optionnel turns that null back into an absent value, while a
// present but empty string stays a string both ways.
JsonValue texte_ou_null(const std::optional<QString> &s) {
    return s ? JsonValue::string(*s) : JsonValue();
}
// Refuses a missing date here, because lire_date would reject the document on the way back. The
// throw ends the whole export while it is still being composed in memory.
JsonValue date_json(const QDate &d) {
    if (!d.isValid()) throw ErreurValeur(QStringLiteral("Date manquante ou invalide"));
    return JsonValue::string(d.toString(Qt::ISODate));
}

// The order of the set_member calls is the order of members in the document, so moving a line
// changes the exported file. The names must match those looked up in lire_compte.
JsonValue compte_json(const Compte &c) {
    JsonValue o = JsonValue::object();
    o.set_member(QStringLiteral("code"), texte(c.code));
    o.set_member(QStringLiteral("libelle"), texte(c.libelle));
    o.set_member(QStringLiteral("nature"), texte(c.nature));
    o.set_member(QStringLiteral("sens"), texte(c.sens));
    o.set_member(QStringLiteral("parent"), texte_ou_null(c.parent));
    o.set_member(QStringLiteral("niveau"), JsonValue::integer(c.niveau));
    o.set_member(QStringLiteral("type"), texte(c.type));
    o.set_member(QStringLiteral("est_mouvement"), JsonValue::boolean(c.est_mouvement));
    o.set_member(QStringLiteral("categorie"), texte(c.categorie));
    o.set_member(QStringLiteral("actif"), JsonValue::boolean(c.actif));
    return o;
}

// Lines are nested inside their entry, which is why they need no entry id of their own.
JsonValue ecriture_json(const Ecriture &e) {
    JsonValue lignes = JsonValue::array();
    for (const LigneEcriture &l : e.lignes) {
        JsonValue o = JsonValue::object();
        o.set_member(QStringLiteral("compte"), texte(l.compte));
        // Amounts go out as digit strings, 250 francs as "250", so a reader that holds JSON
        // numbers as floating point cannot round them. lire_montant accepts this form.
        o.set_member(QStringLiteral("debit"), texte(QString::number(l.debit)));
        o.set_member(QStringLiteral("credit"), texte(QString::number(l.credit)));
        o.set_member(QStringLiteral("libelle"), texte_ou_null(l.libelle));
        lignes.append(std::move(o));
    }
    JsonValue o = JsonValue::object();
    o.set_member(QStringLiteral("id"), texte(e.id));
    // Throws on an invalid date, as date_creation does below, so a single undated entry stops the
    // export.
    o.set_member(QStringLiteral("date"), date_json(e.date));
    o.set_member(QStringLiteral("libelle"), texte(e.libelle));
    o.set_member(QStringLiteral("journal"), texte(e.journal));
    o.set_member(QStringLiteral("piece"), texte_ou_null(e.piece));
    o.set_member(QStringLiteral("lignes"), std::move(lignes));
    o.set_member(QStringLiteral("date_creation"), date_json(e.date_creation));
    return o;
}

JsonValue exercice_json(const Exercice &x) {
    JsonValue o = JsonValue::object();
    o.set_member(QStringLiteral("code"), texte(x.code));
    o.set_member(QStringLiteral("date_debut"), date_json(x.date_debut));
    o.set_member(QStringLiteral("date_fin"), date_json(x.date_fin));
    o.set_member(QStringLiteral("cloture"), JsonValue::boolean(x.cloture));
    // Unlike the two bounds, the closing date may be missing: an absent or invalid one becomes
    // null instead of making date_json throw. lire_exercice reads that null as no closing date.
    o.set_member(QStringLiteral("date_cloture"),
                 x.date_cloture && x.date_cloture->isValid() ? date_json(*x.date_cloture) : JsonValue());
    return o;
}

JsonValue tiers_json(const Tiers &t) {
    JsonValue o = JsonValue::object();
    o.set_member(QStringLiteral("code"), texte(t.code));
    o.set_member(QStringLiteral("nom"), texte(t.nom));
    o.set_member(QStringLiteral("type"), texte(t.type));
    o.set_member(QStringLiteral("compte"), texte(t.compte));
    o.set_member(QStringLiteral("adresse"), texte_ou_null(t.adresse));
    o.set_member(QStringLiteral("telephone"), texte_ou_null(t.telephone));
    o.set_member(QStringLiteral("email"), texte_ou_null(t.email));
    o.set_member(QStringLiteral("identifiant_fiscal"), texte_ou_null(t.identifiant_fiscal));
    o.set_member(QStringLiteral("actif"), JsonValue::boolean(t.actif));
    return o;
}

// --- reading ---

[[noreturn]] void refuser(const QString &message) { throw ErreurValeur(message); }

// Refuses only a member that is absent; one that is present but null passes and is left to the
// typed reader that follows. The result refers into the object given, so it must not outlive it.
const JsonValue &requis(const JsonValue &o, const QString &cle) {
    const JsonValue *v = o.member(cle);
    if (!v) refuser(QLatin1Char('\'') + cle + QLatin1Char('\''));
    return *v;
}

// Nothing is converted: an account code given as the number 411 is refused, only "411" is taken.
QString lire_texte(const JsonValue &v, const QString &cle) {
    if (!v.is_string()) refuser(QStringLiteral("Le champ '%1' doit être un texte").arg(cle));
    return v.as_string();
}

QString texte_requis(const JsonValue &o, const QString &cle) { return lire_texte(requis(o, cle), cle); }

// The default stands in for an absent member only. A null is passed to lire_texte and refused.
QString texte_defaut(const JsonValue &o, const QString &cle, const QString &defaut) {
    const JsonValue *v = o.member(cle);
    return v ? lire_texte(*v, cle) : defaut;
}

// Absent and null both mean no value here, which is the difference from texte_defaut; any other
// type than text is still refused.
std::optional<QString> texte_optionnel(const JsonValue &o, const QString &cle) {
    const JsonValue *v = o.member(cle);
    if (!v || v->is_null()) return std::nullopt;
    return lire_texte(*v, cle);
}

// Takes true and false only. A null, a 0 or a "true" in quotes is refused rather than read as the
// default.
bool booleen(const JsonValue &o, const QString &cle, bool defaut) {
    const JsonValue *v = o.member(cle);
    if (!v) return defaut;
    if (v->type() != JsonValue::Type::Bool)
        refuser(QStringLiteral("Le champ '%1' doit être vrai ou faux").arg(cle));
    return v->as_bool();
}

// Checks the shape first and the calendar second. The pattern keeps out "2024-01-05T10:00", and
// QDate then turns down "2024-02-30", which has the right shape but is no real day.
QDate lire_date(const JsonValue &v, const QString &cle) {
    static const QRegularExpression forme(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    // A value that is not text becomes an empty string, which fails the pattern and so ends in the
    // same message as a badly written date.
    const QString s = v.is_string() ? v.as_string() : QString();
    const QDate d = forme.match(s).hasMatch() ? QDate::fromString(s, Qt::ISODate) : QDate();
    if (!d.isValid())
        refuser(QStringLiteral("Le champ '%1' doit être une date AAAA-MM-JJ").arg(cle));
    return d;
}

// Whole francs: a digit string (a fraction of zeros only is accepted), a JSON
// integer, or a JSON number with no fractional part.
qint64 lire_montant(const JsonValue &v, const QString &cle) {
    const QString erreur = QStringLiteral("Le montant '%1' doit être un nombre entier de francs").arg(cle);
    switch (v.type()) {
    case JsonValue::Type::Integer: return v.as_integer();
    case JsonValue::Type::Double: {
        const double d = v.as_double();
        // 250.0 passes and 250.5 does not. The bound lies under 2^53, about 9.007e15, up to which
        // a double holds each whole number exactly, and it must be tested before the cast because
        // converting a double outside the qint64 range is undefined.
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.0e15) refuser(erreur);
        return static_cast<qint64>(d);
    }
    case JsonValue::Type::String: {
        // "250", "250." and "250.00" all give 250, "-250" gives -250, and "250.50" or "+250" is
        // refused. At most 18 digits are taken, which always fit a qint64 (its maximum has 19), so
        // toLongLong cannot overflow.
        static const QRegularExpression forme(QStringLiteral("^(-?\\d{1,18})(?:\\.0*)?$"));
        const auto m = forme.match(v.as_string());
        if (!m.hasMatch()) refuser(erreur);
        return m.captured(1).toLongLong();
    }
    // Null, booleans, arrays and objects end here. No return is needed after it because refuser is
    // declared noreturn.
    default: refuser(erreur);
    }
}

// A document without this collection is read as if it were empty, but a null or an object in its
// place is refused.
const std::vector<JsonValue> &collection(const JsonValue &racine, const QString &cle) {
    // Static because the function returns a reference: a local list would be gone before the
    // caller's loop starts.
    static const std::vector<JsonValue> vide;
    const JsonValue *v = racine.member(cle);
    if (!v) return vide;
    if (!v->is_array()) refuser(QStringLiteral("Le champ '%1' doit être une liste").arg(cle));
    return v->elements();
}

// Must wrap an element before its members are looked up. It hands back the same reference, so it
// can sit directly inside the call to a record reader.
const JsonValue &objet(const JsonValue &v, const QString &cle) {
    if (!v.is_object()) refuser(QStringLiteral("Un élément de '%1' n'est pas un objet").arg(cle));
    return v;
}

// Code, label, nature and sens are required; the other members fall back to a parentless, active
// movement account of level 1, type "compte" and category "bilan".
Compte lire_compte(const JsonValue &o) {
    // Reading into locals fixes the order of the checks: with both code and libelle missing,
    // 'code' is the one named. Constructor arguments have no such fixed order.
    const QString code = texte_requis(o, QStringLiteral("code"));
    const QString libelle = texte_requis(o, QStringLiteral("libelle"));
    const QString nature = texte_requis(o, QStringLiteral("nature"));
    const QString sens = texte_requis(o, QStringLiteral("sens"));
    int niveau = 1;
    if (const JsonValue *v = o.member(QStringLiteral("niveau"))) {
        // The range is tested on the 64-bit value, before it is narrowed to int. A value typed
        // Double is refused even when it is whole, which is stricter than for amounts.
        if (v->type() != JsonValue::Type::Integer || v->as_integer() < 0 || v->as_integer() > 1000)
            refuser(QStringLiteral("Le champ 'niveau' doit être un nombre entier"));
        niveau = static_cast<int>(v->as_integer());
    }
    return Compte(code, libelle, nature, sens, texte_optionnel(o, QStringLiteral("parent")), niveau,
                  texte_defaut(o, QStringLiteral("type"), QStringLiteral("compte")),
                  booleen(o, QStringLiteral("est_mouvement"), true),
                  texte_defaut(o, QStringLiteral("categorie"), QStringLiteral("bilan")),
                  booleen(o, QStringLiteral("actif"), true));
}

// True for null, false, 0, "", [] and {}. It lets a closing date be left blank in several ways,
// where lire_date alone would refuse them.
bool vide_au_sens_large(const JsonValue &v) {
    switch (v.type()) {
    case JsonValue::Type::Null: return true;
    case JsonValue::Type::Bool: return !v.as_bool();
    case JsonValue::Type::Integer: return v.as_integer() == 0;
    case JsonValue::Type::Double: return v.as_double() == 0.0;
    case JsonValue::Type::String: return v.as_string().isEmpty();
    case JsonValue::Type::Array: return v.elements().empty();
    case JsonValue::Type::Object: return v.keys().isEmpty();
    }
    return false;
}

// The cloture flag and the closing date are read independently; this function does not compare
// them, and passes both to the Exercice constructor.
Exercice lire_exercice(const JsonValue &o) {
    const QString code = texte_requis(o, QStringLiteral("code"));
    const QDate debut = lire_date(requis(o, QStringLiteral("date_debut")), QStringLiteral("date_debut"));
    const QDate fin = lire_date(requis(o, QStringLiteral("date_fin")), QStringLiteral("date_fin"));
    const bool cloture = booleen(o, QStringLiteral("cloture"), false);
    std::optional<QDate> date_cloture;
    const JsonValue *v = o.member(QStringLiteral("date_cloture"));
    // Only a value that is not blank must be a proper date: null or false leaves the year without
    // a closing date, while "hier" is refused.
    if (v && !vide_au_sens_large(*v)) date_cloture = lire_date(*v, QStringLiteral("date_cloture"));
    return Exercice(code, debut, fin, cloture, date_cloture);
}

// The members are read as constructor arguments, whose evaluation order C++ leaves open, so when
// several are bad, which one is named in the message is not fixed.
Tiers lire_tiers(const JsonValue &o) {
    return Tiers(texte_requis(o, QStringLiteral("code")), texte_requis(o, QStringLiteral("nom")),
                 texte_requis(o, QStringLiteral("type")), texte_requis(o, QStringLiteral("compte")),
                 texte_optionnel(o, QStringLiteral("adresse")),
                 texte_optionnel(o, QStringLiteral("telephone")),
                 texte_optionnel(o, QStringLiteral("email")),
                 texte_optionnel(o, QStringLiteral("identifiant_fiscal")),
                 booleen(o, QStringLiteral("actif"), true));
}

// The id and creation date are required and kept as read, so an entry that is exported and
// imported again stays under the same key.
Ecriture lire_ecriture(const JsonValue &o) {
    const QString id = texte_requis(o, QStringLiteral("id"));
    const QDate date = lire_date(requis(o, QStringLiteral("date")), QStringLiteral("date"));
    const QString libelle = texte_requis(o, QStringLiteral("libelle"));
    const JsonValue &lignes_json = requis(o, QStringLiteral("lignes"));
    if (!lignes_json.is_array()) refuser(QStringLiteral("Le champ 'lignes' doit être une liste"));
    std::vector<LigneEcriture> lignes;
    for (const JsonValue &l : lignes_json.elements()) {
        const JsonValue &lo = objet(l, QStringLiteral("lignes"));
        const QString compte = texte_requis(lo, QStringLiteral("compte"));
        // Both sides must be present on a line, the unused one too: a debit of "250" needs a
        // credit of "0" beside it.
        const qint64 debit = lire_montant(requis(lo, QStringLiteral("debit")), QStringLiteral("debit"));
        const qint64 credit = lire_montant(requis(lo, QStringLiteral("credit")), QStringLiteral("credit"));
        lignes.emplace_back(compte, debit, credit, texte_optionnel(lo, QStringLiteral("libelle")));
    }
    const QDate creation =
        lire_date(requis(o, QStringLiteral("date_creation")), QStringLiteral("date_creation"));
    // The lines are moved into the entry, so the local list must not be used after this. An entry
    // that names no journal goes to "OD".
    return Ecriture(date, libelle, std::move(lignes),
                    texte_defaut(o, QStringLiteral("journal"), QStringLiteral("OD")),
                    texte_optionnel(o, QStringLiteral("piece")), id, creation);
}

}  // namespace

// Composes the whole document in memory and touches no file. The root members come out in the
// order they are set below, and each list keeps the order it has in contenu.
QByteArray ecrire_document(const ContenuDocument &contenu) {
    JsonValue comptes = JsonValue::array();
    for (const Compte &c : contenu.comptes) comptes.append(compte_json(c));
    JsonValue ecritures = JsonValue::array();
    for (const Ecriture &e : contenu.ecritures) ecritures.append(ecriture_json(e));
    JsonValue exercices = JsonValue::array();
    for (const Exercice &x : contenu.exercices) exercices.append(exercice_json(x));
    JsonValue tiers = JsonValue::array();
    for (const Tiers &t : contenu.tiers) tiers.append(tiers_json(t));
    JsonValue racine = JsonValue::object();
    racine.set_member(QStringLiteral("comptes"), std::move(comptes));
    racine.set_member(QStringLiteral("ecritures"), std::move(ecritures));
    racine.set_member(QStringLiteral("exercices"), std::move(exercices));
    racine.set_member(QStringLiteral("tiers"), std::move(tiers));
    QByteArray octets = racine.dump(2);
#ifdef Q_OS_WIN
    // Strings escape their line breaks, so every raw one is a layout line end.
    octets.replace("\n", "\r\n");
#endif
    return octets;
}

// Collections are read in the order accounts, years, third parties, entries, so the first bad
// record in that order decides the message. Root members with other names are not looked up, and
// records sharing a key are all kept in the lists.
ContenuDocument lire_document(const QByteArray &utf8) {
    QString erreur;
    const JsonValue racine = JsonValue::parse(utf8, &erreur);
    // A parse failure is known by its message alone, so this test must come before racine is used.
    if (!erreur.isEmpty()) refuser(erreur);
    if (!racine.is_object()) refuser(QStringLiteral("Le document n'est pas un objet JSON"));
    ContenuDocument c;
    for (const JsonValue &v : collection(racine, QStringLiteral("comptes")))
        c.comptes.push_back(lire_compte(objet(v, QStringLiteral("comptes"))));
    for (const JsonValue &v : collection(racine, QStringLiteral("exercices")))
        c.exercices.push_back(lire_exercice(objet(v, QStringLiteral("exercices"))));
    for (const JsonValue &v : collection(racine, QStringLiteral("tiers")))
        c.tiers.push_back(lire_tiers(objet(v, QStringLiteral("tiers"))));
    for (const JsonValue &v : collection(racine, QStringLiteral("ecritures")))
        c.ecritures.push_back(lire_ecriture(objet(v, QStringLiteral("ecritures"))));
    return c;
}

// Opened without the text flag, so the parser gets the bytes exactly as they are on disk.
QByteArray lire_fichier(const QString &fichier) {
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        throw ErreurFichier(QStringLiteral("Impossible de lire le fichier %1 : %2")
                                .arg(fichier, f.errorString()));
    return f.readAll();
}

// The steps stop at the first failure, and a short write counts as one. The target is replaced
// only by commit; leaving earlier destroys the QSaveFile, which discards its temporary file. No
// text flag is set, since ecrire_document has already chosen the line ends.
void ecrire_fichier(const QString &fichier, const QByteArray &contenu) {
    QSaveFile f(fichier);
    if (!f.open(QIODevice::WriteOnly) || f.write(contenu) != contenu.size() || !f.commit())
        throw ErreurFichier(QStringLiteral("Impossible d'écrire le fichier %1 : %2")
                                .arg(fichier, f.errorString()));
}

// Only prints: the caller still has to return false itself. The same holds for the import message
// below.
void signaler_echec_sauvegarde(const QString &texte) {
    utils::ecrire_console(QStringLiteral("Erreur lors de la sauvegarde: ") + texte + QLatin1Char('\n'));
}

void signaler_echec_chargement(const QString &texte) {
    utils::ecrire_console(QStringLiteral("Erreur lors du chargement: ") + texte + QLatin1Char('\n'));
}

}  // namespace comptabilite_pelvor::stockage
