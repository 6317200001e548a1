#pragma once
// The login accounts as the settings' users page handles them: keyed by
// login, over the authentication service the administrator logged in with,
// whose own checks refuse every change to anybody else ("Permission
// refusée"). The accounts made here log in: they live in the login file,
// with the role table's codes.
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

class AuthService;

class ComptesUtilisateursController : public QObject {
    Q_OBJECT
public:
    // The roles a user may be given, label then code, in the order offered.
    static const QList<QPair<QString, QString>>& roles();
    // The label of a role code; the code itself for a role outside the table.
    static QString libelle_role(const QString& code);

    explicit ComptesUtilisateursController(AuthService* service, QObject* parent = nullptr);

    // login, nom, role, actif (and id) of every account; empty for anybody
    // but an administrator.
    QList<QVariantMap> get_all() const;
    std::optional<QVariantMap> get_by_login(const QString& login) const;
    // `utilisateur`: login, nom, password, role, actif. The login and the
    // name are read as a form's texts are, and refused when they read
    // empty; the login as stored, or nothing when refused (said by
    // `error_occurred`).
    std::optional<QString> ajouter(const QVariantMap& utilisateur);
    // A new name is read and refused alike.
    bool modifier(const QString& login, const QVariantMap& modifications);
    bool supprimer(const QString& login);

signals:
    void data_changed();
    void error_occurred(const QString& message);

private:
    bool refuser(const QString& message);

    AuthService* m_service = nullptr;
};
