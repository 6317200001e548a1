#pragma once
// The payments on a supplier's whole debt that an earlier version recorded
// without their shares: which of the supplier's purchases they raised, and
// by how much, from what the file tells of each purchase (the catch-up reads
// it, rattrapage_comptable.cpp). That version spread each payment over the
// purchases left owing, oldest first; the spread is made again so. What the
// purchases without figures received is always what the payments gave
// beyond the shares the file tells, so that 401 stays the supplier's debt;
// where the file cannot tell which of them received it, the guess is said.
// Pure functions: nothing is read or stored here.
#include "comptabilite_pelvor/modeles/ecriture.h"

#include <QDate>
#include <QString>

#include <vector>

namespace repartition_paiements_globaux {

// The suppliers' account, and the label of a purchase's debt line there
// whose amount rests on a guess of how those payments were split.
inline const QString COMPTE_FOURNISSEURS = QStringLiteral("401");
inline const QString LIBELLE_PART_INCERTAINE = QStringLiteral("Répartition incertaine des paiements globaux");

struct Paiement {
    qint64 montant = 0;
    QDate jour;   // invalid when the file lost it
};

// One of the supplier's purchases, in the order the spread takes them
// (their day, then their id).
struct Achat {
    qint64 id = 0;
    QDate jour;
    qint64 total = 0;
    // Paid now less the payments naming it (0 to total): its part paid when
    // recorded and what those payments raised on it.
    qint64 paye = 0;
    // Its own figures (recorded with it, its till movement, its entry) say
    // what it was paid when recorded: `capacite` is what those payments
    // raised on it.
    bool connu = false;
    qint64 capacite = 0;
    // Without its figures, paid in full with no payment naming it: paid
    // when recorded, or paid in full by those payments. Without its
    // figures and left owing otherwise, it received all its paid part.
    bool solde_sans_trace = false;

    // What repartir sets for a purchase without its figures:
    qint64 part = 0;              // what those payments raised on it
    qint64 part_incertaine = 0;   // of which the file does not tell it took
    bool incertain = false;       // its part paid when recorded is a guess
};

// What the supplier's payments `paiements` raised on each of its purchases
// without figures (`achats`, in the spread's order): their parts total what
// the payments gave beyond the known purchases' shares (as far as the
// purchases' paid parts go). Returns the log's sentence, naming
// `fournisseur`, the amounts and the choice made, where the file cannot
// tell the shares; empty where it does.
QString repartir(const QString& fournisseur, const std::vector<Paiement>& paiements, std::vector<Achat>& achats);

// Which of `totaux` (the purchases that may have been paid in full by the
// payments, in their order) make up `cible` exactly. Among several choices
// the oldest purchases are taken. The search holds a few megabytes and a
// bounded amount of work whatever the totals. Past its room it follows
// only some of the sums, spread over their range: an exact choice may still
// be found, but no longer told from the others (Abandon). Past its work,
// or with no exact choice found, the totals are taken in their order while
// they fit.
struct Choix {
    enum class Issue { Seul, Plusieurs, Aucun, Abandon };
    Issue issue = Issue::Seul;
    std::vector<bool> pris;
};
Choix achats_soldes(const std::vector<qint64>& totaux, qint64 cible);

// Moves `montant` of a purchase entry's debt to 401 onto a line of its own,
// labelled LIBELLE_PART_INCERTAINE, so the ledger shows what rests on a guess.
void detacher_part_incertaine(comptabilite_pelvor::modeles::Ecriture& achat, qint64 montant);

} // namespace repartition_paiements_globaux
