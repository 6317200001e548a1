#pragma once
// The debt-payment receipt: a PDF in "recus_dettes" below the application
// folder, named after the customer, written through the document layer and
// opened with the desktop's PDF reader. Nothing in the program calls it yet.
#include <QString>

#include <functional>

// What the receipt shows; amounts in whole francs.
struct DonneesRecuDette {
    QString numero;
    QString date;
    QString client_nom;
    double montant = 0.0;
    QString motif;
    QString mode;
    double ancien_solde = 0.0;
    double nouveau_solde = 0.0;
};

namespace recu_dette {

// The layout that writes the file (the debt receipt of the invoice layouts);
// true when written. Tests put a recorder here.
using MiseEnPage = std::function<bool(const QString& chemin, const DonneesRecuDette& donnees)>;
MiseEnPage& mise_en_page();
// How the written receipt is opened (tests put a recorder here).
std::function<bool(const QString& chemin)>& ouvreur();

// The file-name part made from a customer's name: blanks and the
// characters no file name may hold become "_", leading dots go, at most 50
// characters (never half of a pair), "client" when nothing is left.
QString nom_fichier(const QString& client_nom);

} // namespace recu_dette

// Writes and opens the receipt. A failure prints "Erreur PDF: …" and shows
// nothing. Returns the path written, or an empty text.
QString generer_recu_pdf(const DonneesRecuDette& data_paiement);
