#pragma once
// Grand livre of one account: its movements in date order, each with the
// running balance (debit minus credit, whatever the nature) starting from the
// balance before the period, so the final balance is the balance at its end.

#include "comptabilite_pelvor/noyau/moteur.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace comptabilite_pelvor::etats {

using noyau::MoteurComptable;

struct CompteLivre {
    QString code;
    QString libelle;
    QString nature;
    QString sens_normal;  // DEBIT, CREDIT or MIXTE

    bool operator==(const CompteLivre &) const = default;
};

struct MouvementLivre {
    QDate date;
    QString journal;
    std::optional<QString> piece;
    QString libelle;  // the entry's label
    qint64 debit = 0;
    qint64 credit = 0;
    qint64 solde = 0;  // running balance after this line

    bool operator==(const MouvementLivre &) const = default;
};

struct GrandLivreCompte {
    CompteLivre compte;
    std::vector<MouvementLivre> mouvements;
    qint64 solde_final = 0;

    bool operator==(const GrandLivreCompte &) const = default;
};

class GrandLivreGenerator {
public:
    explicit GrandLivreGenerator(const MoteurComptable &moteur) : moteur(moteur) {}

    const MoteurComptable &moteur;

    // Throws ErreurValeur "Compte 999 inexistant" for a code the chart lacks.
    GrandLivreCompte generer(const QString &code_compte,
                             const std::optional<QDate> &date_debut = std::nullopt,
                             const std::optional<QDate> &date_fin = std::nullopt) const;
    QString texte(const QString &code_compte, const std::optional<QDate> &date_debut = std::nullopt,
                  const std::optional<QDate> &date_fin = std::nullopt) const;
    void afficher(const QString &code_compte, const std::optional<QDate> &date_debut = std::nullopt,
                  const std::optional<QDate> &date_fin = std::nullopt) const;
};

}  // namespace comptabilite_pelvor::etats
