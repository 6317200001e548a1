#pragma once
// What the books need of a shop event that its own row does not keep, written
// in the event's own transaction so the start-up catch-up can post it as it
// happened: an invoice's payment mode and the part paid when it was recorded
// (later payments raise `Montant_Paye` and have entries of their own), and the
// day an expense was deleted (its row is gone).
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
