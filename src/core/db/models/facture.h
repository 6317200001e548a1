#pragma once
// Invoices of the shop, sales ("VENTE") and purchases ("ACHAT") in one table,
// with their lines. An invoice owns its lines; the customer, supplier, user
// and product are referred to by id.
#include "core/db/base.h"

#include <QString>

#include <optional>
#include <vector>

struct Client;
struct Fournisseur;
struct Utilisateur;
struct LigneFacture;

struct Facture {
    qint64 ID_Facture = 0;
    std::optional<qint64> ID_Client;
    std::optional<qint64> ID_Fournisseur;
    std::optional<qint64> utilisateur_id;
    QString Type_Facture;                 // "VENTE" or "ACHAT"
    QString Date_Facture;                 // "yyyy-MM-dd HH:mm:ss", local time when the program stamps it
    double Total_Montant = 0.0;
    double Montant_Paye = 0.0;
    QString numero_facture_fournisseur;

    static const Mapper<Facture>& mapper();

    // What is still due: total minus paid, neither rounded nor bounded below.
    double Montant_Restant() const { return Total_Montant - Montant_Paye; }

    // Lines in the order of their ids.
    std::vector<LigneFacture> lignes(Session& s) const;
    std::optional<Client> client(Session& s) const;
    std::optional<Fournisseur> fournisseur(Session& s) const;
    std::optional<Utilisateur> utilisateur(Session& s) const;

    // Deletes the invoice and its lines together; payments that name it keep
    // their facture_id.
    static void supprimer(Session& s, qint64 id_facture);
};

struct LigneFacture {
    qint64 id = 0;
    qint64 id_facture = 0;
    qint64 id_produit = 0;
    QString Type_unite;
    double quantite = 0.0;
    std::optional<double> prix_unitaire;
    std::optional<double> Montant;
    double total = 0.0;

    static const Mapper<LigneFacture>& mapper();
};
