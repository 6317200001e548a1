/*
 * Keeps user accounts as shared maps in a list and finds them by a linear search on the login.
 * Writes change the stored map in place, so the current user, who is held as the same shared
 * record, shows each change at once. Passwords are hashed before they are stored or compared, and
 * a copy without the password is what signals and listings carry. Refusals are announced through
 * error_occurred with a false result. Successful account changes also emit data_changed, after
 * their specific signal.
 */
#include "core/controllers/utilisateur_controller.h"

#include "core/services/auth_service.h"
#include "core/utils/texte_saisi.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <exception>
#include <stdexcept>

namespace controllers {

namespace {

const QString LOGIN = QStringLiteral("login");
const QString PASSWORD = QStringLiteral("password");
const QString ACTIF = QStringLiteral("actif");
const QString ROLE = QStringLiteral("role");

constexpr char CLE_MOT_DE_PASSE_USER_INITIAL[] = "mot_de_passe_user_initial";
constexpr char DEFAUT_MOT_DE_PASSE_USER_INITIAL[] = "fawn581";

// Builds the text thrown by ajouter for an absent key; its own catch block then turns it into an
// error_occurred message.
QString manquant(const QString& cle)
{
    return QStringLiteral("Champ obligatoire manquant : %1").arg(cle);
}

// A record without an actif entry counts as active; only an entry that converts to false blocks
// login.
bool est_actif(const QVariantMap& record)
{
    const auto it = record.constFind(ACTIF);
    return it == record.cend() || it->toBool();
}

} // namespace

// Reads both seed passwords first, then delegates, so seeding happens in one place whichever
// constructor is called.
UtilisateurController::UtilisateurController(QObject* parent)
    : UtilisateurController(
          lire_mot_de_passe_initial(QString::fromLatin1(CLE_MOT_DE_PASSE_ADMIN_INITIAL),
                                    QString::fromLatin1(DEFAUT_MOT_DE_PASSE_ADMIN_INITIAL)),
          lire_mot_de_passe_initial(QString::fromLatin1(CLE_MOT_DE_PASSE_USER_INITIAL),
                                    QString::fromLatin1(DEFAUT_MOT_DE_PASSE_USER_INITIAL)),
          parent)
{
}

UtilisateurController::UtilisateurController(const QString& mot_de_passe_admin, const QString& mot_de_passe_user,
                                             QObject* parent)
    : QObject(parent), m_signals(new UtilisateurSignals(this))
{
    // Runs once per instance, while the list is still empty; the seeds are assigned, not appended.
    _init_test_data(mot_de_passe_admin, mot_de_passe_user);
}

// Hashes the UTF-8 bytes, so accented passwords give the same digest on every platform. Stored
// digests are compared as text, which relies on toHex giving lowercase.
QString UtilisateurController::_hash_password(const QString& password)
{
    return QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex());
}

void UtilisateurController::_init_test_data(const QString& mot_de_passe_admin, const QString& mot_de_passe_user)
{
    // Taken once so that both seeded accounts carry the same creation time.
    const QDateTime maintenant = QDateTime::currentDateTime();
    auto seed = [&](const QString& login, const QString& nom, const QString& password, const QString& role) {
        // Each account gets its own heap map, because get_by_login and the current user share this
        // pointer rather than a copy.
        auto r = std::make_shared<QVariantMap>();
        r->insert(LOGIN, login);
        r->insert(QStringLiteral("nom"), nom);
        r->insert(PASSWORD, _hash_password(password));
        r->insert(ROLE, role);
        r->insert(ACTIF, true);
        r->insert(QStringLiteral("date_creation"), maintenant);
        return r;
    };
    m_utilisateurs = {
        seed(QStringLiteral("admin"), QStringLiteral("Administrateur"), mot_de_passe_admin, QStringLiteral("admin")),
        seed(QStringLiteral("user"), QStringLiteral("Utilisateur"), mot_de_passe_user, QStringLiteral("user")),
    };
}

// Works on a copy, so removing the password leaves the stored record intact.
QVariantMap UtilisateurController::forme_publique(const QVariantMap& record)
{
    QVariantMap m = record;
    m.remove(PASSWORD);
    return m;
}

// The match is exact and case-sensitive: "Admin" does not find "admin". Returns -1 when nothing
// matches, which callers must test before indexing.
qsizetype UtilisateurController::position(const QString& login) const
{
    for (qsizetype i = 0; i < m_utilisateurs.size(); ++i)
        if (m_utilisateurs[i]->value(LOGIN).toString() == login)
            return i;
    return -1;
}

QList<QVariantMap> UtilisateurController::get_all() const
{
    QList<QVariantMap> out;
    out.reserve(m_utilisateurs.size());
    for (const Record& r : m_utilisateurs)
        out.append(forme_publique(*r));
    return out;
}

UtilisateurController::Record UtilisateurController::get_by_login(const QString& login) const
{
    const qsizetype i = position(login);
    return i < 0 ? nullptr : m_utilisateurs[i];
}

// Checks run in order: login present, login free, password present. The caller's map is untouched
// until all three pass. A login key holding an empty text counts as present.
bool UtilisateurController::ajouter(QVariantMap& utilisateur)
{
    try {
        if (!utilisateur.contains(LOGIN))
            throw std::invalid_argument(manquant(LOGIN).toStdString());
        const QString login = utilisateur.value(LOGIN).toString();
        if (get_by_login(login)) {
            emit error_occurred(QStringLiteral("Le login %1 existe déjà").arg(isole(login)));
            return false;
        }
        if (!utilisateur.contains(PASSWORD))
            throw std::invalid_argument(manquant(PASSWORD).toStdString());
        // Overwrites the clear password in the caller's own map. Passing that map again after
        // success would hash the digest, so build a fresh one for each account.
        utilisateur.insert(PASSWORD, _hash_password(utilisateur.value(PASSWORD).toString()));
        utilisateur.insert(ACTIF, true);
        utilisateur.insert(QStringLiteral("date_creation"), QDateTime::currentDateTime());
        // Stores a copy: later edits to the caller's map do not reach the account.
        m_utilisateurs.append(std::make_shared<QVariantMap>(utilisateur));

        const QVariantMap publique = forme_publique(utilisateur);
        emit utilisateur_ajoute(publique);
        emit m_signals->utilisateur_ajoute(publique);
        emit data_changed();
        return true;
    } catch (const std::exception& e) {
        emit error_occurred(QString::fromUtf8(e.what()));
        return false;
    }
}

bool UtilisateurController::modifier(const QString& login, QVariantMap& modifications)
{
    try {
        const Record r = get_by_login(login);
        if (!r) {
            emit error_occurred(QStringLiteral("Utilisateur %1 non trouvé").arg(isole(login)));
            return false;
        }
        if (modifications.contains(PASSWORD))
            modifications.insert(PASSWORD, _hash_password(modifications.value(PASSWORD).toString()));
        // Merges key by key: entries in modifications overwrite or extend the record, and the rest
        // stay. With {"role": "admin"}, nom and password are unchanged.
        r->insert(modifications);

        const QVariantMap publique = forme_publique(*r);
        emit utilisateur_modifie(publique);
        emit m_signals->utilisateur_modifie(publique);
        emit data_changed();
        return true;
    } catch (const std::exception& e) {
        emit error_occurred(QString::fromUtf8(e.what()));
        return false;
    }
}

bool UtilisateurController::supprimer(const QString& login)
{
    try {
        const qsizetype i = position(login);
        if (i < 0) {
            emit error_occurred(QStringLiteral("Utilisateur %1 non trouvé").arg(isole(login)));
            return false;
        }
        // Drops the list's reference only; a Record handed out earlier stays valid for its holder.
        m_utilisateurs.removeAt(i);
        emit utilisateur_supprime(login);
        emit m_signals->utilisateur_supprime(login);
        emit data_changed();
        return true;
    } catch (const std::exception& e) {
        emit error_occurred(QString::fromUtf8(e.what()));
        return false;
    }
}

// An unknown login, a wrong password and an inactive account all give the same message. The null
// test must come first, since the other two read the record. A failed attempt leaves the current
// user as it was.
bool UtilisateurController::login(const QString& login, const QString& password)
{
    const Record r = get_by_login(login);
    if (!r || r->value(PASSWORD).toString() != _hash_password(password) || !est_actif(*r)) {
        emit error_occurred(QStringLiteral("Login ou mot de passe incorrect"));
        return false;
    }
    // Keeps the shared record, not a copy, so est_admin and get_utilisateur_courant follow later
    // changes.
    m_utilisateur_courant = r;
    const QVariantMap publique = forme_publique(*r);
    emit utilisateur_connecte(publique);
    emit m_signals->utilisateur_connecte(publique);
    return true;
}

// Emits the signals even when nobody was logged in.
void UtilisateurController::logout()
{
    m_utilisateur_courant.reset();
    emit utilisateur_deconnecte();
    emit m_signals->utilisateur_deconnecte();
}

std::optional<QVariantMap> UtilisateurController::get_utilisateur_courant() const
{
    if (!m_utilisateur_courant)
        return std::nullopt;
    return forme_publique(*m_utilisateur_courant);
}

// Requires the old password, even for the current user. Success is announced on the controller's
// signal object and through data_changed; utilisateur_modifie is not emitted.
bool UtilisateurController::changer_mot_de_passe(const QString& login, const QString& ancien, const QString& nouveau)
{
    const Record r = get_by_login(login);
    if (!r || r->value(PASSWORD).toString() != _hash_password(ancien)) {
        emit error_occurred(QStringLiteral("Mot de passe incorrect"));
        return false;
    }
    r->insert(PASSWORD, _hash_password(nouveau));
    emit m_signals->mot_de_passe_change(login);
    emit data_changed();
    return true;
}

// False when nobody is logged in. The role is read at each call, so a change made through modifier
// counts immediately.
bool UtilisateurController::est_admin() const
{
    return m_utilisateur_courant && m_utilisateur_courant->value(ROLE).toString() == QLatin1String("admin");
}

} // namespace controllers
