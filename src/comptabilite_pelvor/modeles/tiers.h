#pragma once
// Third parties of the books (customers, suppliers, staff, the State) and a
// third party's running account. Plain data; the account code is not looked up.

#include <QString>
#include <QtGlobal>
#include <optional>

namespace comptabilite_pelvor::modeles {

struct Tiers {
    QString code;
    QString nom;
    QString type;    // CLIENT, FOURNISSEUR, PERSONNEL, ETAT
    QString compte;  // account of the chart carrying the postings, e.g. "411"
    std::optional<QString> adresse;
    std::optional<QString> telephone;
    std::optional<QString> email;
    std::optional<QString> identifiant_fiscal;
    bool actif = true;

    Tiers(QString code, QString nom, QString type, QString compte,
          std::optional<QString> adresse = std::nullopt,
          std::optional<QString> telephone = std::nullopt,
          std::optional<QString> email = std::nullopt,
          std::optional<QString> identifiant_fiscal = std::nullopt, bool actif = true);

    bool operator==(const Tiers &) const = default;

    bool est_client() const { return type == QLatin1String("CLIENT"); }
    bool est_fournisseur() const { return type == QLatin1String("FOURNISSEUR"); }
    bool est_personnel() const { return type == QLatin1String("PERSONNEL"); }
    bool est_etat() const { return type == QLatin1String("ETAT"); }
    QString compte_principal() const { return compte.left(2); }

    QString texte() const;  // "code - nom (type)"
};

struct CompteTiers {
    Tiers tiers;
    qint64 solde = 0;
    qint64 ecart_lettrage = 0;

    explicit CompteTiers(Tiers tiers, qint64 solde = 0, qint64 ecart_lettrage = 0);

    bool operator==(const CompteTiers &) const = default;

    QString texte() const;  // "code - nom: solde"
};

}  // namespace comptabilite_pelvor::modeles
