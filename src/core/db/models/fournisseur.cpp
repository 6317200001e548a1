/*
 * Ties the supplier record to its table and carries out its reads, update and deletion. mapper()
 * holds the column description, and the lists of invoices and payments go through the mappers of
 * those records, filtered by the supplier's id. mettre_a_jour and supprimer write SQL of their
 * own, so a renamed table or column has to be changed there as well as in mapper(). The methods
 * work in the session they are given.
 */
#include "core/db/models/fournisseur.h"

#include "core/db/models/facture.h"
#include "core/db/models/paiement_fournisseur.h"

const Mapper<Fournisseur>& Fournisseur::mapper()
{
    // Built on the first call and then shared by reference; C++ makes this initialisation happen
    // once even with several threads.
    static const Mapper<Fournisseur> m = [] {
        Mapper<Fournisseur> m(QStringLiteral("Fournisseurs"));
        m.column(QStringLiteral("ID_Fournisseur"), &Fournisseur::ID_Fournisseur, SqlType::Integer).primary_key();
        m.column(QStringLiteral("Nom_Fournisseur"), &Fournisseur::Nom_Fournisseur, SqlType::Varchar).varchar(100).not_null();
        m.column(QStringLiteral("Telephone"), &Fournisseur::Telephone, SqlType::Varchar).varchar(20);
        m.column(QStringLiteral("Contact"), &Fournisseur::Contact, SqlType::Varchar).varchar(100);
        m.column(QStringLiteral("Email"), &Fournisseur::Email, SqlType::Varchar).varchar(100);
        m.column(QStringLiteral("Adresse"), &Fournisseur::Adresse, SqlType::Text);
        // The server default serves inserts in plain SQL that omit the column, the program default
        // those made through the mapper.
        m.column(QStringLiteral("DateCreation"), &Fournisseur::DateCreation, SqlType::DateTime)
            .server_default(QStringLiteral("CURRENT_TIMESTAMP"))
            .program_default([] { return now_for_db(); });
        m.column(QStringLiteral("DateModification"), &Fournisseur::DateModification, SqlType::DateTime);
        m.column(QStringLiteral("solde_dette"), &Fournisseur::solde_dette, SqlType::Float);
        return m;
    }();
    return m;
}

FournisseurInfo Fournisseur::to_dict() const
{
    FournisseurInfo info;
    // Id 0 marks a supplier not stored yet, so the optional stays empty instead of showing 0.
    if (ID_Fournisseur != 0)
        info.ID_Fournisseur = ID_Fournisseur;
    info.Nom_Fournisseur = Nom_Fournisseur;
    info.Telephone = Telephone;
    info.Contact = Contact;
    info.Email = Email;
    info.Adresse = Adresse;
    if (DateCreation.isValid())
        info.DateCreation = DateCreation.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return info;
}

QString Fournisseur::texte() const
{
    // The two-argument arg() replaces both places in one pass, so a name that contains "%1" is not
    // expanded again.
    return QStringLiteral("<Fournisseur %1: %2>").arg(QString::number(ID_Fournisseur), Nom_Fournisseur);
}

std::vector<Facture> Fournisseur::factures(Session& s) const
{
    return Facture::mapper().select(s, QStringLiteral("\"ID_Fournisseur\" = ?"), {ID_Fournisseur});
}

std::vector<PaiementFournisseur> Fournisseur::paiements(Session& s) const
{
    return PaiementFournisseur::mapper().select(s, QStringLiteral("fournisseur_id = ?"), {ID_Fournisseur});
}

void Fournisseur::mettre_a_jour(Session& s, Fournisseur& f)
{
    // Stamped on the caller's object first, so that the record in memory and the row carry the
    // same time.
    f.DateModification = QDateTime::currentDateTime();
    // The values must follow the order of the question marks. A null QString is bound as SQL NULL,
    // while an empty but non-null one stays a text. Nom_Fournisseur is declared not null, so a
    // null name does not fit the table.
    s.exec(QStringLiteral("UPDATE \"Fournisseurs\" SET \"Nom_Fournisseur\" = ?, \"Telephone\" = ?, \"Contact\" = ?, "
                          "\"Email\" = ?, \"Adresse\" = ?, \"DateModification\" = ?, solde_dette = ? "
                          "WHERE \"ID_Fournisseur\" = ?"),
           {f.Nom_Fournisseur.isNull() ? QVariant() : QVariant(f.Nom_Fournisseur),
            f.Telephone.isNull() ? QVariant() : QVariant(f.Telephone),
            f.Contact.isNull() ? QVariant() : QVariant(f.Contact),
            f.Email.isNull() ? QVariant() : QVariant(f.Email),
            f.Adresse.isNull() ? QVariant() : QVariant(f.Adresse),
            datetime_to_db(f.DateModification), f.solde_dette, f.ID_Fournisseur});
}

void Fournisseur::supprimer(Session& s, qint64 id_fournisseur)
{
    unit_of_work(s, [&] {
        // The payment parts go first: they are found through the supplier's payments, and once
        // those rows were gone the subquery would match nothing and the parts would stay behind.
        s.exec(QStringLiteral("DELETE FROM parts_paiements_fournisseurs WHERE paiement_id IN"
                              " (SELECT id FROM paiements_fournisseurs WHERE fournisseur_id = ?)"),
               {id_fournisseur});
        s.exec(QStringLiteral("DELETE FROM paiements_fournisseurs WHERE fournisseur_id = ?"), {id_fournisseur});
        // Invoices are detached before the supplier row goes, so none is left pointing at an id
        // that no longer exists.
        s.exec(QStringLiteral("UPDATE \"Factures\" SET \"ID_Fournisseur\" = NULL WHERE \"ID_Fournisseur\" = ?"),
               {id_fournisseur});
        mapper().remove(s, id_fournisseur);
    });
}
