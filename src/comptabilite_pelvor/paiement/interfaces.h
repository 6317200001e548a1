#pragma once
// What the means of payment share: the result record of every payment, refund
// and transfer, the payment-mode contract, and the common steps of the modes
// that post one two-line entry against 7011.

#include "comptabilite_pelvor/modeles/ecriture.h"
#include "comptabilite_pelvor/modeles/tiers.h"

#include <QString>
#include <optional>

namespace comptabilite_pelvor::noyau {
class MoteurComptable;
}

namespace comptabilite_pelvor::paiement {

using modeles::Ecriture;
using modeles::Tiers;
using noyau::MoteurComptable;

struct PaiementResultat {
    bool success = false;
    std::optional<qint64> montant;  // absent only for a refund given no amount
    QString mode;
    std::optional<QString> reference;
    std::optional<QString> message;
    std::optional<Ecriture> ecriture;  // a copy of the recorded entry
};

// What `payer` may be told besides the amount; a mode ignores what it has no use for.
struct OptionsPaiement {
    std::optional<Tiers> client;         // its `nom` goes into the label
    std::optional<QString> telephone;    // mobile money only
};

// "Aucun moteur comptable : rien n'a été enregistré"
QString message_sans_moteur();
// The longest label kept in a payment, refund or transfer entry, in code points.
using modeles::LONGUEUR_LIBELLE;

class PaiementInterface {
public:
    virtual ~PaiementInterface() = default;

    // Effectue le paiement. Never throws: every refusal is a result whose
    // success is false; without an engine nothing is recorded and it fails.
    virtual PaiementResultat payer(qint64 montant, const std::optional<QString> &reference = std::nullopt,
                                   const OptionsPaiement &options = {}) = 0;
    // Rembourse un paiement, under the same rules.
    virtual PaiementResultat rembourser(const QString &reference,
                                        const std::optional<qint64> &montant = std::nullopt) = 0;
    // Compte comptable associé.
    virtual QString compte_comptable() const = 0;

    // The entry `payer` would record today, built but neither checked nor
    // recorded (throws what building it throws), so that several shares can be
    // checked before the first one is paid.
    virtual Ecriture preparer_paiement(qint64 montant, const std::optional<QString> &reference,
                                       const OptionsPaiement &options) const = 0;
    virtual MoteurComptable *moteur_comptable() const = 0;
    // The `mode` its results carry ("especes", "carte", "mobile_money_wave").
    virtual QString nom_mode() const = 0;
};

class PaiementConfig {
public:
    virtual ~PaiementConfig() = default;
    virtual QString get_compte_caisse() const = 0;
    virtual QString get_compte_banque() const = 0;
    virtual QString get_compte_mobile_money() const = 0;
};

// A mode that debits its treasury account and credits 7011 on a payment
// (journal "BQ") and the reverse on a refund (journal "OD"). The modes differ by
// their account, their result's mode name, their labels and messages.
class PaiementSurCompte : public PaiementInterface {
public:
    explicit PaiementSurCompte(MoteurComptable *moteur) : moteur(moteur) {}

    MoteurComptable *moteur;  // not owned; null: nothing can be recorded

    PaiementResultat payer(qint64 montant, const std::optional<QString> &reference = std::nullopt,
                           const OptionsPaiement &options = {}) override;
    PaiementResultat rembourser(const QString &reference,
                                const std::optional<qint64> &montant = std::nullopt) override;
    Ecriture preparer_paiement(qint64 montant, const std::optional<QString> &reference,
                               const OptionsPaiement &options) const override;
    MoteurComptable *moteur_comptable() const override { return moteur; }

protected:
    virtual QString libelle_paiement(const std::optional<QString> &reference,
                                     const OptionsPaiement &options) const = 0;
    virtual QString libelle_remboursement(const QString &reference) const = 0;
    virtual QString message_paiement() const = 0;
};

}  // namespace comptabilite_pelvor::paiement
