/*
 * Describes how customer payments, their shares per invoice and the traces of cancelled payments
 * are laid out in three tables. Each mapper() fills a function-local static through a lambda that
 * runs once, so the first caller builds the description and later callers get the same object. A
 * share is tied to its payment by a foreign key, while a cancellation trace holds plain copies of
 * the ids because it has to outlive the payment it names.
 */
#include "core/db/models/paiement_client.h"

const Mapper<PaiementClient>& PaiementClient::mapper()
{
    static const Mapper<PaiementClient> m = [] {
        // This m hides the static one outside, which is still being built while the lambda runs;
        // the columns go into the local object, which is then returned.
        Mapper<PaiementClient> m(QStringLiteral("paiements_clients"));
        m.column(QStringLiteral("id"), &PaiementClient::id, SqlType::Integer).primary_key().autoincrement();
        m.column(QStringLiteral("client_id"), &PaiementClient::client_id, SqlType::Integer).not_null().index();
        // No not_null here: a payment on the debt as a whole names no invoice and leaves this
        // column empty.
        m.column(QStringLiteral("facture_id"), &PaiementClient::facture_id, SqlType::Integer);
        m.column(QStringLiteral("montant"), &PaiementClient::montant, SqlType::Float).not_null();
        m.column(QStringLiteral("mode_paiement"), &PaiementClient::mode_paiement, SqlType::Varchar)
            .varchar(50)
            .program_default(QVariant(QStringLiteral("ESPECES")));
        // The default is a function, so the day is worked out when it is needed. A fixed value
        // would keep the day the mapper was built, and a program started on 3 May would still
        // write 3 May the next morning.
        m.column(QStringLiteral("date_paiement"), &PaiementClient::date_paiement, SqlType::Date)
            .program_default([] { return today_for_db(); });
        m.column(QStringLiteral("reference"), &PaiementClient::reference, SqlType::Varchar).varchar(100);
        m.column(QStringLiteral("description"), &PaiementClient::description, SqlType::Text);
        m.column(QStringLiteral("utilisateur_id"), &PaiementClient::utilisateur_id, SqlType::Integer);
        m.column(QStringLiteral("date_creation"), &PaiementClient::date_creation, SqlType::Date)
            .program_default([] { return today_for_db(); });
        // The later payments of an invoice (the books' catch-up).
        m.index(QStringLiteral("ix_paiements_clients_facture_id"), {QStringLiteral("facture_id")});
        m.foreign_key(QStringLiteral("client_id"), QStringLiteral("Clients"), QStringLiteral("ID_Client"));
        m.foreign_key(QStringLiteral("facture_id"), QStringLiteral("Factures"), QStringLiteral("ID_Facture"));
        m.foreign_key(QStringLiteral("utilisateur_id"), QStringLiteral("utilisateurs"), QStringLiteral("id"));
        return m;
    }();
    return m;
}

const Mapper<PartPaiementClient>& PartPaiementClient::mapper()
{
    static const Mapper<PartPaiementClient> m = [] {
        Mapper<PartPaiementClient> m(QStringLiteral("parts_paiements_clients"));
        m.column(QStringLiteral("id"), &PartPaiementClient::id, SqlType::Integer).primary_key().autoincrement();
        // Indexed so that the shares of one payment are found quickly, as its cancellation needs.
        m.column(QStringLiteral("paiement_id"), &PartPaiementClient::paiement_id, SqlType::Integer).not_null().index();
        // The shares of an invoice (the books' catch-up).
        m.column(QStringLiteral("facture_id"), &PartPaiementClient::facture_id, SqlType::Integer).not_null().index();
        m.column(QStringLiteral("montant"), &PartPaiementClient::montant, SqlType::Float).not_null();
        m.foreign_key(QStringLiteral("paiement_id"), QStringLiteral("paiements_clients"), QStringLiteral("id"));
        m.foreign_key(QStringLiteral("facture_id"), QStringLiteral("Factures"), QStringLiteral("ID_Facture"));
        // The shares came after the payments: in an older file a payment on
        // the whole debt raised no invoice, and the start spreads it when it
        // makes this table (installer_reprise_parts_clients).
        m.absente_des_anciennes_versions();
        return m;
    }();
    return m;
}

// No foreign key is declared in this table: the payment is gone once cancelled, and a link to it
// could not hold.
const Mapper<AnnulationPaiementClient>& AnnulationPaiementClient::mapper()
{
    static const Mapper<AnnulationPaiementClient> m = [] {
        Mapper<AnnulationPaiementClient> m(QStringLiteral("annulations_paiements_clients"));
        m.column(QStringLiteral("id"), &AnnulationPaiementClient::id, SqlType::Integer).primary_key().autoincrement();
        // At most one trace per payment, so recording the same cancellation twice is refused. This
        // relies on the id of a deleted payment not being given to a new one.
        m.column(QStringLiteral("paiement_id"), &AnnulationPaiementClient::paiement_id, SqlType::Integer)
            .not_null()
            .unique();
        m.column(QStringLiteral("client_id"), &AnnulationPaiementClient::client_id, SqlType::Integer).not_null();
        m.column(QStringLiteral("facture_id"), &AnnulationPaiementClient::facture_id, SqlType::Integer);
        m.column(QStringLiteral("montant"), &AnnulationPaiementClient::montant, SqlType::Float).not_null();
        m.column(QStringLiteral("mode_paiement"), &AnnulationPaiementClient::mode_paiement, SqlType::Varchar)
            .varchar(50);
        // Kept as text; with year first and fixed widths, sorting the text also sorts by time.
        m.column(QStringLiteral("date_annulation"), &AnnulationPaiementClient::date_annulation, SqlType::Varchar)
            .not_null();
        return m;
    }();
    return m;
}
