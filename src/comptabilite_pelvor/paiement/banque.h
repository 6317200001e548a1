/*
 * Supplies the account, mode name, labels and message that the inherited payer and rembourser ask
 * for through virtual calls; the posting steps stay in the base class.
 */
#pragma once
// A card payment or a customer's bank transfer: the bank account (5211 unless
// another is given) debited, 7011 credited.

#include "comptabilite_pelvor/paiement/interfaces.h"

namespace comptabilite_pelvor::paiement {

class PaiementBanque : public PaiementSurCompte {
public:
    static inline const QString COMPTE_BANQUE = QStringLiteral("5211");

    // An empty account counts as none given: nullopt and "" both yield 5211, while "5212" is kept
    // as it is, with no test against the chart here.
    explicit PaiementBanque(MoteurComptable *moteur_comptable = nullptr,
                            const std::optional<QString> &compte_banque = std::nullopt)
        : PaiementSurCompte(moteur_comptable),
          compte_banque(compte_banque && !compte_banque->isEmpty() ? *compte_banque : COMPTE_BANQUE) {}

    const QString compte_banque;

    QString compte_comptable() const override { return compte_banque; }

    // Results carry "carte" even when the factory built the object under "virement" or "banque".
    QString nom_mode() const override { return QStringLiteral("carte"); }

protected:
    QString libelle_paiement(const std::optional<QString> &reference,
                             const OptionsPaiement &options) const override;
    QString libelle_remboursement(const QString &reference) const override {
        return QStringLiteral("Remboursement carte ") + reference;
    }
    QString message_paiement() const override { return QStringLiteral("Paiement par carte effectué"); }
};

}  // namespace comptabilite_pelvor::paiement
