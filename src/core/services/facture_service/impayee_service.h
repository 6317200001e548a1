#pragma once
// The invoices that still have something to pay: one customer's sales, one
// supplier's purchases, or all of either kind, optionally over a period of
// whole invoice days, newest first. Writes nothing.
#include <QDate>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

namespace spdlog { class logger; }

// One unpaid invoice. A missing paid amount counts as 0.
struct FactureImpayee {
    qint64 id = 0;
    QString numero;                          // "FAC-0007"
    QString date;                            // Date_Facture as stored
    double total = 0.0;
    double paye = 0.0;
    double reste = 0.0;                      // total - paye, whole francs, always > 0 here
    std::optional<qint64> client_id;
    std::optional<qint64> fournisseur_id;
    QString statut;                          // "IMPAYEE" (nothing paid) or "PARTIELLE"
    // Set by the all-customers (all-suppliers) list when the invoice's party
    // is a stored record.
    std::optional<QString> client_nom;
    std::optional<QString> fournisseur_nom;

    bool operator==(const FactureImpayee&) const = default;
};

// A customer's unpaid invoices, or why they could not be read.
struct LectureImpayees {
    std::vector<FactureImpayee> factures;
    std::optional<QString> erreur;            // the French sentence on failure
};

class FactureImpayeeService {
public:
    static FactureImpayeeService& get_instance();

    FactureImpayeeService(const FactureImpayeeService&) = delete;
    FactureImpayeeService& operator=(const FactureImpayeeService&) = delete;

    // Each list is empty on error (the error is logged). A bound keeps the
    // invoices of that day whatever their time.
    std::vector<FactureImpayee> get_impayees_client(qint64 client_id, std::optional<QDate> date_debut = std::nullopt,
                                                    std::optional<QDate> date_fin = std::nullopt) const;
    // The same list, with the failure told rather than answered as "nothing
    // unpaid" (a screen must not show a customer as all paid on an error).
    LectureImpayees lire_impayees_client(qint64 client_id, std::optional<QDate> date_debut = std::nullopt,
                                         std::optional<QDate> date_fin = std::nullopt) const;
    std::vector<FactureImpayee> get_impayees_fournisseur(qint64 fournisseur_id,
                                                         std::optional<QDate> date_debut = std::nullopt,
                                                         std::optional<QDate> date_fin = std::nullopt) const;
    std::vector<FactureImpayee> get_toutes_impayees_clients(std::optional<QDate> date_debut = std::nullopt,
                                                            std::optional<QDate> date_fin = std::nullopt) const;
    std::vector<FactureImpayee> get_toutes_impayees_fournisseurs(std::optional<QDate> date_debut = std::nullopt,
                                                                 std::optional<QDate> date_fin = std::nullopt) const;

private:
    FactureImpayeeService();

    enum class Nom { Aucun, Client, Fournisseur };
    std::vector<FactureImpayee> lister(QString condition, QVariantList binds, std::optional<QDate> date_debut,
                                       std::optional<QDate> date_fin, Nom nom, bool trace) const;

    std::shared_ptr<spdlog::logger> logger;
};
