#pragma once
// One total settled in several shares, each through its own payment mode.
// Every share is created and its entry checked before the first is paid, so a
// refused share pays nothing; paid shares are cleared, so nothing is paid twice.

#include "comptabilite_pelvor/paiement/factory.h"

#include <vector>

namespace comptabilite_pelvor::paiement {

struct PartPaiement {
    QString mode;  // as given, case included
    qint64 montant = 0;
    OptionsMode kwargs;  // handed to the factory for this share's mode
};

class PaiementMixte {
public:
    explicit PaiementMixte(MoteurComptable *moteur_comptable = nullptr) : moteur(moteur_comptable) {}

    MoteurComptable *moteur;
    std::vector<PartPaiement> paiements;

    void ajouter_paiement(const QString &mode, qint64 montant, const OptionsMode &options = {});
    // Throws ErreurValeur when the shares do not add up to `montant_total` or a
    // mode cannot be created; nothing is paid then. Otherwise one result per
    // share, in order: all successful, or all failed with nothing recorded.
    std::vector<PaiementResultat> payer(qint64 montant_total,
                                        const std::optional<QString> &reference = std::nullopt,
                                        const OptionsPaiement &options = {});
};

}  // namespace comptabilite_pelvor::paiement
