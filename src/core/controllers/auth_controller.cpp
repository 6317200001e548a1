/*
 * Passes login attempts to an owned AuthService and keeps two pieces of session state in step: the
 * map describing the user and the access object built from it. login fills both, logout empties
 * both, and the role and page questions read only the access object, so they give a refusal or a
 * neutral value while it is null. A separate pointer, shared by the whole process, names one
 * controller as the current session.
 */
#include "core/controllers/auth_controller.h"

AuthController::AuthController(QObject* parent)
    : AuthController(std::make_unique<AuthService>(), parent)
{
}

AuthController::AuthController(std::unique_ptr<AuthService> service, QObject* parent)
    : QObject(parent), m_auth_service(std::move(service))
{
}

AuthController::~AuthController() = default;

bool AuthController::login(const QString& login, const QString& password)
{
    const ResultatAuth resultat = m_auth_service->login(login, password);
    // Both conditions count: a success that carries no user map takes the error path, so the
    // optional is never dereferenced empty.
    if (resultat.success && resultat.utilisateur) {
        // The new state is in place before anyone hears of it.
        m_utilisateur_courant = *resultat.utilisateur;
        m_gestionnaire_acces = std::make_unique<GestionnaireAcces>(*m_utilisateur_courant);
        emit user_connected(*m_utilisateur_courant);
        return true;
    }
    emit error_occurred(resultat.message);
    return false;
}

void AuthController::logout()
{
    m_auth_service->logout();
    // Both members are emptied before the signal, so a directly connected slot already finds
    // est_connecte() false and the role "invite".
    m_utilisateur_courant.reset();
    m_gestionnaire_acces.reset();
    emit user_disconnected();
}

std::optional<QVariantMap> AuthController::get_utilisateur() const
{
    return m_utilisateur_courant;
}

bool AuthController::est_connecte() const
{
    return m_utilisateur_courant.has_value();
}

bool AuthController::peut_acceder(const QString& page_name) const
{
    return m_gestionnaire_acces && m_gestionnaire_acces->peut_acceder(page_name);
}

QStringList AuthController::get_pages_disponibles() const
{
    return m_gestionnaire_acces ? m_gestionnaire_acces->pages_disponibles() : QStringList();
}

QString AuthController::get_role() const
{
    return m_gestionnaire_acces ? m_gestionnaire_acces->get_role() : QStringLiteral("invite");
}

bool AuthController::est_admin() const
{
    return m_gestionnaire_acces && m_gestionnaire_acces->est_admin();
}

bool AuthController::est_comptable() const
{
    return m_gestionnaire_acces && m_gestionnaire_acces->est_comptable();
}

bool AuthController::est_vendeur() const
{
    return m_gestionnaire_acces && m_gestionnaire_acces->est_vendeur();
}

bool AuthController::est_gestion_stock() const
{
    return m_gestionnaire_acces && m_gestionnaire_acces->est_gestion_stock();
}

QList<QVariantMap> AuthController::get_all_utilisateurs()
{
    return m_auth_service->lister_utilisateurs();
}

QList<QVariantMap> AuthController::get_comptes_connexion()
{
    return m_auth_service->lister_comptes_connexion();
}

namespace {
// Borrowed, not owned: the defaulted destructor leaves it untouched, so whoever registers a
// controller must register nullptr or another one before destroying it.
AuthController* g_session_courante = nullptr;
}

AuthController* AuthController::session_courante() { return g_session_courante; }

void AuthController::definir_session_courante(AuthController* controller) { g_session_courante = controller; }
