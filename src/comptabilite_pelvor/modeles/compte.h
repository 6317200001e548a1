#pragma once
// One account of the SYSCOHADA chart. It carries no amounts: balances are summed
// from entry lines by the engine and signed here by the account's nature.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <vector>

namespace comptabilite_pelvor::modeles {

struct Compte {
    QString code;
    QString libelle;
    QString nature;  // ACTIF, PASSIF, CHARGE, PRODUIT, MIXTE, NEUTRE
    QString sens;    // DEBIT, CREDIT, MIXTE (carried, never read here)
    std::optional<QString> parent;
    int niveau = 1;
    QString type = QStringLiteral("compte");  // classe, groupe, compte, sous_compte
    bool est_mouvement = true;
    QString categorie = QStringLiteral("bilan");  // bilan, resultat, hors_bilan
    bool actif = true;

    Compte(QString code, QString libelle, QString nature, QString sens,
           std::optional<QString> parent = std::nullopt, int niveau = 1,
           QString type = QStringLiteral("compte"), bool est_mouvement = true,
           QString categorie = QStringLiteral("bilan"), bool actif = true);

    bool operator==(const Compte &) const = default;

    QString classe() const;
    bool est_racine() const { return !parent.has_value(); }
    bool est_agrege() const;
    bool est_lettrable() const;
    bool est_tva() const;

    QString get_solde_normal() const;
    qint64 calculer_solde(qint64 total_debit, qint64 total_credit) const;

    QString texte() const;  // "code - libelle"
};

// Prefixes of third-party accounts (the only ones that may be lettered) and of VAT accounts.
const QStringList &prefixes_tiers();
const QStringList &prefixes_tva();

using CompteRef = std::shared_ptr<Compte>;

// Accounts keyed by code in insertion order. Storing a code again replaces the
// account at its first position. Copies share the account records themselves.
class ComptesOrdonnes {
public:
    void inserer(CompteRef compte);
    CompteRef value(const QString &code) const;
    bool contains(const QString &code) const { return position_.contains(code); }
    qsizetype size() const { return static_cast<qsizetype>(ordre_.size()); }
    bool isEmpty() const { return ordre_.empty(); }
    const std::vector<CompteRef> &valeurs() const { return ordre_; }
    std::vector<CompteRef>::const_iterator begin() const { return ordre_.begin(); }
    std::vector<CompteRef>::const_iterator end() const { return ordre_.end(); }

private:
    std::vector<CompteRef> ordre_;
    QHash<QString, qsizetype> position_;
};

}  // namespace comptabilite_pelvor::modeles
