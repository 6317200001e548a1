#pragma once
// What the books need of a shop event that its own row does not keep, written
// in the event's own transaction so the start-up catch-up can post it as it
// happened: an invoice's payment mode and the part paid when it was recorded
// (later payments raise `Montant_Paye` and have entries of their own), and the
// day an expense was deleted (its row is gone); and what the catch-up must
// walk again at the next start.
#include "core/db/base.h"

#include <QString>

struct ReglementFacture {
    qint64 facture_id = 0;
    QString mode_paiement;
    double montant_paye = 0.0;   // paid at recording, whole FCFA

    static const Mapper<ReglementFacture>& mapper();
    // Records them for the invoice, inside the caller's unit of work.
    static void enregistrer(Session& s, qint64 facture_id, const QString& mode_paiement, double montant_paye);
};

struct SuppressionDepense {
    qint64 id = 0;
    qint64 depense_id = 0;
    QString date_suppression;    // "yyyy-MM-dd HH:mm:ss", local time

    static const Mapper<SuppressionDepense>& mapper();
    // Records today's deletion of the expense, inside the caller's unit of work.
    static void enregistrer(Session& s, qint64 depense_id);
};

// Per kind of shop event ("ventes", "achats", ...), the highest id below which
// every event of the file was checked once against the books: it has an
// entry, or a record below says its entry is still to post. The start-up
// catch-up reads only the events above it and those records (see
// ComptabiliteIntegration). Ids of the kinds kept here are never given again
// (AUTOINCREMENT): no event appears below a mark later.
struct MarqueRattrapage {
    QString sorte;
    qint64 dernier_id = 0;

    static const Mapper<MarqueRattrapage>& mapper();
};

// An event whose entry is still to post: its posting was refused or failed,
// or its event was written while the books could not take it yet.
struct RepriseComptable {
    qint64 id = 0;
    QString sorte;
    qint64 evenement_id = 0;

    static const Mapper<RepriseComptable>& mapper();
    // Records it, inside the caller's unit of work (once per event).
    static void enregistrer(Session& s, const QString& sorte, qint64 evenement_id);
};
