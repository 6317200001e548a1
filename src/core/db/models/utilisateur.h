#pragma once
// A person who may log in: login, e-mail, password hash, display name, role
// word and active flag.
//
// Passwords are kept as libsodium Argon2id strings ("$argon2id$..."). A
// legacy row holding the bare 64-hex SHA-256 digest still verifies;
// besoin_rehash() then tells the caller to store a new hash.
#include "core/db/base.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

struct Facture;

// The display map of a user handed to the screens: never the hash.
struct UtilisateurInfo {
    qint64 id = 0;
    QString login;
    QString email;
    QString nom;                 // null when none
    QString role;
    bool actif = true;
    QString derniere_connexion;  // "dd/MM/yyyy HH:mm", empty when never
    QString date_creation;       // "dd/MM/yyyy", empty when not stored yet
};

struct Utilisateur {
    qint64 id = 0;
    QString login;
    QString email;
    QString password_hash;
    QString nom;
    QString role;                // "user" when first stored without one
    bool actif = true;
    QDateTime derniere_connexion;
    QDateTime date_creation;     // local time of the first store

    static const Mapper<Utilisateur>& mapper();

    // Replaces password_hash with a fresh Argon2id hash; stores nothing.
    void set_password(const QString& password);
    // True when `password` matches the stored hash (exact, case-sensitive).
    bool check_password(const QString& password) const;
    // The stored hash is of an older form (SHA-256 digest or weaker Argon2
    // limits): the caller should set_password() again after a good check.
    bool besoin_rehash() const;

    bool est_admin() const { return role == QLatin1String("admin"); }
    bool est_utilisateur() const { return role == QLatin1String("user"); }
    bool est_lecteur() const { return role == QLatin1String("viewer"); }

    UtilisateurInfo to_dict() const;
    QString texte() const;

    // The invoices this user recorded, in no particular order.
    std::vector<Facture> factures(Session& s) const;
    // Deletes the user; their invoices stay, with utilisateur_id cleared.
    static void supprimer(Session& s, qint64 id);
};
