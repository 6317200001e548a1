/*
 * Reads and checks account forms, then passes creation, change and deletion on to the
 * authentication service, turning its answers into signals. A write that succeeds emits
 * data_changed; a refused one goes through refuser, which emits error_occurred and gives back the
 * false that modifier and supprimer return. Those two receive a login, look the account up in the
 * service's list and hand its numeric id to the service. Nothing is cached, so each lookup reads
 * the list again. Without a service the list is empty and writes answer "Permission refusée".
 */
#include "core/controllers/comptes_utilisateurs_controller.h"

#include "core/auth/autorisation.h"
#include "core/services/auth_service.h"
#include "core/utils/texte_saisi.h"

const QList<QPair<QString, QString>>& ComptesUtilisateursController::roles()
{
    // Built once on first call and shared by reference; libelle_role reads the same table, so a
    // role added here gets its label too.
    static const QList<QPair<QString, QString>> table = {
        {QStringLiteral("Vendeur"), Autorisation::VENDEUR},
        {QStringLiteral("Gestion stock"), Autorisation::GESTION_STOCK},
        {QStringLiteral("Comptable"), Autorisation::COMPTABLE},
        {QStringLiteral("Administrateur"), Autorisation::ADMIN},
    };
    return table;
}

QString ComptesUtilisateursController::libelle_role(const QString& code)
{
    for (const auto& [libelle, role] : roles())
        if (role == code)
            return libelle;
    return code;
}

ComptesUtilisateursController::ComptesUtilisateursController(AuthService* service, QObject* parent)
    : QObject(parent),
      m_service(service)
{
}

QList<QVariantMap> ComptesUtilisateursController::get_all() const
{
    return m_service ? m_service->lister_utilisateurs() : QList<QVariantMap>{};
}

std::optional<QVariantMap> ComptesUtilisateursController::get_by_login(const QString& login) const
{
    // The match is exact, on the login as stored: neither side goes through lire_texte. A stored
    // login with stray spaces is therefore found only when given with those spaces.
    for (const QVariantMap& compte : get_all())
        if (compte.value(QStringLiteral("login")).toString() == login)
            return compte;
    return std::nullopt;
}

bool ComptesUtilisateursController::refuser(const QString& message)
{
    // The signal goes out before the caller returns, so a directly connected slot has already run
    // when false comes back.
    emit error_occurred(message);
    return false;
}

std::optional<QString> ComptesUtilisateursController::ajouter(const QVariantMap& utilisateur)
{
    // Anybody but an administrator is refused as such before the form's
    // texts are judged (the service refuses the account all the same).
    if (!m_service || !m_service->est_admin()) {
        refuser(QStringLiteral("Permission refusée"));
        return std::nullopt;
    }
    // A login and a name are read here, for every caller, as every form's
    // text is: " admin " or "admin" with an invisible space beside "admin"
    // would be a second account that looks like the first. One stored with
    // spaces before this rule still counts.
    const QString login = lire_texte(utilisateur.value(QStringLiteral("login")).toString());
    const QString nom = lire_texte(utilisateur.value(QStringLiteral("nom")).toString());
    if (login.isEmpty()) {
        refuser(QStringLiteral("Le login est requis"));
        return std::nullopt;
    }
    if (nom.isEmpty()) {
        refuser(QStringLiteral("Le nom est requis"));
        return std::nullopt;
    }
    // Stored logins are cleaned before comparing, unlike in get_by_login, so a stored " admin "
    // blocks a new "admin".
    for (const QVariantMap& compte : get_all())
        if (lire_texte(compte.value(QStringLiteral("login")).toString()) == login) {
            refuser(QStringLiteral("Login déjà utilisé"));
            return std::nullopt;
        }
    // Other keys of the form, such as password and role, travel unchanged; login, name and e-mail
    // are overwritten in the copy.
    QVariantMap donnees = utilisateur;
    donnees.insert(QStringLiteral("login"), login);
    donnees.insert(QStringLiteral("nom"), nom);
    // The login file wants a unique e-mail; a shop's sellers have none.
    donnees.insert(QStringLiteral("email"), login + QStringLiteral("@pelvorpos.local"));
    const ResultatAuth r = m_service->creer_utilisateur(donnees);
    if (!r.success) {
        refuser(r.message);
        return std::nullopt;
    }
    emit data_changed();
    return login;
}

bool ComptesUtilisateursController::modifier(const QString& login, const QVariantMap& modifications)
{
    if (!m_service)
        return refuser(QStringLiteral("Permission refusée"));
    // Works on a copy because the name may be replaced by its cleaned form. A change without the
    // "nom" key leaves the name out of the checks.
    QVariantMap lues = modifications;
    if (lues.contains(QStringLiteral("nom"))) {
        const QString nom = lire_texte(lues.value(QStringLiteral("nom")).toString());
        if (nom.isEmpty())
            return refuser(QStringLiteral("Le nom est requis"));
        lues.insert(QStringLiteral("nom"), nom);
    }
    const std::optional<QVariantMap> compte = get_by_login(login);
    if (!compte)
        return refuser(QStringLiteral("Utilisateur %1 non trouvé").arg(isole(login)));
    // The id comes from the account just read, since the service addresses accounts by id while
    // callers know the login.
    const ResultatAuth r = m_service->modifier_utilisateur(compte->value(QStringLiteral("id")).toLongLong(), lues);
    if (!r.success)
        return refuser(r.message);
    emit data_changed();
    return true;
}

bool ComptesUtilisateursController::supprimer(const QString& login)
{
    if (!m_service)
        return refuser(QStringLiteral("Permission refusée"));
    const std::optional<QVariantMap> compte = get_by_login(login);
    if (!compte)
        return refuser(QStringLiteral("Utilisateur %1 non trouvé").arg(isole(login)));
    const ResultatAuth r = m_service->supprimer_utilisateur(compte->value(QStringLiteral("id")).toLongLong());
    if (!r.success)
        return refuser(r.message);
    emit data_changed();
    return true;
}
