#pragma once
// A payment mode from its name ("especes", "carte", "wave", ...), case ignored.

#include "comptabilite_pelvor/paiement/interfaces.h"

#include <QStringList>
#include <memory>

namespace comptabilite_pelvor::paiement {

// What a mode's constructor may be given: compte_banque for the bank modes,
// operateur and compte for mobile money (compte only for the three operator
// names, which fix the operator). Anything else is refused.
struct OptionsMode {
    std::optional<QString> compte_banque;
    std::optional<QString> operateur;
    std::optional<QString> compte;

    bool operator==(const OptionsMode &) const = default;
};

class PaiementFactory {
public:
    // Throws ErreurValeur "Mode de paiement inconnu: <name in lower case>" for a
    // name outside the table, and for an option the mode does not take.
    static std::unique_ptr<PaiementInterface> creer(const QString &mode,
                                                    MoteurComptable *moteur_comptable = nullptr,
                                                    const OptionsMode &options = {});
    // especes, caisse, cash, carte, virement, banque, orange_money, wave,
    // moov_money, mobile_money: a new list each time.
    static QStringList get_modes_disponibles();
};

}  // namespace comptabilite_pelvor::paiement
