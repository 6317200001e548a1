#pragma once
// The shop's customers, with their running debt in FCFA. A customer owns its
// payments; its invoices refer to it by id and outlive it.
#include "core/db/base.h"

#include <QString>

#include <vector>

struct Facture;
struct PaiementClient;

struct Client {
    // The walk-in customer of every cash sale; never deleted.
    static constexpr qint64 ID_CLIENT_DIVERS = 1;

    qint64 ID_Client = 0;
    QString Nom;
    QString Telephone;
    QString Adresse;
    QString Email;             // null or a text with "@" followed later by "."
    QString DateCreation;      // "yyyy-MM-dd HH:mm:ss", local time of the insert
    QString DateModification;  // never filled by the program
    double solde_dette = 0.0;

    static const Mapper<Client>& mapper();

    bool a_une_dette() const { return solde_dette > 0; }
    // What the table's "email_format" rule takes: empty (stored as null), or
    // a text with "@" followed later by ".".
    static bool email_accepte(const QString& email);
    // The debt as "1,234,567 FCFA" (comma groups, half to even).
    QString dette_formatte() const;
    QString texte() const;

    std::vector<Facture> factures(Session& s) const;
    std::vector<PaiementClient> paiements(Session& s) const;

    // Deletes the customer with its payments; its invoices stay, with
    // ID_Client cleared. One unit of work (the caller's when there is one).
    static void supprimer(Session& s, qint64 id_client);
    // Adds row 1 "Client divers" when the file has none; a stored row 1
    // stays as it is. Without it the first customer created would take id 1
    // and become the walk-in customer of every cash sale.
    static void assurer_client_divers(Session& s);
};
