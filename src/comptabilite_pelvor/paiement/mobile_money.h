#pragma once
// Money received or refunded through a mobile-money operator. Each operator
// posts on its own wallet (orange_money 5712, wave 5713, moov_money 5714), the
// same accounts the internal transfers use; 5712 for an operator the table lacks.

#include "comptabilite_pelvor/paiement/interfaces.h"

namespace comptabilite_pelvor::paiement {

class PaiementMobileMoney : public PaiementSurCompte {
public:
    static inline const QString COMPTE_MOBILE_MONEY = QStringLiteral("5712");

    explicit PaiementMobileMoney(MoteurComptable *moteur_comptable = nullptr,
                                 const QString &operateur = QStringLiteral("orange_money"),
                                 const std::optional<QString> &compte = std::nullopt);

    const QString operateur;
    const QString compte;

    QString compte_comptable() const override { return compte; }

    QString nom_mode() const override { return QStringLiteral("mobile_money_") + operateur; }

protected:
    QString libelle_paiement(const std::optional<QString> &reference,
                             const OptionsPaiement &options) const override;
    QString libelle_remboursement(const QString &reference) const override {
        return QStringLiteral("Remboursement ") + operateur + QStringLiteral(" ") + reference;
    }
    QString message_paiement() const override {
        return QStringLiteral("Paiement par ") + operateur + QStringLiteral(" effectué");
    }
};

}  // namespace comptabilite_pelvor::paiement
