#include "core/controllers/comptes_utilisateurs_controller.h"

#include "core/auth/autorisation.h"
#include "core/services/auth_service.h"

const QList<QPair<QString, QString>>& ComptesUtilisateursController::roles()
{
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
    for (const QVariantMap& compte : get_all())
        if (compte.value(QStringLiteral("login")).toString() == login)
            return compte;
    return std::nullopt;
}

bool ComptesUtilisateursController::refuser(const QString& message)
{
    emit error_occurred(message);
    return false;
}

bool ComptesUtilisateursController::ajouter(const QVariantMap& utilisateur)
{
    if (!m_service)
        return refuser(QStringLiteral("Permission refusée"));
    QVariantMap donnees = utilisateur;
    // The login file wants a unique e-mail; a shop's sellers have none.
    donnees.insert(QStringLiteral("email"),
                   utilisateur.value(QStringLiteral("login")).toString() + QStringLiteral("@pelvorpos.local"));
    const ResultatAuth r = m_service->creer_utilisateur(donnees);
    if (!r.success)
        return refuser(r.message);
    emit data_changed();
    return true;
}

bool ComptesUtilisateursController::modifier(const QString& login, const QVariantMap& modifications)
{
    if (!m_service)
        return refuser(QStringLiteral("Permission refusée"));
    const std::optional<QVariantMap> compte = get_by_login(login);
    if (!compte)
        return refuser(QStringLiteral("Utilisateur %1 non trouvé").arg(login));
    const ResultatAuth r = m_service->modifier_utilisateur(compte->value(QStringLiteral("id")).toLongLong(), modifications);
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
        return refuser(QStringLiteral("Utilisateur %1 non trouvé").arg(login));
    const ResultatAuth r = m_service->supprimer_utilisateur(compte->value(QStringLiteral("id")).toLongLong());
    if (!r.success)
        return refuser(r.message);
    emit data_changed();
    return true;
}
