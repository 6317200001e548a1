#pragma once
// A payment against one invoice: a customer paying a sale, or the shop
// paying a supplier's purchase. One unit of work adds the payment row,
// raises the invoice's paid amount and lowers the party's running debt; the
// payment is announced on the signal hub after the commit.
#include <QString>

#include <memory>
#include <optional>

namespace spdlog { class logger; }

// Outcome of a payment: the new payment's id when it was stored, and what
// to tell the user either way.
struct ResultatPaiementFacture {
    std::optional<qint64> paiement_id;
    QString message;

    bool success() const { return paiement_id.has_value(); }
};

class PaiementFactureService {
public:
    static PaiementFactureService& get_instance();

    PaiementFactureService(const PaiementFactureService&) = delete;
    PaiementFactureService& operator=(const PaiementFactureService&) = delete;

    // Pays a sale invoice for its customer. The amount is taken in whole
    // francs and lowered to what remains on the invoice; an amount that is
    // not above zero, an invoice with nothing left to pay, a missing invoice
    // or customer and an invoice of the other kind record nothing.
    ResultatPaiementFacture payer_facture_client(qint64 facture_id, double montant,
                                                 const QString& mode_paiement = QStringLiteral("ESPECES"),
                                                 const std::optional<QString>& reference = std::nullopt,
                                                 const std::optional<QString>& description = std::nullopt) const;

    // The same for a purchase invoice and its supplier.
    ResultatPaiementFacture payer_facture_fournisseur(qint64 facture_id, double montant,
                                                      const QString& mode_paiement = QStringLiteral("ESPECES"),
                                                      const std::optional<QString>& reference = std::nullopt,
                                                      const std::optional<QString>& description = std::nullopt) const;

private:
    PaiementFactureService();

    std::shared_ptr<spdlog::logger> logger;
};
