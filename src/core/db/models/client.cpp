/*
 * Maps customers to the "Clients" table and gathers the operations that reach beyond a single row:
 * reading a customer's invoices and payments, deleting a customer along with what depends on it,
 * and seeding the walk-in customer. All of them work on the caller's Session. The e-mail rule
 * exists twice, as a table check and as email_accepte(), and the two must stay in step.
 */
#include "core/db/models/client.h"

#include "core/db/models/facture.h"
#include "core/db/models/formats.h"
#include "core/db/models/paiement_client.h"

#include <QDateTime>

const Mapper<Client>& Client::mapper()
{
    static const Mapper<Client> m = [] {
        Mapper<Client> m(QStringLiteral("Clients"));
        m.column(QStringLiteral("ID_Client"), &Client::ID_Client, SqlType::Integer).primary_key();
        m.column(QStringLiteral("Nom"), &Client::Nom, SqlType::Varchar).varchar(100).not_null();
        m.column(QStringLiteral("Telephone"), &Client::Telephone, SqlType::Varchar).varchar(20);
        m.column(QStringLiteral("Adresse"), &Client::Adresse, SqlType::Varchar).varchar(255);
        m.column(QStringLiteral("Email"), &Client::Email, SqlType::Varchar).varchar(100);
        // Local time in the same text form as the table's UTC default.
        m.column(QStringLiteral("DateCreation"), &Client::DateCreation, SqlType::Varchar)
            .server_default(QStringLiteral("(datetime('now'))"))
            .program_default([] {
                return QVariant(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            });
        m.column(QStringLiteral("DateModification"), &Client::DateModification, SqlType::Varchar);
        m.column(QStringLiteral("solde_dette"), &Client::solde_dette, SqlType::Float);
        // SQL's LIKE refuses an empty string here, so a customer without an address must be stored
        // with NULL.
        m.check(QStringLiteral("email_format"), QStringLiteral("Email LIKE '%@%.%' OR Email IS NULL"));
        return m;
    }();
    return m;
}

bool Client::email_accepte(const QString& email)
{
    const qsizetype arobase = email.indexOf(QLatin1Char('@'));
    return email.isEmpty() || (arobase >= 0 && email.indexOf(QLatin1Char('.'), arobase + 1) > arobase);
}

QString Client::dette_formatte() const
{
    return grouped_comma(solde_dette) + QStringLiteral(" FCFA");
}

QString Client::texte() const
{
    return QStringLiteral("<Client %1 (dette: %2 FCFA)>").arg(Nom, float_text(solde_dette));
}

std::vector<Facture> Client::factures(Session& s) const
{
    return Facture::mapper().select(s, QStringLiteral("\"ID_Client\" = ?"), {ID_Client});
}

std::vector<PaiementClient> Client::paiements(Session& s) const
{
    return PaiementClient::mapper().select(s, QStringLiteral("client_id = ?"), {ID_Client});
}

void Client::supprimer(Session& s, qint64 id_client)
{
    // The order matters: the parts are found through their payments, so deleting the payments
    // first would leave the subquery empty and the parts orphaned. The customer goes last, once no
    // invoice refers to it, as Factures declares a foreign key on Clients.
    unit_of_work(s, [&] {
        s.exec(QStringLiteral("DELETE FROM parts_paiements_clients WHERE paiement_id IN"
                              " (SELECT id FROM paiements_clients WHERE client_id = ?)"),
               {id_client});
        s.exec(QStringLiteral("DELETE FROM paiements_clients WHERE client_id = ?"), {id_client});
        s.exec(QStringLiteral("UPDATE \"Factures\" SET \"ID_Client\" = NULL WHERE \"ID_Client\" = ?"), {id_client});
        mapper().remove(s, id_client);
    });
}

void Client::assurer_client_divers(Session& s)
{
    // OR IGNORE makes this repeatable: an existing id 1 turns the insert into a no-op. The
    // statement bypasses the mapper and its program default, so the date is passed explicitly;
    // left out, it would take the table's default, which is in UTC.
    s.exec(QStringLiteral("INSERT OR IGNORE INTO \"Clients\" (\"ID_Client\", \"Nom\", \"Telephone\", \"DateCreation\","
                          " solde_dette) VALUES (?, ?, ?, ?, 0.0)"),
           {ID_CLIENT_DIVERS, QStringLiteral("Client divers"), QString(QLatin1String("")),
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
}
