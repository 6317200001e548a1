#pragma once
// Read access to the shop's invoices (sales and purchases share one table),
// handed out as display records with their number, amounts, parties and
// payment status. Writes nothing.
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

namespace spdlog { class logger; }

// One invoice as the customer and supplier screens show it.
struct FactureInfo {
    qint64 id = 0;
    QString numero;                          // "FAC-0007"
    QString type;                            // "VENTE" or "ACHAT"
    QString date;                            // Date_Facture as stored
    double total = 0.0;
    double paye = 0.0;                       // a missing paid amount reads as 0
    double reste = 0.0;                      // total - paye, whole francs, may be negative
    std::optional<qint64> client_id;
    std::optional<qint64> fournisseur_id;
    std::optional<QString> client_nom;       // absent when no stored customer matches
    std::optional<QString> fournisseur_nom;  // absent when no stored supplier matches
    std::optional<QString> numero_facture_fournisseur;
    QString statut;                          // "PAYEE", "IMPAYEE" or "PARTIELLE"

    bool operator==(const FactureInfo&) const = default;
};

class FactureService {
public:
    // The process's one instance, built (and announced on the console) on
    // first use.
    static FactureService& get_instance();

    FactureService(const FactureService&) = delete;
    FactureService& operator=(const FactureService&) = delete;

    // Any invoice, sale or purchase; none when it does not exist or cannot
    // be read (the error is logged).
    std::optional<FactureInfo> get_facture_by_id(qint64 facture_id) const;
    // The customer's sale invoices, newest first, at most `limit`; empty on error.
    std::vector<FactureInfo> get_factures_by_client(qint64 client_id, int limit = 50) const;
    // The supplier's purchase invoices, newest first, at most `limit`; empty on error.
    std::vector<FactureInfo> get_factures_by_fournisseur(qint64 fournisseur_id, int limit = 50) const;

    // Nothing left (also a zero or overpaid invoice): "PAYEE"; nothing paid
    // yet: "IMPAYEE"; otherwise "PARTIELLE".
    static QString get_statut(double reste, double total);

private:
    FactureService();

    std::vector<FactureInfo> lister(const QString& condition, const QVariantList& binds, int limit) const;

    std::shared_ptr<spdlog::logger> logger;
};
