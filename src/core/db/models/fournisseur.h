#pragma once
// The shop's suppliers, with the running debt the shop owes them in FCFA. A
// supplier owns its payments; its invoices refer to it by id and outlive it.
#include "core/db/base.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

struct Facture;
struct PaiementFournisseur;

// The display map of a supplier (no debt, no modification time).
struct FournisseurInfo {
    std::optional<qint64> ID_Fournisseur;   // none before the first store
    QString Nom_Fournisseur;
    QString Telephone;
    QString Contact;
    QString Email;
    QString Adresse;
    QString DateCreation;                   // "yyyy-MM-dd HH:mm", null when none
};

struct Fournisseur {
    qint64 ID_Fournisseur = 0;
    QString Nom_Fournisseur;
    QString Telephone;
    QString Contact;
    QString Email;
    QString Adresse;
    QDateTime DateCreation;      // local time of the insert
    QDateTime DateModification;  // local time of the last update
    double solde_dette = 0.0;

    static const Mapper<Fournisseur>& mapper();

    FournisseurInfo to_dict() const;
    QString texte() const;

    std::vector<Facture> factures(Session& s) const;
    std::vector<PaiementFournisseur> paiements(Session& s) const;

    // Writes every changed field of a stored supplier and stamps
    // DateModification; DateCreation is left as stored.
    static void mettre_a_jour(Session& s, Fournisseur& f);
    // Deletes the supplier with its payments; its invoices stay, with
    // ID_Fournisseur cleared. One unit of work (the caller's when there is one).
    static void supprimer(Session& s, qint64 id_fournisseur);
};
