#pragma once
// The entries the books receive for the shop's events: one balanced entry per
// sale, purchase, expense and payment, its piece naming the event ("VTE-12"),
// so that an event posted twice is recognised by its piece. Pure functions:
// they read the payload and build the entry; nothing is stored here.
#include "comptabilite_pelvor/modeles/ecriture.h"
#include "core/signals/payloads.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace ecritures_automatiques {

using comptabilite_pelvor::modeles::Ecriture;

// Piece prefixes, one per kind of event.
inline const QString PREFIXE_VENTE = QStringLiteral("VTE-");
inline const QString PREFIXE_ACHAT = QStringLiteral("ACH-");
inline const QString PREFIXE_DEPENSE = QStringLiteral("DEP-");
inline const QString PREFIXE_PAIEMENT_CLIENT = QStringLiteral("PCL-");
inline const QString PREFIXE_PAIEMENT_FOURNISSEUR = QStringLiteral("PFR-");
// A cancelled event's reversal carries the event's piece and this suffix.
inline const QString SUFFIXE_ANNULATION = QStringLiteral("-A");

// The mode of a part paid when a sale or purchase was recorded, where the
// file keeps no trace of it: an earlier version kept a bank or mobile-money
// payment nowhere but in the books it failed to reach. No screen offers it;
// its treasury side waits on COMPTE_MODE_INCONNU until it is moved to the
// right account by hand.
inline const QString MODE_INCONNU = QStringLiteral("INCONNU");
inline const QString COMPTE_MODE_INCONNU = QStringLiteral("471");

inline QString piece_paiement_client(qint64 paiement_id)
{
    return PREFIXE_PAIEMENT_CLIENT + QString::number(paiement_id);
}
inline QString piece_annulation_paiement_client(qint64 paiement_id)
{
    return piece_paiement_client(paiement_id) + SUFFIXE_ANNULATION;
}
inline QString piece_depense(qint64 depense_id)
{
    return PREFIXE_DEPENSE + QString::number(depense_id);
}
inline QString piece_annulation_depense(qint64 depense_id)
{
    return piece_depense(depense_id) + SUFFIXE_ANNULATION;
}

// The account an expense category is debited to: each of the sixteen
// categories_depense::CATEGORIES() has its own, "658" for "Divers" and for any
// other text (the names are exact: case and accents count).
QString compte_categorie(const QString& categorie);
// The account a CREDIT expense owes to: salaries, taxes, equipment, else 401.
QString compte_dette_depense(const QString& categorie);

// Each builder returns no entry when the event carries no amount to book (a
// sale of total 0); `remarques` receives the lines worth logging (a mode
// booked otherwise, an expense whose category the table does not know). A
// negative amount throws ErreurValeur. A bank payment is posted on 5211, a
// mobile-money payment on 552, cash on 571.
std::optional<Ecriture> ecriture_vente(qint64 facture_id, const DonneesVente& vente, QStringList* remarques = nullptr);
std::optional<Ecriture> ecriture_achat(qint64 facture_id, const DonneesAchat& achat, QStringList* remarques = nullptr);
std::optional<Ecriture> ecriture_depense(qint64 depense_id, const DonneesDepense& depense,
                                         QStringList* remarques = nullptr);
std::optional<Ecriture> ecriture_paiement_client(qint64 paiement_id, const DonneesPaiementClient& paiement,
                                                 QStringList* remarques = nullptr);
std::optional<Ecriture> ecriture_paiement_fournisseur(qint64 paiement_id, const DonneesPaiementFournisseur& paiement,
                                                      QStringList* remarques = nullptr);
// The reversal of a cancelled customer payment: the payment's stored entry
// with debit and credit swapped, in its journal, dated the cancellation's
// day ("PCL-<id>-A"), so the payment's movements cancel out in the books.
Ecriture ecriture_annulation_paiement_client(qint64 paiement_id, const Ecriture& paiement, const QDate& date,
                                             QStringList* remarques = nullptr);
// The reversal of a deleted expense, the same way from its stored "DEP-<id>"
// entry, dated the deletion's day ("DEP-<id>-A").
Ecriture ecriture_annulation_depense(qint64 depense_id, const Ecriture& depense, const QDate& date,
                                     QStringList* remarques = nullptr);

} // namespace ecritures_automatiques
