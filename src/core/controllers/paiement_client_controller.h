#pragma once
// Customer payments on their debt, the one road every payment of a
// customer's debt takes: each operation is one unit of work of its own. A
// payment is taken in whole francs and capped at the debt (and, when it
// names an invoice, at that invoice's rest); it lowers the balance, raises
// the invoice's paid amount (a payment on the debt as a whole is spread over
// the unpaid invoices, oldest first, each invoice's share kept) and, in a
// drawer mode, enters the till as "PCL-<id>" under the controller's user,
// all in one commit, then is announced on the hub's payment group. A
// cancellation undoes it and leaves a trace for the books.
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace spdlog { class logger; }

class PaiementClientController {
public:
    PaiementClientController();

    // The user the payments, their till movements and cancellations are
    // recorded under (none by default).
    void set_utilisateur_id(std::optional<qint64> id) { m_utilisateur_id = id; }

    // The new payment's id, or none when nothing was recorded: an amount
    // that is not a number, beyond the program's limit or rounding to 0, an
    // unknown or credit mode, a customer who owes nothing or is unknown, an
    // invoice that is not a sale of that customer or is paid, a failure.
    // derniere_erreur() then holds the French reason.
    std::optional<qint64> enregistrer_paiement(qint64 client_id, double montant,
                                               const QString& mode_paiement = QStringLiteral("ESPECES"),
                                               std::optional<qint64> facture_id = std::nullopt,
                                               const std::optional<QString>& description = std::nullopt,
                                               const std::optional<QString>& reference = std::nullopt);

    // History rows ("id", "montant", "mode_paiement", "mode_label", "date"
    // dd/MM/yyyy, "description", "reference", "facture_id"), newest first.
    QVariantList get_paiements_client(qint64 client_id, int limit = 50);
    // Everything the customer paid: the payments on the debt and what each
    // sale took at the counter (a deposit, a sale paid in full); 0 when the
    // file cannot be read.
    double get_total_paye(qint64 client_id);

    // Gives the amount back to the debt and the invoice (whose paid amount
    // stops at 0), takes a drawer payment out of the till as "PCL-<id>-A",
    // deletes the payment and stores its trace, in one commit.
    bool annuler_paiement(qint64 paiement_id);

    // Why the last payment or cancellation was refused or failed, in French;
    // empty after a success.
    const QString& derniere_erreur() const { return m_derniere_erreur; }

private:
    std::shared_ptr<spdlog::logger> logger;
    std::optional<qint64> m_utilisateur_id;
    QString m_derniere_erreur;
};

// Earlier versions kept no shares, and a payment on a customer's whole debt
// raised no invoice there: the debt went down, the invoices stayed owed. When
// the start makes the shares' table in such a file, this spreads each of
// those payments, oldest first, over the customer's oldest unpaid invoices as
// a payment is spread now, in the same unit of work: the invoices' rests then
// add up to the debt, a cancellation gives each invoice back its share, and
// the books' catch-up still reads what each invoice had paid when it was
// recorded (its paid part less its shares). Installed before the shop's
// tables are made.
void installer_reprise_parts_clients();
