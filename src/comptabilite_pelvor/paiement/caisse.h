/*
 * Fills in the cash-specific account, labels and message for the posting steps inherited from
 * PaiementSurCompte, and adds no state of its own.
 */
#pragma once
// Cash received from a customer: 5711 debited, 7011 credited.

#include "comptabilite_pelvor/paiement/interfaces.h"

namespace comptabilite_pelvor::paiement {

class PaiementCaisse : public PaiementSurCompte {
public:
    static inline const QString COMPTE_CAISSE = QStringLiteral("5711");

    // The engine is borrowed, so it must outlive this object; with null, payer and rembourser
    // return a failed result.
    explicit PaiementCaisse(MoteurComptable *moteur_comptable = nullptr)
        : PaiementSurCompte(moteur_comptable) {}

    QString compte_comptable() const override { return COMPTE_CAISSE; }

    // Stays "especes" whichever of the factory's three cash names was asked for.
    QString nom_mode() const override { return QStringLiteral("especes"); }

protected:
    QString libelle_paiement(const std::optional<QString> &reference,
                             const OptionsPaiement &options) const override;
    QString libelle_remboursement(const QString &reference) const override {
        return QStringLiteral("Remboursement ") + reference;
    }
    QString message_paiement() const override { return QStringLiteral("Paiement en espèces effectué"); }
};

}  // namespace comptabilite_pelvor::paiement
