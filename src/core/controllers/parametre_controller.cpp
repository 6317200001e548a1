/*
 * Stores and reads settings as texts filed under a category and a key, for several settings pages
 * at once. Storage is left to parametres::stockage; the methods here choose the category, open the
 * unit of work of a write and turn an exception into false, a default or an empty map. Page loads
 * go through charger_page and page saves through sauver_page, which both hand the map to the
 * signal given as a member pointer. m_derniere_erreur is shared by _set and enregistrer_ensemble:
 * a failure fills it and a success does not clear it, so it means something just after one of them
 * answered false.
 */
#include "core/controllers/parametre_controller.h"

#include "core/controllers/parametres/entreprise_controller.h"
#include "core/controllers/parametres/facturation_controller.h"
#include "core/controllers/parametres/installation_controller.h"
#include "core/db/erreurs_db.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/platform/systeme.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

using platform::console;
using parametres::Parametres;

namespace {

const QString ENTREPRISE = QStringLiteral("entreprise");
const QString BOUTIQUE = QStringLiteral("boutique");

// Company key -> shop key, in order.
const std::pair<QString, QString> CORRESPONDANCE[] = {
    {QStringLiteral("nom_entreprise"), QStringLiteral("nom_boutique")},
    {QStringLiteral("telephone"), QStringLiteral("telephone")},
    {QStringLiteral("adresse"), QStringLiteral("adresse")},
};

// True for a key that is missing from the map, holds no value or holds an empty text; value()
// gives an invalid QVariant for a missing key, so no contains() test is needed first. A text of
// spaces counts as filled.
bool vide(const Parametres& p, const QString& cle)
{
    return parametres::est_absent(p.value(cle)) || p.value(cle).toString().isEmpty();
}

} // namespace

// Built on the first call and then shared by reference. Vectors of pairs keep the order written
// here, which a map would replace by key order. Every value is a text, numbers and yes/no answers
// included, because that is the form the storage keeps.
const ParametreController::Table& ParametreController::PARAMETRES_DEFAUT()
{
    static const Table table = {
        {QStringLiteral("entreprise"),
         {{QStringLiteral("nom_entreprise"), QStringLiteral("Mon Entreprise")},
          {QStringLiteral("adresse"), QString()},
          {QStringLiteral("telephone"), QString()},
          {QStringLiteral("email"), QString()},
          {QStringLiteral("nif"), QString()},
          {QStringLiteral("stat"), QString()},
          {QStringLiteral("rc"), QString()}}},
        {QStringLiteral("boutique"),
         {{QStringLiteral("nom_boutique"), QStringLiteral("Ma Boutique")},
          {QStringLiteral("devise"), QStringLiteral("FCFA")},
          {QStringLiteral("tva"), QStringLiteral("0")},
          {QStringLiteral("arrondi"), QStringLiteral("0")},
          {QStringLiteral("impression_auto"), QStringLiteral("non")},
          {QStringLiteral("caisse_initiale"), QStringLiteral("0")}}},
        {QStringLiteral("stock"),
         {{QStringLiteral("alerte_stock"), QStringLiteral("10")},
          {QStringLiteral("gestion_lot"), QStringLiteral("non")},
          {QStringLiteral("date_expiration"), QStringLiteral("non")},
          {QStringLiteral("stock_negatif"), QStringLiteral("non")},
          {QStringLiteral("unite_defaut"), QStringLiteral("Pièce")}}},
        {QStringLiteral("facturation"),
         {{QStringLiteral("prefixe_facture"), QStringLiteral("FACT-")},
          {QStringLiteral("prochain_numero"), QStringLiteral("1")},
          {QStringLiteral("format_papier"), QStringLiteral("A4")},
          {QStringLiteral("pied_page"), QStringLiteral("Merci de votre visite")}}},
        {QStringLiteral("imprimante"),
         {{QStringLiteral("nom_imprimante"), QString()},
          {QStringLiteral("type_impression"), QStringLiteral("thermal")},
          {QStringLiteral("largeur_ticket"), QStringLiteral("58")}}},
        {QStringLiteral("sauvegarde"),
         {{QStringLiteral("dossier_sauvegarde"), QStringLiteral("backups/")},
          {QStringLiteral("sauvegarde_auto"), QStringLiteral("non")},
          {QStringLiteral("frequence_sauvegarde"), QStringLiteral("7")},
          {QStringLiteral("nb_sauvegardes"), QStringLiteral("10")}}},
    };
    return table;
}

ParametreController::ParametreController() : QObject(nullptr)
{
    console(QStringLiteral("🔧 ParametreController initialisé"));
}

// ---- storage ------------------------------------------------------------------

QString ParametreController::_get(const QString& categorie, const QString& cle, const QString& defaut) const
{
    // A failed read and a key with no row both come back as defaut, so the caller cannot tell them
    // apart here. A stored empty text is a value and is returned as it is.
    return parametres::stockage::get(categorie, cle, defaut);
}

// Writes one key in a unit of work of its own. Unlike _save_all, it does not skip an absent value:
// an invalid QVariant is stored as an empty text, which is how a key gets blanked.
bool ParametreController::_set(const QString& categorie, const QString& cle, const QVariant& valeur)
{
    try {
        session_scope([&](Session& s) { parametres::stockage::ecrire(s, categorie, cle, valeur); });
        return true;
    } catch (const std::exception& e) {
        m_derniere_erreur = traduire_erreur_db(e, {}, QStringLiteral("paramètres ") + categorie);
        console(QStringLiteral("Erreur sauvegarde ") + categorie + QStringLiteral(": ") + m_derniere_erreur);
        return false;
    }
}

// An unreadable category looks the same as an empty one to the caller. Code that writes when it
// finds nothing must call stockage::get_all itself, as charger_parametres_installation does.
Parametres ParametreController::_get_all(const QString& categorie) const
{
    try {
        return parametres::stockage::get_all(categorie);
    } catch (const std::exception&) {
        return {};
    }
}

// Keys missing from params keep their stored value, and so do keys whose value is absent: a save
// adds or updates rows and deletes none.
bool ParametreController::_save_all(const QString& categorie, const Parametres& params)
{
    return enregistrer_ensemble({{categorie, params}});
}

bool ParametreController::enregistrer_ensemble(const std::vector<std::pair<QString, Parametres>>& categories)
{
    try {
        // The single session_scope around the loop is what ties the categories together: an
        // exception on the second one also undoes the rows already written for the first.
        session_scope([&](Session& s) {
            for (const auto& [categorie, params] : categories)
                parametres::stockage::ecrire_tout(s, categorie, params);
        });
        return true;
    } catch (const std::exception& e) {
        // The message names every category of the batch, not the one that failed, for example
        // "paramètres entreprise, boutique", since the whole batch was rolled back.
        QStringList noms;
        for (const auto& c : categories)
            noms << c.first;
        const QString categorie = noms.join(QStringLiteral(", "));
        m_derniere_erreur = traduire_erreur_db(e, {}, QStringLiteral("paramètres ") + categorie);
        console(QStringLiteral("Erreur sauvegarde ") + categorie + QStringLiteral(": ") + m_derniere_erreur);
        return false;
    }
}

// ---- pages --------------------------------------------------------------------

void ParametreController::oui_non(Parametres& params, std::initializer_list<const char*> cles) const
{
    // Only keys present in the map are rewritten. Adding a missing one as "non" would overwrite
    // the stored answer when a page saves part of its keys. A key present with no value does
    // become "non", and is then stored.
    for (const char* c : cles) {
        const QString cle = QString::fromUtf8(c);
        if (params.contains(cle))
            params.insert(cle, parametres::oui_non(params.value(cle)));
    }
}

// The signal goes out on each load, with an empty map too when the category is empty or
// unreadable, and before the return: connected views in the same thread are updated by the time
// the caller gets its copy.
Parametres ParametreController::charger_page(const QString& categorie, Annonce annonce)
{
    const Parametres p = _get_all(categorie);
    emit(this->*annonce)(p);
    return p;
}

// The answers are normalised before the write and inside the caller's own map, so a true for
// impression_auto is "oui" in the database, in the signal and in the caller's hands, even if the
// save then fails. Other values are announced as given: a number 18 goes out as a number, while a
// later load gives the text "18".
bool ParametreController::sauver_page(const QString& categorie, Parametres& params,
                                      std::initializer_list<const char*> oui_non_cles, Annonce annonce)
{
    oui_non(params, oui_non_cles);
    const bool ok = _save_all(categorie, params);
    if (ok)
        emit(this->*annonce)(params);
    return ok;
}

Parametres ParametreController::charger_parametres_boutique()
{
    return charger_page(BOUTIQUE, &ParametreController::boutique_charges);
}

bool ParametreController::sauvegarder_parametres_boutique(Parametres& params)
{
    return sauver_page(BOUTIQUE, params, {"impression_auto"}, &ParametreController::boutique_charges);
}

Parametres ParametreController::charger_parametres_stock()
{
    return charger_page(QStringLiteral("stock"), &ParametreController::stock_charges);
}

bool ParametreController::sauvegarder_parametres_stock(Parametres& params)
{
    // These three keys must match the names the page puts in the map: a name that is not found is
    // passed over silently and its value is stored without being turned into "oui" or "non".
    return sauver_page(QStringLiteral("stock"), params, {"gestion_lot", "date_expiration", "stock_negatif"},
                       &ParametreController::stock_charges);
}

Parametres ParametreController::charger_parametres_facturation()
{
    return charger_page(QStringLiteral("facturation"), &ParametreController::facturation_charges);
}

bool ParametreController::sauvegarder_parametres_facturation(Parametres& params)
{
    return sauver_page(QStringLiteral("facturation"), params, {}, &ParametreController::facturation_charges);
}

Parametres ParametreController::charger_parametres_imprimante()
{
    return charger_page(QStringLiteral("imprimante"), &ParametreController::imprimante_charges);
}

bool ParametreController::sauvegarder_parametres_imprimante(Parametres& params)
{
    return sauver_page(QStringLiteral("imprimante"), params, {}, &ParametreController::imprimante_charges);
}

Parametres ParametreController::charger_parametres_sauvegarde()
{
    return charger_page(QStringLiteral("sauvegarde"), &ParametreController::sauvegarde_charges);
}

bool ParametreController::sauvegarder_parametres_sauvegarde(Parametres& params)
{
    return sauver_page(QStringLiteral("sauvegarde"), params, {"sauvegarde_auto"}, &ParametreController::sauvegarde_charges);
}

// ---- company and logo -----------------------------------------------------------

Parametres ParametreController::charger_parametres_entreprise()
{
    Parametres params = _get_all(ENTREPRISE);
    // The company name alone decides whether the shop is consulted. With a name stored, an empty
    // telephone stays empty; with no name, each of the three keys is looked at.
    if (params.isEmpty() || vide(params, QStringLiteral("nom_entreprise"))) {
        const Parametres boutique = _get_all(BOUTIQUE);
        // Only gaps are filled. With an empty company name, telephone "70" and a shop holding
        // "Alpha" and "71", the result has the name "Alpha" and keeps telephone "70". The
        // contains() test avoids adding a key the shop does not have either.
        for (const auto& [cle_entreprise, cle_boutique] : CORRESPONDANCE)
            if (boutique.contains(cle_boutique) && vide(params, cle_entreprise))
                params.insert(cle_entreprise, boutique.value(cle_boutique));
    }
    emit entreprise_charges(params);
    return params;
}

bool ParametreController::sauvegarder_parametres_entreprise(const Parametres& params)
{
    // Holds just the keys that params brings, under their shop names, so saving a map with only
    // adresse leaves the shop's name and telephone alone. An empty text is copied as well and
    // blanks the shop's value.
    Parametres boutique;
    for (const auto& [cle_entreprise, cle_boutique] : CORRESPONDANCE)
        if (params.contains(cle_entreprise))
            boutique.insert(cle_boutique, params.value(cle_entreprise));
    // One unit of work: a refused shop copy leaves the company keys as they
    // were too, so the documents never read a name half saved, and the page
    // says the save failed.
    std::vector<std::pair<QString, Parametres>> ecritures{{ENTREPRISE, params}};
    if (!boutique.isEmpty())
        ecritures.emplace_back(BOUTIQUE, boutique);
    if (!enregistrer_ensemble(ecritures)) {
        // enregistrer_ensemble has just set this sentence, so it describes this very failure.
        emit erreur_signal(m_derniere_erreur);
        return false;
    }
    emit entreprise_charges(params);
    return true;
}

QString ParametreController::get_chemin_logo() const
{
    return _get(ENTREPRISE, QStringLiteral("logo_path"), QString());
}

QString ParametreController::get_chemin_logo_absolu() const
{
    QString joint;
    // joint receives the path that was tried. An empty result with joint filled means a logo is
    // recorded but not found, which is worth a console line; with both empty the method stays
    // quiet.
    const QString chemin = parametres::logo_absolu(get_chemin_logo(), &joint);
    if (chemin.isEmpty() && !joint.isEmpty())
        console(QStringLiteral("⚠️ Logo non trouvé: ") + joint);
    return chemin;
}

// The copy comes before the setting: if it throws, the method returns at once and logo_path still
// names the previous logo. The text of the pair is then the reason of the failure; after a success
// it is the relative path that was stored.
std::pair<bool, QString> ParametreController::sauvegarder_logo(const QString& chemin)
{
    QString relatif;
    try {
        relatif = parametres::copier_logo(chemin);
    } catch (const std::exception& e) {
        const QString raison = phrase_pour_exception(e);
        console(QStringLiteral("❌ Erreur sauvegarde logo: ") + raison);
        return {false, raison};
    }
    const bool ok = _set(ENTREPRISE, QStringLiteral("logo_path"), relatif);
    if (ok)
        console(QStringLiteral("✅ Logo sauvegardé: ") + relatif);
    return {ok, relatif};
}

// ---- invoice numbers ------------------------------------------------------------

QString ParametreController::generer_numero_facture()
{
    // The exception stops here and becomes a signal plus an empty text, so a caller must test for
    // the empty text before putting the number on an invoice. derniere_erreur() is not changed by
    // this path.
    try {
        return parametres::tirer_numero_facture();
    } catch (const std::exception& e) {
        emit erreur_signal(traduire_erreur_db(e, {}, QStringLiteral("numéro de facture")));
        return QString();
    }
}

// ---- defaults and installation ------------------------------------------------------

bool ParametreController::initialiser_parametres_systeme()
{
    // Values already stored under the default keys are replaced, prochain_numero going back to "1"
    // among them. Keys outside the table, such as logo_path, are not touched.
    bool tout = true;
    for (const auto& [categorie, cles] : PARAMETRES_DEFAUT()) {
        Parametres p;
        // A null default goes in as an empty text, so the key gets a row with an empty value.
        for (const auto& [cle, valeur] : cles)
            p.insert(cle, valeur.isNull() ? QStringLiteral("") : valeur);
        // The save stands on the left of && on purpose: written the other way round, the first
        // failure would short-circuit the test and the remaining categories would not be written.
        tout = _save_all(categorie, p) && tout;
    }
    return tout;
}

Parametres ParametreController::charger_parametres_installation()
{
    const QString categorie = QStringLiteral("installation");
    Parametres params;
    try {
        // Called directly instead of _get_all, which would turn a read failure into an empty map
        // and lead to the creation below.
        params = parametres::stockage::get_all(categorie);
    } catch (const std::exception& e) {
        // An unreadable record is not a missing one: writing a new one would
        // replace the real installation date.
        console(QStringLiteral("Erreur lecture installation: ") + traduire_erreur_db(e, {}, categorie));
        return {};
    }
    // Reached only after a successful read, so empty really means that nothing is recorded yet.
    // Later calls find the rows and keep the first dates.
    if (params.isEmpty()) {
        params.insert(QStringLiteral("version"), QStringLiteral("2.0.0"));
        params.insert(QStringLiteral("date_installation"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        params.insert(QStringLiteral("premiere_connexion"),
                      QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        params.insert(QStringLiteral("systeme"), platform::nom_systeme());
        params.insert(QStringLiteral("utilisateur"), platform::nom_connexion());
        _save_all(categorie, params);
    }
    emit installation_charges(params);
    return params;
}

bool ParametreController::sauvegarder_parametres_installation(const Parametres& params)
{
    const bool ok = _save_all(QStringLiteral("installation"), params);
    if (ok)
        emit installation_charges(params);
    return ok;
}

// ---- the tabbed views' reads and writes ---------------------------------------------

Parametres ParametreController::charger()
{
    return charger_parametres_entreprise();
}

std::pair<QString, QString> ParametreController::separer(const QString& cle_pointee)
{
    // "backup.dossier" gives ("backup", "dossier") and "theme" gives ("app", "theme"). Only the
    // first dot counts, so "a.b.c" gives ("a", "b.c"): a key may contain dots, a category may not.
    const qsizetype point = cle_pointee.indexOf(QLatin1Char('.'));
    if (point < 0)
        return {QStringLiteral("app"), cle_pointee};
    return {cle_pointee.left(point), cle_pointee.mid(point + 1)};
}

QVariant ParametreController::get(const QString& cle_pointee, const QVariant& defaut) const
{
    const auto [categorie, cle] = separer(cle_pointee);
    const auto v = parametres::stockage::trouver(categorie, cle);
    // The optional separates a stored empty text, returned as it is, from a missing row or a
    // failed read, which give defaut. A stored value comes back as a text whatever type was given
    // to set().
    return v ? QVariant(*v) : defaut;
}

bool ParametreController::set(const QString& cle_pointee, const QVariant& valeur)
{
    const auto [categorie, cle] = separer(cle_pointee);
    try {
        // Goes to the storage rather than through _set, so that the failure is told by
        // erreur_signal with a sentence naming the full dotted key.
        session_scope([&](Session& s) { parametres::stockage::ecrire(s, categorie, cle, valeur); });
        return true;
    } catch (const std::exception& e) {
        emit erreur_signal(traduire_erreur_db(e, QStringLiteral("le réglage n'a pas été enregistré"),
                                              QStringLiteral("paramètre ") + cle_pointee));
        return false;
    }
}

Parametres ParametreController::get_backup_config() const
{
    return _get_all(QStringLiteral("backup"));
}

QString ParametreController::get_theme() const
{
    return _get(QStringLiteral("app"), QStringLiteral("theme"), QStringLiteral("pelvor"));
}

bool ParametreController::set_theme(const QString& theme)
{
    // The dotted key must lead to the same category and key that get_theme reads: "app" and
    // "theme".
    return set(QStringLiteral("app.theme"), theme);
}
