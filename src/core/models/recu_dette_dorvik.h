#pragma once
// The receipt of a customer's payment against the running debt: the shop's
// header, a blue title band with the number, the date and the customer, the
// amount in words and in figures with the reason and the mode, the account
// situation (debt before, payment, still due) and two signature labels.
// Nothing is computed: the balances are printed as given.
#include "docs/document.h"

#include <QString>

struct PaiementRecu {
    QString numero;
    QString date;            // printed as given
    QString client_nom;
    qint64 montant = 0;      // whole FCFA: the words and the figures name this amount
    QString motif;
    QString mode;
    qint64 ancien_solde = 0;
    qint64 nouveau_solde = 0;
};

struct EntrepriseRecu {
    QString nom;
    QString adresse;
    QString telephone;
    QString ville;
    QString logo;
};

class RecuSimple {
public:
    RecuSimple();

    EntrepriseRecu entreprise;
    std::vector<docs::Element> elements;

    // Writes the receipt; the result says why nothing was written.
    docs::Resultat generer(const QString& filename, const PaiementRecu& p_data);

    static EntrepriseRecu _load_entreprise_info();
    // Capital words ("VINGT-CINQ MILLE FRANCS CFA"), or twenty dots to fill in
    // by hand when there are none.
    static QString _montant_en_lettres(qint64 montant);
    // "150,000 FCFA"
    static QString chiffres(qint64 montant);
};
