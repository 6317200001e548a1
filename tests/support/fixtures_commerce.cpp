/*
 * Creates a database file holding the commercial tables and fills it with single records through
 * the models' mappers. base_commerce comes first: it registers the tables, opens the file and
 * creates what is missing. The creer_ functions then work on a session the caller passes in, and
 * colonnes_table reads back the schema of a table.
 */
#include "fixtures_commerce.h"

#include "core/db/base.h"
#include "core/db/models/depense.h"
#include "core/db/models/facture.h"
#include "core/db/models/fournisseur.h"
#include "core/db/models/paiement_client.h"
#include "core/db/models/paiement_fournisseur.h"
#include "core/db/models/parametre.h"
#include "core/db/session.h"

namespace test_support {

void enregistrer_tables_commerce()
{
    Registry& r = Registry::instance();
    r.add(Utilisateur::mapper().table());
    r.add(Parametre::mapper().table());
    r.add(Client::mapper().table());
    r.add(Fournisseur::mapper().table());
    r.add(Facture::mapper().table());
    r.add(LigneFacture::mapper().table());
    r.add(PaiementClient::mapper().table());
    r.add(PaiementFournisseur::mapper().table());
    r.add(Depense::mapper().table());
}

std::unique_ptr<SessionManager> base_commerce(const QString& dossier, const QString& nom)
{
    // Registration comes before create_missing, which works from the registry's tables.
    enregistrer_tables_commerce();
    auto m = std::make_unique<SessionManager>(QStringLiteral("sqlite:///%1/%2").arg(dossier, nom));
    m->init();
    Registry::instance().create_missing(m->get_session());
    return m;
}

Client creer_client(Session& s, const QString& nom, double solde_dette, const QString& email)
{
    Client c;
    c.Nom = nom;
    c.Telephone = QStringLiteral("+225 07 00 00 00");
    c.Email = email;
    c.solde_dette = solde_dette;
    Client::mapper().insert(s, c);
    return c;
}

Utilisateur creer_utilisateur(Session& s, const QString& login, const QString& role, const QString& mot_de_passe)
{
    Utilisateur u;
    u.login = login;
    u.email = login + QStringLiteral("@boutique.ci");
    u.nom = QStringLiteral("Utilisateur ") + login;
    u.role = role;
    // Called before the insert, so that what it sets on the record is stored with it.
    u.set_password(mot_de_passe);
    Utilisateur::mapper().insert(s, u);
    return u;
}

QStringList colonnes_table(Session& s, const QString& table)
{
    QStringList out;
    QSqlQuery q = s.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quote_ident(table)));
    while (q.next())
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).isNull() ? QString() : q.value(4).toString(), q.value(5).toString());
    return out;
}

} // namespace test_support
