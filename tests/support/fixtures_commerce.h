#pragma once
// Fixtures of the shop's commercial records for the tests: a customer, a
// user, and the tables these records need.
#include "core/db/models/client.h"
#include "core/db/models/utilisateur.h"

#include <QString>
#include <QStringList>

#include <memory>

class Session;
class SessionManager;

namespace test_support {

// Adds the settings, user, customer, supplier, invoice, payment and expense
// tables to the registry (harmless when they are already there).
void enregistrer_tables_commerce();

// A manager on a new file `nom` in `dossier`, with every registered table made.
std::unique_ptr<SessionManager> base_commerce(const QString& dossier, const QString& nom);

// A stored customer (and the id the database gave it).
Client creer_client(Session& s, const QString& nom = QStringLiteral("Awa Koné"), double solde_dette = 0.0,
                    const QString& email = QString());

// A stored, active user whose password is `mot_de_passe`.
Utilisateur creer_utilisateur(Session& s, const QString& login = QStringLiteral("caisse1"),
                              const QString& role = QStringLiteral("admin"),
                              const QString& mot_de_passe = QStringLiteral("Secret#2024"));

// "name|type|notnull|default|pk" for each column of a table, in order.
QStringList colonnes_table(Session& s, const QString& table);

} // namespace test_support
