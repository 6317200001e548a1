#pragma once
// The books' part of a shop event's own unit of work, called by the event's
// writer once its rows are written and before its commit: the trace the
// catch-up reads (an invoice's mode and part paid at recording, an expense's
// deletion day) and the event's entry, behind a savepoint (see
// ComptabiliteIntegration::poster_dans_transaction). A refused entry never
// fails the event; a failed trace write does, as any write of the event.
//
// The names of the events are the ones the integration's slots give them.
#include "core/signals/payloads.h"

#include <QDate>
#include <QString>

class Session;

namespace comptabilisation {

// The kinds of events the start-up catch-up walks by id, as its marks and
// its records of entries still to post name them.
inline const QString SORTE_VENTES = QStringLiteral("ventes");
inline const QString SORTE_ACHATS = QStringLiteral("achats");
inline const QString SORTE_DEPENSES = QStringLiteral("depenses");
inline const QString SORTE_PAIEMENTS_CLIENTS = QStringLiteral("paiements_clients");
inline const QString SORTE_PAIEMENTS_FOURNISSEURS = QStringLiteral("paiements_fournisseurs");
inline const QString SORTE_ANNULATIONS_PAIEMENTS_CLIENTS = QStringLiteral("annulations_paiements_clients");

QString nom_vente(qint64 facture_id);
QString nom_achat(qint64 facture_id);
QString nom_depense(qint64 depense_id);
QString nom_suppression_depense(qint64 depense_id);
QString nom_paiement_client(qint64 paiement_id);
QString nom_paiement_fournisseur(qint64 paiement_id);

// Why the books cannot take an expense of that date (empty when they can):
// a year outside the fiscal years' range (2000 to next year) or a closed
// fiscal year. Checked before anything of the expense is stored.
QString refus_date_depense(const QDate& date);

void vente(Session& s, const DonneesVente& vente);
void achat(Session& s, const DonneesAchat& achat);
void depense(Session& s, const DonneesDepense& depense);
void suppression_depense(Session& s, qint64 depense_id);
void paiement_client(Session& s, const DonneesPaiementClient& paiement);
void paiement_fournisseur(Session& s, const DonneesPaiementFournisseur& paiement);

} // namespace comptabilisation
