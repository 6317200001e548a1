/*
 * Describes the tables for payments made to suppliers and for the shares of such a payment among
 * purchase invoices. Both mappers are function-local statics filled by a lambda on the first call
 * and handed out by reference afterwards. A payment that names an invoice carries the link itself;
 * one on the whole debt leaves it empty and is linked to invoices through its shares.
 */
#include "core/db/models/paiement_fournisseur.h"

const Mapper<PaiementFournisseur>& PaiementFournisseur::mapper()
{
    static const Mapper<PaiementFournisseur> m = [] {
        Mapper<PaiementFournisseur> m(QStringLiteral("paiements_fournisseurs"));
        m.column(QStringLiteral("id"), &PaiementFournisseur::id, SqlType::Integer).primary_key().autoincrement();
        m.column(QStringLiteral("fournisseur_id"), &PaiementFournisseur::fournisseur_id, SqlType::Integer).not_null();
        // May stay empty, unlike the supplier and the amount, which are required in every row.
        m.column(QStringLiteral("facture_id"), &PaiementFournisseur::facture_id, SqlType::Integer);
        m.column(QStringLiteral("montant"), &PaiementFournisseur::montant, SqlType::Float).not_null();
        m.column(QStringLiteral("mode_paiement"), &PaiementFournisseur::mode_paiement, SqlType::Varchar)
            .varchar(50)
            .program_default(QVariant(QStringLiteral("ESPECES")));
        // Passed as a function so that the date is that of the write, not that of the first call
        // to mapper().
        m.column(QStringLiteral("date_paiement"), &PaiementFournisseur::date_paiement, SqlType::Date)
            .program_default([] { return today_for_db(); });
        m.column(QStringLiteral("reference"), &PaiementFournisseur::reference, SqlType::Varchar).varchar(100);
        m.column(QStringLiteral("description"), &PaiementFournisseur::description, SqlType::Text);
        m.column(QStringLiteral("utilisateur_id"), &PaiementFournisseur::utilisateur_id, SqlType::Integer);
        m.column(QStringLiteral("date_creation"), &PaiementFournisseur::date_creation, SqlType::Date)
            .program_default([] { return today_for_db(); });
        // The later payments of an invoice (the books' catch-up).
        m.index(QStringLiteral("ix_paiements_fournisseurs_facture_id"), {QStringLiteral("facture_id")});
        m.foreign_key(QStringLiteral("fournisseur_id"), QStringLiteral("Fournisseurs"), QStringLiteral("ID_Fournisseur"));
        m.foreign_key(QStringLiteral("facture_id"), QStringLiteral("Factures"), QStringLiteral("ID_Facture"));
        m.foreign_key(QStringLiteral("utilisateur_id"), QStringLiteral("utilisateurs"), QStringLiteral("id"));
        return m;
    }();
    return m;
}

// One row ties one payment to one invoice with the amount taken. A payment of 5000 over purchases
// owing 3000 and 4000, oldest first, gives shares of 3000 and 2000, which add up to the payment.
const Mapper<PartPaiementFournisseur>& PartPaiementFournisseur::mapper()
{
    static const Mapper<PartPaiementFournisseur> m = [] {
        Mapper<PartPaiementFournisseur> m(QStringLiteral("parts_paiements_fournisseurs"));
        m.column(QStringLiteral("id"), &PartPaiementFournisseur::id, SqlType::Integer).primary_key().autoincrement();
        // Required and indexed: a share has no meaning without its payment, and the shares of one
        // payment are looked up by this id.
        m.column(QStringLiteral("paiement_id"), &PartPaiementFournisseur::paiement_id, SqlType::Integer)
            .not_null()
            .index();
        // The shares of an invoice (the books' catch-up).
        m.column(QStringLiteral("facture_id"), &PartPaiementFournisseur::facture_id, SqlType::Integer)
            .not_null()
            .index();
        m.column(QStringLiteral("montant"), &PartPaiementFournisseur::montant, SqlType::Float).not_null();
        // Both ends of a share are foreign keys, so the payment and the invoice have to be stored
        // before the share that joins them.
        m.foreign_key(QStringLiteral("paiement_id"), QStringLiteral("paiements_fournisseurs"), QStringLiteral("id"));
        m.foreign_key(QStringLiteral("facture_id"), QStringLiteral("Factures"), QStringLiteral("ID_Facture"));
        // The supplier payments' shares came after the payments: an older
        // backup without them loses nothing the catch-up cannot read again.
        m.absente_des_anciennes_versions();
        return m;
    }();
    return m;
}
