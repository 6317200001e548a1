#pragma once
// A small list of user accounts kept in memory only: nothing is written
// anywhere, every instance starts from the same two seeded accounts and
// forgets its changes when destroyed. It is not where the login accounts
// live (those are in the login database, behind the authentication service).
//
// A record is an open map: login, nom, password (SHA-256 digest, 64 hex
// characters), role, actif, date_creation, plus whatever a caller adds.
// Records leave the controller without their password, except through
// get_by_login, which hands out the stored record itself.
#include "core/signals/parametre_signals.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace controllers {

class UtilisateurController : public QObject {
    Q_OBJECT
public:
    using Record = std::shared_ptr<QVariantMap>;

    // Seed passwords from the shop's settings ("securite" /
    // "mot_de_passe_admin_initial" and "mot_de_passe_user_initial"), with
    // their defaults when none is stored.
    explicit UtilisateurController(QObject* parent = nullptr);
    UtilisateurController(const QString& mot_de_passe_admin, const QString& mot_de_passe_user,
                          QObject* parent = nullptr);

    static QString _hash_password(const QString& password);

    QList<QVariantMap> get_all() const;
    // The stored record (first with that login), or null. Changing it
    // changes the store.
    Record get_by_login(const QString& login) const;

    // `utilisateur` is completed in place (password digest, actif, date).
    bool ajouter(QVariantMap& utilisateur);
    // A `password` entry of `modifications` is replaced by its digest.
    bool modifier(const QString& login, QVariantMap& modifications);
    bool supprimer(const QString& login);

    bool login(const QString& login, const QString& password);
    void logout();
    // Public form of the current record as it is now, or none.
    std::optional<QVariantMap> get_utilisateur_courant() const;
    bool changer_mot_de_passe(const QString& login, const QString& ancien, const QString& nouveau);
    bool est_admin() const;

    // The controller's own signal object (not the hub's group).
    UtilisateurSignals& utilisateur_signals() { return *m_signals; }

signals:
    void utilisateur_ajoute(const QVariantMap& utilisateur);
    void utilisateur_modifie(const QVariantMap& utilisateur);
    void utilisateur_supprime(const QString& login);
    void utilisateur_connecte(const QVariantMap& utilisateur);
    void utilisateur_deconnecte();
    void data_changed();
    void error_occurred(const QString& message);

private:
    void _init_test_data(const QString& mot_de_passe_admin, const QString& mot_de_passe_user);
    static QVariantMap forme_publique(const QVariantMap& record);
    qsizetype position(const QString& login) const;

    UtilisateurSignals* m_signals;
    QList<Record> m_utilisateurs;
    Record m_utilisateur_courant;
};

} // namespace controllers
