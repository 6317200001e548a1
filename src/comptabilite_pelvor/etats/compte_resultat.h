#pragma once
// Compte de résultat of a period: the period balances of the posting accounts
// of class 7 against those of class 6, and the result, profit or loss.

#include "comptabilite_pelvor/noyau/moteur.h"

#include <QDate>
#include <QString>
#include <vector>

namespace comptabilite_pelvor::etats {

using noyau::MoteurComptable;

struct LigneResultat {
    QString code;
    QString libelle;
    qint64 montant = 0;  // never 0; negative against the account's nature

    bool operator==(const LigneResultat &) const = default;
};

struct BlocResultat {
    QString titre;
    std::vector<LigneResultat> sections;  // in the chart's order
    qint64 total = 0;

    bool operator==(const BlocResultat &) const = default;
};

struct SyntheseResultat {
    qint64 total_produits = 0;
    qint64 total_charges = 0;
    qint64 resultat = 0;  // negative for a loss
    QString nature;       // "BÉNÉFICE" from 0 up, "PERTE" below

    bool operator==(const SyntheseResultat &) const = default;
};

struct PeriodeResultat {
    QString debut;  // YYYY-MM-DD
    QString fin;

    bool operator==(const PeriodeResultat &) const = default;
};

struct CompteResultat {
    PeriodeResultat periode;
    BlocResultat produits;
    BlocResultat charges;
    SyntheseResultat resultat;

    bool operator==(const CompteResultat &) const = default;
};

class CompteResultatGenerator {
public:
    explicit CompteResultatGenerator(const MoteurComptable &moteur) : moteur(moteur) {}

    const MoteurComptable &moteur;

    // Both bounds included; a start after the end gives an empty statement.
    CompteResultat generer(const QDate &date_debut, const QDate &date_fin) const;
    BlocResultat generer_produits(const QDate &date_debut, const QDate &date_fin) const;
    BlocResultat generer_charges(const QDate &date_debut, const QDate &date_fin) const;
    // Signed by the account's nature; debit minus credit for a code the chart lacks.
    qint64 calculer_solde_periode(const QString &code_compte, const QDate &date_debut,
                                  const QDate &date_fin) const;
    SyntheseResultat calculer_resultat(const QDate &date_debut, const QDate &date_fin) const;

    QString texte(const QDate &date_debut, const QDate &date_fin) const;
    void afficher(const QDate &date_debut, const QDate &date_fin) const;
};

}  // namespace comptabilite_pelvor::etats
