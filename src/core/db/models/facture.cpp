#include "core/db/models/facture.h"

#include "core/db/models/client.h"
#include "core/db/models/fournisseur.h"
#include "core/db/models/utilisateur.h"

namespace {

// Same text form as the database default of Date_Facture, in local time.
QVariant maintenant_texte()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

const Mapper<Facture>& Facture::mapper()
{
    static const Mapper<Facture> m = [] {
        Mapper<Facture> m(QStringLiteral("Factures"));
        m.column(QStringLiteral("ID_Facture"), &Facture::ID_Facture, SqlType::Integer).primary_key().autoincrement();
        // A customer's file reads their invoices by customer.
        m.column(QStringLiteral("ID_Client"), &Facture::ID_Client, SqlType::Integer).index();
        m.column(QStringLiteral("ID_Fournisseur"), &Facture::ID_Fournisseur, SqlType::Integer);
        m.column(QStringLiteral("utilisateur_id"), &Facture::utilisateur_id, SqlType::Integer);
        m.column(QStringLiteral("Type_Facture"), &Facture::Type_Facture, SqlType::Varchar).varchar(10).not_null();
        m.column(QStringLiteral("Date_Facture"), &Facture::Date_Facture, SqlType::Varchar)
            .server_default(QStringLiteral("CURRENT_TIMESTAMP"))
            .program_default([] { return maintenant_texte(); });
        m.column(QStringLiteral("Total_Montant"), &Facture::Total_Montant, SqlType::Float).not_null();
        m.column(QStringLiteral("Montant_Paye"), &Facture::Montant_Paye, SqlType::Float);
        m.column(QStringLiteral("numero_facture_fournisseur"), &Facture::numero_facture_fournisseur, SqlType::Varchar)
            .varchar(50);
        m.check(QStringLiteral("type_facture_valide"), QStringLiteral("Type_Facture IN ('ACHAT', 'VENTE')"));
        // Every period figure of the sales reads a range of one type's stamps;
        // with the total in the index the sums never visit the table.
        m.index(QStringLiteral("ix_Factures_type_date"),
                {QStringLiteral("Type_Facture"), QStringLiteral("Date_Facture"), QStringLiteral("Total_Montant")});
        // The sales history pages newest first (date, then id): the index's
        // own order, read without a sort.
        m.index(QStringLiteral("ix_Factures_historique"),
                {QStringLiteral("Type_Facture"), QStringLiteral("Date_Facture")});
        // A customer's file lists their sales newest first and sums their
        // debt: with the client and the type both fixed, this index finds the
        // customer's few invoices in their order, where the history's index
        // would walk every sale of the shop.
        m.index(QStringLiteral("ix_Factures_client_type_date"),
                {QStringLiteral("ID_Client"), QStringLiteral("Type_Facture"), QStringLiteral("Date_Facture")});
        // A supplier's file lists their purchases newest first.
        m.index(QStringLiteral("ix_Factures_fournisseur_date"),
                {QStringLiteral("ID_Fournisseur"), QStringLiteral("Date_Facture")});
        m.foreign_key(QStringLiteral("ID_Client"), QStringLiteral("Clients"), QStringLiteral("ID_Client"));
        m.foreign_key(QStringLiteral("ID_Fournisseur"), QStringLiteral("Fournisseurs"), QStringLiteral("ID_Fournisseur"));
        m.foreign_key(QStringLiteral("utilisateur_id"), QStringLiteral("utilisateurs"), QStringLiteral("id"));
        return m;
    }();
    return m;
}

const Mapper<LigneFacture>& LigneFacture::mapper()
{
    static const Mapper<LigneFacture> m = [] {
        Mapper<LigneFacture> m(QStringLiteral("Lignes_Facture"));
        m.column(QStringLiteral("id"), &LigneFacture::id, SqlType::Integer).primary_key().autoincrement();
        m.column(QStringLiteral("id_facture"), &LigneFacture::id_facture, SqlType::Integer).not_null();
        m.column(QStringLiteral("id_produit"), &LigneFacture::id_produit, SqlType::Integer).not_null();
        m.column(QStringLiteral("Type_unite"), &LigneFacture::Type_unite, SqlType::Varchar).varchar(10);
        m.column(QStringLiteral("quantite"), &LigneFacture::quantite, SqlType::Float).not_null();
        m.column(QStringLiteral("prix_unitaire"), &LigneFacture::prix_unitaire, SqlType::Float);
        m.column(QStringLiteral("Montant"), &LigneFacture::Montant, SqlType::Float);
        m.column(QStringLiteral("total"), &LigneFacture::total, SqlType::Float).not_null();
        // The best sellers sum every line per product and unit: read in this
        // order from the index alone, without sorting the lines.
        m.index(QStringLiteral("ix_Lignes_Facture_produit_unite"),
                {QStringLiteral("id_produit"), QStringLiteral("Type_unite"), QStringLiteral("id_facture"),
                 QStringLiteral("quantite"), QStringLiteral("total")});
        // An invoice's lines, and the sums over a period's invoices (share of
        // the year's turnover), are read from this index alone.
        m.index(QStringLiteral("ix_Lignes_Facture_facture"),
                {QStringLiteral("id_facture"), QStringLiteral("id_produit"), QStringLiteral("total")});
        m.foreign_key(QStringLiteral("id_facture"), QStringLiteral("Factures"), QStringLiteral("ID_Facture"),
                      QStringLiteral("CASCADE"));
        m.foreign_key(QStringLiteral("id_produit"), QStringLiteral("produit"), QStringLiteral("id"),
                      QStringLiteral("CASCADE"));
        return m;
    }();
    return m;
}

std::vector<LigneFacture> Facture::lignes(Session& s) const
{
    return LigneFacture::mapper().select(s, QStringLiteral("id_facture = ?"), {ID_Facture}, QStringLiteral("id"));
}

std::optional<Client> Facture::client(Session& s) const
{
    if (!ID_Client)
        return std::nullopt;
    return Client::mapper().get(s, *ID_Client);
}

std::optional<Fournisseur> Facture::fournisseur(Session& s) const
{
    if (!ID_Fournisseur)
        return std::nullopt;
    return Fournisseur::mapper().get(s, *ID_Fournisseur);
}

std::optional<Utilisateur> Facture::utilisateur(Session& s) const
{
    if (!utilisateur_id)
        return std::nullopt;
    return Utilisateur::mapper().get(s, *utilisateur_id);
}

void Facture::supprimer(Session& s, qint64 id_facture)
{
    unit_of_work(s, [&] {
        s.exec(QStringLiteral("DELETE FROM \"Lignes_Facture\" WHERE id_facture = ?"), {id_facture});
        mapper().remove(s, id_facture);
    });
}
