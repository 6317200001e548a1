#pragma once
// Fixtures of the login tests: console capture and accounts written straight
// into a login file.
#include "core/db/base.h"
#include "core/db/models/parametre.h"
#include "core/db/models/utilisateur.h"
#include "core/db/session.h"

#include <QCryptographicHash>
#include <QString>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace auth_fixtures {

// Makes sure the table registry knows the accounts' and settings' tables
// (re-adding a table the record package registered changes nothing).
inline void enregistrer_tables()
{
    Registry::instance().add(Utilisateur::mapper().table());
    Registry::instance().add(Parametre::mapper().table());
}

// What `action` writes on standard output.
template <class F>
QString sortie_standard(F&& action)
{
    QTemporaryFile fichier;
    if (!fichier.open())
        qFatal("fichier temporaire impossible");
    std::fflush(stdout);
    const int sauvegarde = dup(fileno(stdout));
    dup2(fichier.handle(), fileno(stdout));
    auto restaurer = [&] {
        std::fflush(stdout);
        dup2(sauvegarde, fileno(stdout));
        close(sauvegarde);
    };
    try {
        action();
    } catch (...) {
        restaurer();
        throw;
    }
    restaurer();
    fichier.seek(0);
    return QString::fromUtf8(fichier.readAll());
}

inline QString sha256_hex(const QString& password)
{
    return QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Writes an account with the given stored hash (a legacy digest by default),
// bypassing the service; returns its id.
inline qint64 ecrire_compte(SessionManager& m, const QString& login, const QString& password, const QString& role,
                            bool actif = true, const QString& hash = QString())
{
    return m.session_scope([&](Session& s) {
        Utilisateur u;
        u.login = login;
        u.email = login + QStringLiteral("@test.local");
        u.nom = QStringLiteral("Nom ") + login;
        u.role = role;
        u.actif = actif;
        u.password_hash = hash.isEmpty() ? sha256_hex(password) : hash;
        Utilisateur::mapper().insert(s, u);
        return u.id;
    });
}

inline std::optional<Utilisateur> lire_compte(SessionManager& m, const QString& login)
{
    return m.session_scope([&](Session& s) { return Utilisateur::mapper().first(s, QStringLiteral("login = ?"), {login}); },
                           Verrou::Lecture);
}

} // namespace auth_fixtures
