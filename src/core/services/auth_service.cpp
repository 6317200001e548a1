/*
 * Keeps the login accounts: seeds a first administrator, checks logins, holds the current user in
 * memory and lets an administrator list, create, change and delete accounts. The constructor
 * checks the file, makes sure the table exists, then seeds at once or leaves the seed pending; a
 * pending seed can be prepared on a background thread and is completed by the first call that
 * needs it, at the latest by the destructor. Rights are judged on the record stored at login,
 * whose role is normalised there. After a successful login, creation, change or deletion, the
 * account is copied into the shop's database, and a failure of that copy is only logged.
 */
#include "core/services/auth_service.h"

#include "core/platform/console.h"

#include "core/auth/autorisation.h"
#include "core/config/database.h"
#include "core/db/base.h"
#include "core/db/erreurs_db.h"
#include "core/db/verification.h"
#include "core/db/models/parametre.h"
#include "core/db/models/utilisateur.h"

#include <QDateTime>
#include <QFileInfo>

#include <spdlog/spdlog.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <utility>

namespace {

using platform::console;

const QString TABLE_UTILISATEURS = QStringLiteral("utilisateurs");
// Shared by the seed, the placeholder of the login list and the refusal to delete, so the three
// must keep naming the same account.
const QString LOGIN_ADMIN = QStringLiteral("admin");
// Fixed address of the seeded administrator (the column is unique and required).
const QString EMAIL_ADMIN = QStringLiteral("admin@pelvorpos.local");
const QString NOM_ADMIN = QStringLiteral("Administrateur");

// Seeds the first administrator into an empty table, in the caller's unit of
// work; false when the table holds an account (another program's seed).
bool amorcer_admin(Session& s, const QString& mot_de_passe)
{
    // Any account counts here, active or not and whatever its role. The test and the insert share
    // the caller's unit of work, so running the seed again on a filled table changes nothing.
    if (Utilisateur::mapper().count(s) > 0)
        return false;
    Utilisateur admin;
    admin.login = LOGIN_ADMIN;
    admin.email = EMAIL_ADMIN;
    admin.nom = NOM_ADMIN;
    admin.role = QStringLiteral("admin");
    admin.actif = true;
    admin.set_password(mot_de_passe);
    Utilisateur::mapper().insert(s, admin);
    return true;
}

void annoncer_amorce(bool cree)
{
    console(cree ? QStringLiteral("✅ Compte admin créé: login=admin")
                 : QStringLiteral("✅ Des utilisateurs existent déjà"));
}

// The user's sentence; the driver's text and the SQL go to the log.
QString erreur(const std::exception& e)
{
    // The third argument names the accounts as the subject of the sentence that traduire_erreur_db
    // builds.
    return QStringLiteral("Erreur: ") + traduire_erreur_db(e, {}, QStringLiteral("Comptes de connexion"));
}

// A refusal carries no user record, which is what makes synchroniser_compte_boutique skip it.
ResultatAuth refus(const QString& message)
{
    ResultatAuth r;
    r.message = message;
    return r;
}

// The shop file's `utilisateurs` follows the login accounts (id, login,
// e-mail, name, role, active flag; never a password hash), so every id the
// shop stores names its seller in the shop file alone. A stale row holding
// the same login or e-mail under another id is renamed out of the way; its
// invoices keep their id. Failing here never fails the login.
void synchroniser_compte_boutique(const SessionManager& comptes, const ResultatAuth& r)
{
    // Refusals stop here, and so does a success without a record, such as the plain result of a
    // deletion.
    if (!r.success || !r.utilisateur)
        return;
    const QVariantMap& u = *r.utilisateur;
    const qint64 id = u.value(QStringLiteral("id")).toLongLong();
    // An id of zero or less is not a stored account; value() also gives 0 when the key is absent.
    if (id <= 0)
        return;
    try {
        SessionManager& boutique = get_manager();
        // One file for both: the accounts are already there, hashes included.
        if (comptes.engine() && boutique.engine()
            && QFileInfo(comptes.engine()->file_path()) == QFileInfo(boutique.engine()->file_path()))
            return;
        const QString login = u.value(QStringLiteral("login")).toString();
        const QString email = u.value(QStringLiteral("email")).toString();
        boutique.session_scope([&](Session& s) {
            // This must run before the insert, whose conflict clause covers the id alone and would
            // not absorb a clash on login or e-mail. Both columns get the suffix even if one alone
            // matches: when account 3 is "marie" and the shop's row 7 also holds "marie", row 7
            // becomes "marie#7" and its e-mail ends in "#7" too.
            s.exec(QStringLiteral("UPDATE utilisateurs SET login = login || '#' || id, email = email || '#' || id"
                                  " WHERE (login = ? OR email = ?) AND id <> ?"),
                   {login, email, id});
            // An id already present is overwritten in place, except for date_creation, which is
            // missing from the update list and so keeps its first value. The hash is written empty
            // in both branches, so a copied row never carries a password.
            s.exec(QStringLiteral("INSERT INTO utilisateurs (id, login, email, password_hash, nom, role, actif,"
                                  " date_creation) VALUES (?, ?, ?, '', ?, ?, ?, ?)"
                                  " ON CONFLICT(id) DO UPDATE SET login = excluded.login, email = excluded.email,"
                                  " password_hash = '', nom = excluded.nom, role = excluded.role,"
                                  " actif = excluded.actif"),
                   {id, login, email, u.value(QStringLiteral("nom")).toString(),
                    u.value(QStringLiteral("role")).toString(), u.value(QStringLiteral("actif")).toBool() ? 1 : 0,
                    now_for_db()});
        });
    } catch (const std::exception& e) {
        spdlog::warn("⚠️ Compte #{} non recopié dans la base de la boutique : {}", id, e.what());
    }
}

ResultatAuth succes(const QString& message, std::optional<QVariantMap> utilisateur = std::nullopt)
{
    ResultatAuth r;
    r.success = true;
    r.message = message;
    r.utilisateur = std::move(utilisateur);
    return r;
}

// Gives an empty optional when no row holds this login; creation relies on that to tell a free
// login from a taken one.
std::optional<Utilisateur> par_login(Session& s, const QString& login)
{
    return Utilisateur::mapper().first(s, QStringLiteral("login = ?"), {login});
}

// The role is compared after normalisation, so a row storing another accepted spelling of the
// administrator role still counts.
bool est_admin_actif(const Utilisateur& u)
{
    return u.actif && Autorisation::normaliser_role(u.role) == Autorisation::ADMIN;
}

// Whether an active administrator other than `sauf` stays in the file; read
// in the change's own unit of work, so the count and the write agree.
bool autre_admin_actif(Session& s, qint64 sauf)
{
    // The filter runs in C++ and not in the query because normaliser_role has no counterpart in
    // SQL. The account being changed is left out, since its own row still shows the old state at
    // this point.
    for (const Utilisateur& u : Utilisateur::mapper().select(s, QStringLiteral("id <> ?"), {sauf}))
        if (est_admin_actif(u))
            return true;
    return false;
}

const QString AUCUN_ADMIN_RESTANT = QStringLiteral("Impossible : il ne resterait aucun administrateur actif.");

// A required key of an account request; its absence is reported by name.
QVariant requis(const QVariantMap& data, const QString& cle)
{
    // Only the absence of the key is an error here. A key present with a null value passes and
    // becomes a null string in texte().
    const auto it = data.constFind(cle);
    if (it == data.cend())
        throw std::invalid_argument(QStringLiteral("champ obligatoire manquant : %1").arg(cle).toStdString());
    return *it;
}

// Text of a present key; a null value stays null so that the store refuses it
// where the column is required.
QString texte(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

// Reads one security setting and falls back to `defaut` in three cases: the setting is missing,
// its value is empty, or the read throws. The caller therefore always gets an answer and never an
// exception from the database.
QString lire_mot_de_passe_initial(const QString& cle, const QString& defaut)
{
    try {
        const auto p = session_scope(
            [&](Session& s) { return Parametre::trouver(s, QString::fromLatin1(CATEGORIE_SECURITE), cle); },
            Verrou::Lecture);
        if (p && !p->valeur.isEmpty())
            return p->valeur;
    } catch (const std::exception&) {
        // No settings to read (no shop file yet, no table): the default applies.
    }
    return defaut;
}

// Turns an account into the map handed to callers. The password hash is not among the keys, so
// records can be passed to the interface and to the shop copy. The role stays as stored; login()
// normalises it afterwards.
QVariantMap AuthService::to_record(const Utilisateur& utilisateur)
{
    const UtilisateurInfo info = utilisateur.to_dict();
    QVariantMap m;
    m.insert(QStringLiteral("id"), info.id);
    m.insert(QStringLiteral("login"), info.login);
    m.insert(QStringLiteral("email"), info.email);
    m.insert(QStringLiteral("nom"), info.nom);
    m.insert(QStringLiteral("role"), info.role);
    m.insert(QStringLiteral("actif"), info.actif);
    m.insert(QStringLiteral("derniere_connexion"), info.derniere_connexion);
    m.insert(QStringLiteral("date_creation"), info.date_creation);
    return m;
}

AuthService::AuthService(const QString& url, std::optional<QString> mot_de_passe_admin_initial, Amorce amorce)
    : m_session_manager(url.isEmpty() ? config::DB_URL() : url)
{
    // The engine must be open before its file can be examined. When the file is unreadable the
    // constructor stops before touching tables or seeding, and the stored problem makes login()
    // refuse and lister_comptes_connexion() throw.
    m_session_manager.init();
    m_probleme_base = probleme_fichier_base(m_session_manager.engine()->file_path());
    if (!m_probleme_base.isEmpty()) {
        spdlog::critical("❌ Base des comptes illisible : {}", m_probleme_base.toStdString());
        return;
    }
    _verifier_et_creer_tables();
    m_utilisateur_courant.reset();
    // A lambda, so that the setting is read at the moment of the call and not at all when no seed
    // is needed or when the caller passed a password.
    const auto mot_de_passe = [&] {
        return mot_de_passe_admin_initial
                   ? *mot_de_passe_admin_initial
                   : lire_mot_de_passe_initial(QString::fromLatin1(CLE_MOT_DE_PASSE_ADMIN_INITIAL),
                                               QString::fromLatin1(DEFAUT_MOT_DE_PASSE_ADMIN_INITIAL));
    };
    if (amorce == Amorce::Immediate) {
        _initialiser_admin(mot_de_passe());
        return;
    }
    // Deferred seeding only counts the accounts here; the costly password hash is left to
    // preparer_amorce() or _terminer_amorce().
    try {
        m_amorce_en_attente = m_session_manager.session_scope(
            [](Session& s) { return Utilisateur::mapper().count(s) == 0; }, Verrou::Lecture);
    } catch (const std::exception& e) {
        console(QStringLiteral("⚠️ Erreur création admin: ") + QString::fromUtf8(e.what()));
    }
    // The shop's setting is read only when an account is to be seeded.
    if (m_amorce_en_attente)
        m_mot_de_passe_amorce = mot_de_passe();
    else
        annoncer_amorce(false);
}

AuthService::~AuthService()
{
    // A seed still pending is stored now, so an empty table gets its administrator even if nobody
    // tried to log in during the run.
    _terminer_amorce();
}

void AuthService::preparer_amorce()
{
    // Does nothing without a pending seed or when a task already exists, so repeated calls start a
    // single thread.
    if (!m_amorce_en_attente || m_amorce.valid())
        return;
    // The address and password are captured by value: the task touches no member of the service
    // and works beside the main connection without sharing its state.
    m_amorce = std::async(std::launch::async, [url = m_session_manager.url(), mot_de_passe = m_mot_de_passe_amorce] {
        ResultatAmorce r;
        try {
            // A connection of its own, closed before its thread ends.
            const auto engine = std::make_shared<Engine>(url);
            Session s(engine);
            r.cree = unit_of_work(s, [&] { return amorcer_admin(s, mot_de_passe); });
        } catch (const std::exception& e) {
            // The failure travels as text in the result, so get() in _terminer_amorce() does not
            // rethrow it and the seed can be tried again there.
            r.erreur = QString::fromUtf8(e.what());
        }
        return r;
    });
}

void AuthService::_terminer_amorce()
{
    if (!m_amorce_en_attente)
        return;
    // The flag is lowered before any work, so the seed is completed at most once. The exchange
    // also empties the member, which leaves the clear password only in this local copy.
    m_amorce_en_attente = false;
    const QString mot_de_passe = std::exchange(m_mot_de_passe_amorce, QString());
    if (m_amorce.valid()) {
        // get() waits for the thread if it is still hashing, then leaves the future invalid. A
        // login made during the seed therefore pauses here and finds the account stored.
        const ResultatAmorce r = m_amorce.get();
        if (r.erreur.isEmpty()) {
            annoncer_amorce(r.cree);
            return;
        }
        console(QStringLiteral("⚠️ Erreur création admin: ") + r.erreur);
    }
    // Reached when no task was started or when it failed. The table is counted again inside, so an
    // account stored in the meantime is not doubled.
    _initialiser_admin(mot_de_passe);
}

void AuthService::_verifier_et_creer_tables()
{
    try {
        if (table_existe(m_session_manager.engine(), TABLE_UTILISATEURS)) {
            console(QStringLiteral("✅ Table 'utilisateurs' déjà existante"));
        } else {
            console(QStringLiteral("📊 Table 'utilisateurs' non trouvée, création..."));
            creer_tables(m_session_manager.engine());
        }
    } catch (const std::exception& e) {
        // If the check itself fails, creation is attempted anyway. An exception from this second
        // attempt is not caught here and leaves the constructor.
        console(QStringLiteral("⚠️ Erreur vérification tables: ") + QString::fromUtf8(e.what()));
        creer_tables(m_session_manager.engine());
    }
}

// Seeds on the service's own connection, in the calling thread. A failure is printed and
// swallowed, so the service stays usable without the account.
void AuthService::_initialiser_admin(const QString& mot_de_passe)
{
    try {
        annoncer_amorce(m_session_manager.session_scope([&](Session& s) { return amorcer_admin(s, mot_de_passe); }));
    } catch (const std::exception& e) {
        console(QStringLiteral("⚠️ Erreur création admin: ") + QString::fromUtf8(e.what()));
    }
}

ResultatAuth AuthService::login(const QString& login, const QString& password)
{
    if (!m_probleme_base.isEmpty())
        return refus(QStringLiteral("Erreur: Base des comptes illisible : ") + m_probleme_base);
    // Must come before the lookup: on a first run the administrator may not be stored yet, and the
    // login would be answered as unknown.
    _terminer_amorce();
    try {
        // The block in the unit of work can only report why it stopped; the outcome is carried out
        // through this value and turned into a sentence once the unit is closed.
        enum class Refus { Aucun, Inconnu, Inactif, MauvaisMotDePasse };
        Refus refuse = Refus::Aucun;
        Utilisateur compte;
        m_session_manager.session_scope([&](Session& s) {
            auto u = par_login(s, login);
            if (!u) {
                refuse = Refus::Inconnu;
                return;
            }
            // The active flag comes first: a disabled account learns nothing
            // about its password.
            if (!u->actif) {
                refuse = Refus::Inactif;
                return;
            }
            if (!u->check_password(password)) {
                refuse = Refus::MauvaisMotDePasse;
                return;
            }
            // Login is the one moment when the clear password is known to be right, so an outdated
            // hash can be replaced here without asking the user for anything.
            if (u->besoin_rehash())
                u->set_password(password);
            u->derniere_connexion = QDateTime::currentDateTime();
            // Writes the new hash, if there is one, together with the login time. The refusals
            // return earlier, so a failed attempt writes nothing to the account.
            Utilisateur::mapper().update(s, *u);
            compte = *u;
        });

        switch (refuse) {
        case Refus::Inconnu:
            return refus(QStringLiteral("Utilisateur non trouvé"));
        case Refus::Inactif:
            return refus(QStringLiteral("Compte désactivé"));
        case Refus::MauvaisMotDePasse:
            return refus(QStringLiteral("Mot de passe incorrect"));
        case Refus::Aucun:
            break;
        }

        // The role is read in the role table's spelling from here on.
        QVariantMap record = to_record(compte);
        // est_admin() and a_droit() compare this value with plain literals, so skipping the
        // normalisation would deny rights to an account whose role is stored in another spelling.
        record.insert(QStringLiteral("role"), Autorisation::normaliser_role(compte.role));
        m_utilisateur_courant = record;
        ResultatAuth r = succes(QStringLiteral("Connexion réussie"), record);
        // Runs after the login's unit of work has ended, so the two databases are never written
        // inside one another's transaction.
        synchroniser_compte_boutique(m_session_manager, r);
        return r;
    } catch (const std::exception& e) {
        return refus(erreur(e));
    }
}

void AuthService::logout()
{
    m_utilisateur_courant.reset();
}

bool AuthService::est_connecte() const
{
    return m_utilisateur_courant.has_value();
}

// Returns a copy of the record taken at login, or nothing when nobody is logged in; changing the
// copy does not alter the session.
std::optional<QVariantMap> AuthService::get_utilisateur_courant() const
{
    return m_utilisateur_courant;
}

bool AuthService::est_admin() const
{
    return m_utilisateur_courant
        && m_utilisateur_courant->value(QStringLiteral("role")).toString() == QLatin1String("admin");
}

// 0 stands for nobody logged in.
qint64 AuthService::id_courant() const
{
    return m_utilisateur_courant ? m_utilisateur_courant->value(QStringLiteral("id")).toLongLong() : 0;
}

// Rights are nested: "admin" needs the admin role, "user" accepts user or admin, "viewer" accepts
// whoever is logged in. A role "user" thus passes "user" and "viewer" but not "admin". An unknown
// right is refused, even to an administrator.
bool AuthService::a_droit(const QString& droit) const
{
    if (!m_utilisateur_courant)
        return false;
    const QString role = m_utilisateur_courant->value(QStringLiteral("role")).toString();
    if (droit == QLatin1String("admin"))
        return role == QLatin1String("admin");
    if (droit == QLatin1String("user"))
        return role == QLatin1String("user") || role == QLatin1String("admin");
    if (droit == QLatin1String("viewer"))
        return true;
    return false;
}

QList<QVariantMap> AuthService::lister_utilisateurs()
{
    // An empty list can mean a missing right or a failed read; the failure is printed on the
    // console.
    if (!est_admin())
        return {};
    _terminer_amorce();
    try {
        return m_session_manager.session_scope(
            [](Session& s) {
                QList<QVariantMap> out;
                for (const Utilisateur& u : Utilisateur::mapper().select(s, QString(), {}, QStringLiteral("id")))
                    out.append(to_record(u));
                return out;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        console(QStringLiteral("Erreur liste utilisateurs: ") + QString::fromUtf8(e.what()));
        return {};
    }
}

// Needs no login, since it feeds the window shown before one, and therefore gives only login,
// display name and role of active accounts. Unlike lister_utilisateurs(), it lets database errors
// reach the caller.
QList<QVariantMap> AuthService::lister_comptes_connexion()
{
    if (!m_probleme_base.isEmpty())
        throw DbError(m_probleme_base);
    // The login window never waits for a seed's hash: it lists the account
    // about to be stored, which a login then waits for.
    if (m_amorce.valid() && m_amorce.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        _terminer_amorce();
    QList<QVariantMap> comptes = m_session_manager.session_scope(
        [](Session& s) {
            QList<QVariantMap> out;
            for (const Utilisateur& u :
                 Utilisateur::mapper().select(s, QStringLiteral("actif = 1"), {}, QStringLiteral("id"))) {
                QVariantMap m;
                m.insert(QStringLiteral("login"), u.login);
                m.insert(QStringLiteral("nom"), u.nom.isEmpty() ? u.login : u.nom);
                m.insert(QStringLiteral("role"), Autorisation::normaliser_role(u.role));
                out.append(m);
            }
            return out;
        },
        Verrou::Lecture);
    // The placeholder matches the account amorcer_admin() will insert. It is added only while the
    // seed is pending and the list is empty, so it cannot appear beside a real account.
    if (m_amorce_en_attente && comptes.isEmpty()) {
        QVariantMap m;
        m.insert(QStringLiteral("login"), LOGIN_ADMIN);
        m.insert(QStringLiteral("nom"), NOM_ADMIN);
        m.insert(QStringLiteral("role"), Autorisation::normaliser_role(QStringLiteral("admin")));
        comptes.append(m);
    }
    return comptes;
}

ResultatAuth AuthService::creer_utilisateur(const QVariantMap& data)
{
    if (!est_admin())
        return refus(QStringLiteral("Permission refusée"));
    try {
        // Refusals inside the block come before the insert, so they leave the table unchanged. The
        // checks run in order: a request with a taken login and no e-mail is answered about the
        // login.
        ResultatAuth r = m_session_manager.session_scope([&](Session& s) {
            const QString login = texte(requis(data, QStringLiteral("login")));
            if (par_login(s, login))
                return refus(QStringLiteral("Login déjà utilisé"));
            const QString email = texte(requis(data, QStringLiteral("email")));
            if (Utilisateur::mapper().first(s, QStringLiteral("email = ?"), {email}))
                return refus(QStringLiteral("Email déjà utilisé"));
            const QString password = texte(requis(data, QStringLiteral("password")));

            Utilisateur u;
            u.login = login;
            u.email = email;
            u.nom = data.contains(QStringLiteral("nom")) ? texte(data.value(QStringLiteral("nom")))
                                                          : QStringLiteral("");
            u.role = data.contains(QStringLiteral("role")) ? texte(data.value(QStringLiteral("role")))
                                                            : QStringLiteral("user");
            // A missing flag means active, just as a missing role means "user" above.
            u.actif = data.value(QStringLiteral("actif"), true).toBool();
            u.set_password(password);
            Utilisateur::mapper().insert(s, u);
            // Read back so the record shows what the database holds after the insert; the local
            // object serves only if the row cannot be found.
            const auto stocke = Utilisateur::mapper().get(s, u.id);
            return succes(QStringLiteral("Utilisateur créé"), to_record(stocke ? *stocke : u));
        });
        // Placed after the unit of work, when the account is stored and has its id. A refusal
        // passes through without effect.
        synchroniser_compte_boutique(m_session_manager, r);
        return r;
    } catch (const std::exception& e) {
        return refus(erreur(e));
    }
}

ResultatAuth AuthService::modifier_utilisateur(qint64 user_id, const QVariantMap& data)
{
    if (!est_admin())
        return refus(QStringLiteral("Permission refusée"));
    try {
        ResultatAuth r = m_session_manager.session_scope([&](Session& s) {
            auto u = Utilisateur::mapper().get(s, user_id);
            if (!u)
                return refus(QStringLiteral("Utilisateur non trouvé"));
            // Kept to compare the state before and after; the guards below need both. Keys missing
            // from the request leave their field as it was.
            const Utilisateur avant = *u;
            if (data.contains(QStringLiteral("login")))
                u->login = texte(data.value(QStringLiteral("login")));
            if (data.contains(QStringLiteral("email")))
                u->email = texte(data.value(QStringLiteral("email")));
            if (data.contains(QStringLiteral("nom")))
                u->nom = texte(data.value(QStringLiteral("nom")));
            if (data.contains(QStringLiteral("role")))
                u->role = texte(data.value(QStringLiteral("role")));
            if (data.contains(QStringLiteral("actif")))
                u->actif = data.value(QStringLiteral("actif")).toBool();
            // The logged-in administrator would lock themselves out of the
            // page they stand on: they keep their own role and active flag.
            if (user_id == id_courant()) {
                // Normalised roles are compared, so rewriting one's own role in another spelling
                // is not taken for a change.
                if (Autorisation::normaliser_role(u->role) != Autorisation::normaliser_role(avant.role))
                    return refus(QStringLiteral("Vous ne pouvez pas changer votre propre rôle pendant que vous êtes "
                                                "connecté."));
                if (u->actif != avant.actif)
                    return refus(QStringLiteral("Vous ne pouvez pas désactiver votre propre compte pendant que vous "
                                                "êtes connecté."));
            }
            // The search runs only when an active administrator would stop being one, by role or
            // by flag. With administrators 1 and 2 both active, disabling 2 passes because 1
            // remains; if 1 were inactive in the file, it would be refused.
            if (est_admin_actif(avant) && !est_admin_actif(*u) && !autre_admin_actif(s, user_id))
                return refus(AUCUN_ADMIN_RESTANT);
            // An absent or empty password keeps the current hash, so a form can be saved without
            // typing it again.
            const QString password = data.value(QStringLiteral("password")).toString();
            if (!password.isEmpty())
                u->set_password(password);
            Utilisateur::mapper().update(s, *u);
            const auto stocke = Utilisateur::mapper().get(s, user_id);
            return succes(QStringLiteral("Utilisateur modifié"), to_record(stocke ? *stocke : *u));
        });
        synchroniser_compte_boutique(m_session_manager, r);
        return r;
    } catch (const std::exception& e) {
        return refus(erreur(e));
    }
}

ResultatAuth AuthService::supprimer_utilisateur(qint64 user_id)
{
    if (!est_admin())
        return refus(QStringLiteral("Permission refusée"));
    try {
        // Filled inside the unit of work, because the account can no longer be read once the row
        // is gone.
        std::optional<QVariantMap> supprime;
        ResultatAuth r = m_session_manager.session_scope([&](Session& s) {
            const auto u = Utilisateur::mapper().get(s, user_id);
            if (!u)
                return refus(QStringLiteral("Utilisateur non trouvé"));
            // This protects the account by its login, whatever its role or active flag and even
            // when other administrators exist.
            if (u->login == LOGIN_ADMIN)
                return refus(QStringLiteral("Impossible de supprimer le compte admin"));
            if (user_id == id_courant())
                return refus(QStringLiteral("Vous ne pouvez pas supprimer votre propre compte pendant que vous êtes "
                                            "connecté."));
            if (est_admin_actif(*u) && !autre_admin_actif(s, user_id))
                return refus(AUCUN_ADMIN_RESTANT);
            // The shop's invoices refer to accounts from the other file: the
            // login file's own copy of that table stays empty.
            Utilisateur::mapper().remove(s, user_id);
            supprime = to_record(*u);
            // The result carries no user record, so the shop copy is requested separately below
            // with the saved one.
            return succes(QStringLiteral("Utilisateur supprimé"));
        });
        // The shop file keeps its copy, so sales still name their seller,
        // but inactive: a deleted account opens nothing.
        if (r.success && supprime) {
            // Only the saved record changes. Passed on as a success, it makes the copy's upsert
            // set the shop's row inactive under the same id.
            supprime->insert(QStringLiteral("actif"), false);
            synchroniser_compte_boutique(m_session_manager, succes(r.message, supprime));
        }
        return r;
    } catch (const std::exception& e) {
        return refus(erreur(e));
    }
}
