#pragma once
// The Qt face of a login: one attempt at a time turned into a signal, the
// record of whoever logged in, and the role and page questions about that
// user, answered by the one role table.
#include "core/auth/autorisation.h"
#include "core/services/auth_service.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

class AuthController : public QObject {
    Q_OBJECT
public:
    // Makes its own service on the login database (seeding the first
    // administrator when the file holds no account).
    explicit AuthController(QObject* parent = nullptr);
    // Works on the given service (another login file, in tests).
    explicit AuthController(std::unique_ptr<AuthService> service, QObject* parent = nullptr);
    ~AuthController() override;

    // One attempt; answers with user_connected or error_occurred before it
    // returns. A refusal leaves whoever was logged in logged in.
    bool login(const QString& login, const QString& password);
    void logout();

    std::optional<QVariantMap> get_utilisateur() const;
    bool est_connecte() const;

    // Nobody logged in: no page, role "invite", every test false.
    bool peut_acceder(const QString& page_name) const;
    QStringList get_pages_disponibles() const;
    QString get_role() const;
    bool est_admin() const;
    bool est_comptable() const;
    bool est_vendeur() const;
    bool est_gestion_stock() const;

    // Every account, for an administrator logged in on this controller.
    QList<QVariantMap> get_all_utilisateurs();
    // The active accounts the login window offers (login, nom, role);
    // throws DbError when the login file cannot be read.
    QList<QVariantMap> get_comptes_connexion();

    AuthService& auth_service() { return *m_auth_service; }

    // The controller the user logged in with, kept by the application for
    // the whole session: the account screens change accounts through its
    // service, whose checks know who is logged in. Null when none.
    static AuthController* session_courante();
    static void definir_session_courante(AuthController* controller);

signals:
    void user_connected(const QVariantMap& utilisateur);
    void user_disconnected();
    void error_occurred(const QString& message);

private:
    std::unique_ptr<AuthService> m_auth_service;
    std::optional<QVariantMap> m_utilisateur_courant;
    std::unique_ptr<GestionnaireAcces> m_gestionnaire_acces;
};
