/*
 * Stores the accounts, makes and checks their password hashes, and builds the copy shown on
 * screens. check_password chooses its method by the form of the stored hash. After a success,
 * besoin_rehash says whether set_password should run again, while the plain password is still at
 * hand. set_password changes the object alone, so the caller must then save the row.
 */
#include "core/db/models/utilisateur.h"

#include "core/db/models/facture.h"

#include <QByteArray>
#include <QRegularExpression>

#include <sodium.h>

#include <mutex>
#include <stdexcept>

namespace {

// sodium_init returns 1 when the library was already set up, so only a negative result is a
// failure. A throw leaves the once_flag unset, and the next call tries again.
void sodium_pret()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw std::runtime_error("Initialisation de libsodium impossible");
    });
}

// An Argon2id string starts with "$", which is no hex digit, so the two stored forms cannot be
// confused.
bool est_empreinte_sha256(const QString& hash)
{
    static const QRegularExpression re(QStringLiteral("^[0-9a-f]{64}$"));
    return re.match(hash).hasMatch();
}

// toHex writes lowercase digits, the form the pattern above accepts, so the two texts can be
// compared byte by byte.
QByteArray sha256_hex(const QByteArray& data)
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(data.constData()),
                       static_cast<unsigned long long>(data.size()));
    return QByteArray(reinterpret_cast<const char*>(digest), sizeof digest).toHex();
}

} // namespace

const Mapper<Utilisateur>& Utilisateur::mapper()
{
    static const Mapper<Utilisateur> m = [] {
        Mapper<Utilisateur> m(QStringLiteral("utilisateurs"));
        m.column(QStringLiteral("id"), &Utilisateur::id, SqlType::Integer).primary_key();
        m.column(QStringLiteral("login"), &Utilisateur::login, SqlType::Varchar).varchar(50).not_null().unique();
        m.column(QStringLiteral("email"), &Utilisateur::email, SqlType::Varchar).varchar(100).not_null().unique();
        m.column(QStringLiteral("password_hash"), &Utilisateur::password_hash, SqlType::Varchar).varchar(128).not_null();
        m.column(QStringLiteral("nom"), &Utilisateur::nom, SqlType::Varchar).varchar(100);
        m.column(QStringLiteral("role"), &Utilisateur::role, SqlType::Varchar)
            .varchar(20)
            .program_default(QVariant(QStringLiteral("user")));
        m.column(QStringLiteral("actif"), &Utilisateur::actif, SqlType::Boolean);
        m.column(QStringLiteral("derniere_connexion"), &Utilisateur::derniere_connexion, SqlType::DateTime);
        m.column(QStringLiteral("date_creation"), &Utilisateur::date_creation, SqlType::DateTime)
            .program_default([] { return now_for_db(); });
        return m;
    }();
    return m;
}

void Utilisateur::set_password(const QString& password)
{
    sodium_pret();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Each call draws a new salt and writes it into the string with the limits: the same password
    // gives a different text every time, so hashes cannot be compared as text.
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("Mémoire insuffisante pour protéger le mot de passe");
    // Reached only on success; a throw above leaves the former hash in place.
    password_hash = QString::fromLatin1(out);
}

bool Utilisateur::check_password(const QString& password) const
{
    // Without a stored hash no password is accepted, not even an empty one.
    if (password_hash.isEmpty())
        return false;
    sodium_pret();
    const QByteArray utf8 = password.toUtf8();
    if (est_empreinte_sha256(password_hash)) {
        const QByteArray attendu = password_hash.toLatin1();
        const QByteArray calcule = sha256_hex(utf8);
        // Takes the same time wherever the first difference lies, unlike ==.
        return sodium_memcmp(attendu.constData(), calcule.constData(), size_t(attendu.size())) == 0;
    }
    const QByteArray stored = password_hash.toLatin1();
    // Salt and limits are read from the stored string, so hashes made under other limits still
    // verify.
    return crypto_pwhash_str_verify(stored.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size()))
        == 0;
}

bool Utilisateur::besoin_rehash() const
{
    if (password_hash.isEmpty() || est_empreinte_sha256(password_hash))
        return true;
    sodium_pret();
    const QByteArray stored = password_hash.toLatin1();
    // Gives 1 for other limits and -1 for a string it cannot read; both count as due for a new
    // hash.
    return crypto_pwhash_str_needs_rehash(stored.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0;
}

UtilisateurInfo Utilisateur::to_dict() const
{
    UtilisateurInfo info;
    info.id = id;
    info.login = login;
    info.email = email;
    info.nom = nom;
    info.role = role;
    info.actif = actif;
    // A null date would format badly as a day, so it becomes an empty text; 5 March 2024 at 14:07
    // gives "05/03/2024 14:07".
    info.derniere_connexion = derniere_connexion.isValid()
        ? derniere_connexion.toString(QStringLiteral("dd/MM/yyyy HH:mm"))
        : QStringLiteral("");
    info.date_creation = date_creation.isValid() ? date_creation.toString(QStringLiteral("dd/MM/yyyy"))
                                                 : QStringLiteral("");
    return info;
}

QString Utilisateur::texte() const
{
    return QStringLiteral("<Utilisateur %1 (%2)>").arg(login, role);
}

std::vector<Facture> Utilisateur::factures(Session& s) const
{
    return Facture::mapper().select(s, QStringLiteral("utilisateur_id = ?"), {id});
}

void Utilisateur::supprimer(Session& s, qint64 user_id)
{
    unit_of_work(s, [&] {
        // Cleared before the delete, so that no invoice names a user whose row is gone; the shared
        // unit of work ties the two writes together.
        s.exec(QStringLiteral("UPDATE \"Factures\" SET utilisateur_id = NULL WHERE utilisateur_id = ?"), {user_id});
        mapper().remove(s, user_id);
    });
}
