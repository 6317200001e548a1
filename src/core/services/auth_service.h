#pragma once
// Login accounts and who is logged in.
//
// The accounts live in their own database file (the login database of the
// PelvorFramework tree), never in the shop's file. Each service works on
// that file through a session manager of its own: building it makes sure the
// users table exists and seeds the first administrator into an empty table.
//
// A user record (QVariantMap) is what leaves the service: id, login, email,
// nom, role, actif, derniere_connexion ("dd/MM/yyyy HH:mm" or empty) and
// date_creation ("dd/MM/yyyy"). It never carries the password hash.
#include "core/db/session.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <future>
#include <optional>

struct Utilisateur;

// Outcome of a login or of an account change. `utilisateur` is set after a
// successful login, creation or modification.
struct ResultatAuth {
    bool success = false;
    QString message;
    std::optional<QVariantMap> utilisateur;
};

// Where the seed passwords are kept among the shop's settings.
inline constexpr char CATEGORIE_SECURITE[] = "securite";
inline constexpr char CLE_MOT_DE_PASSE_ADMIN_INITIAL[] = "mot_de_passe_admin_initial";
inline constexpr char DEFAUT_MOT_DE_PASSE_ADMIN_INITIAL[] = "kelp7304";

// A seed password: the shop's setting (category "securite") when it is
// stored and not empty, `defaut` otherwise (also when the shop's database
// cannot be read). The value is never logged.
QString lire_mot_de_passe_initial(const QString& cle, const QString& defaut);

// When the first administrator of an empty login file is stored.
enum class Amorce {
    // While the service is built.
    Immediate,
    // Its password hash takes a tenth of a second: preparer_amorce() has a
    // worker compute it and store the account on a connection of its own
    // (the login window asks once it is shown). Every account read or change
    // of the service waits for it first, at the latest its release; until
    // then the login window lists the account about to be stored. A kill
    // before the write leaves the table empty, and the next start seeds it.
    Differee,
};

class AuthService {
public:
    // `url`: the login database (empty: the PelvorFramework login file).
    // `mot_de_passe_admin_initial`: password of a seeded administrator
    // (none: the setting, else its default).
    explicit AuthService(const QString& url = QString(),
                         std::optional<QString> mot_de_passe_admin_initial = std::nullopt,
                         Amorce amorce = Amorce::Immediate);
    ~AuthService();
    AuthService(const AuthService&) = delete;
    AuthService& operator=(const AuthService&) = delete;

    SessionManager& session_manager() { return m_session_manager; }

    // Starts the worker of a deferred seed; nothing when none waits.
    void preparer_amorce();
    // True while a deferred seed is not stored yet.
    bool amorce_en_attente() const { return m_amorce_en_attente; }

    // ---- logging in ------------------------------------------------------
    // Never throws. The account becomes current only when the whole login,
    // its commit included, went through. A legacy password digest that
    // matches is replaced by a current hash in the same unit of work.
    ResultatAuth login(const QString& login, const QString& password);
    void logout();
    bool est_connecte() const;
    // Values read at login; not refreshed when the stored account changes.
    std::optional<QVariantMap> get_utilisateur_courant() const;
    bool est_admin() const;
    // "admin", "user" or "viewer"; any other right is refused.
    bool a_droit(const QString& droit) const;

    // Every account, for a logged-in administrator; empty otherwise or when
    // the file cannot be read.
    QList<QVariantMap> lister_utilisateurs();
    // The active accounts as the login window offers them (login, nom,
    // role), before anybody is logged in. Throws DbError when the file
    // cannot be read, so that the caller can fall back.
    QList<QVariantMap> lister_comptes_connexion();

    // ---- account administration (logged-in administrator only) ----------
    // Every road that changes an account keeps an active administrator: a
    // change or deletion that would leave none is refused, and the logged-in
    // administrator neither changes their own role or active flag nor
    // deletes their own account.
    // `data` keys: login, email, password (required), nom, role, actif.
    ResultatAuth creer_utilisateur(const QVariantMap& data);
    // Keys present in `data` are written; an empty password keeps the old one.
    ResultatAuth modifier_utilisateur(qint64 user_id, const QVariantMap& data);
    // The account whose login is "admin" is never deleted.
    ResultatAuth supprimer_utilisateur(qint64 user_id);

    // The user record of an account (the role as stored).
    static QVariantMap to_record(const Utilisateur& utilisateur);

    // Why the login file cannot be used (French), empty when it can. An
    // existing file that is empty or no database is left as it is: no table
    // is made in it and no administrator seeded over it.
    const QString& probleme_base() const { return m_probleme_base; }

private:
    // The logged-in account's id, 0 when nobody is logged in.
    qint64 id_courant() const;
    void _verifier_et_creer_tables();
    void _initialiser_admin(const QString& mot_de_passe);
    // Stores a deferred seed: the worker's, waited for, or else made here.
    void _terminer_amorce();

    // What the seed's worker did: the account stored (or found another), or
    // the failure that leaves the seed to _terminer_amorce().
    struct ResultatAmorce {
        bool cree = false;
        QString erreur;
    };
    bool m_amorce_en_attente = false;
    QString m_mot_de_passe_amorce;
    // A thread of its own, never queued behind the pool's long jobs (the
    // file check, the books): a login waits for this one.
    std::future<ResultatAmorce> m_amorce;

    SessionManager m_session_manager;
    std::optional<QVariantMap> m_utilisateur_courant;
    QString m_probleme_base;
};
