#pragma once
// The shop's money movements: receipts and expenses recorded, read,
// cancelled (kept with status "annule") and summed, listed through filters,
// searched, and their statistics. Every operation is its own unit of work,
// catches its errors, logs them and answers with a neutral result; results
// and errors are announced on transaction_signals().
#include "core/db/models/transaction.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

namespace spdlog { class logger; }

// Filters of get_transactions; an empty or absent text adds none.
struct FiltresTransactions {
    std::optional<QString> type_transaction;
    std::optional<QString> categorie;       // "Tous": every category
    std::optional<QString> mode_paiement;
    std::optional<QString> date_debut;      // "yyyy-MM-dd", inclusive
    std::optional<QString> date_fin;        // "yyyy-MM-dd", inclusive
    std::optional<QString> reference;       // contained, any case
    int limit = 100;
};

class TransactionController {
public:
    TransactionController();

    // Keys: type_transaction, categorie, montant (> 0), mode_paiement
    // required; date_transaction (a date or "yyyy-MM-dd"), description,
    // reference ("TRX-<yyyyMMddHHmmss>"), ref_table, ref_id, statut
    // ("complet"), utilisateur. None when nothing was recorded.
    std::optional<Transaction> ajouter_transaction(const QVariantMap& data);
    std::optional<Transaction> get_transaction(qint64 transaction_id);
    bool annuler_transaction(qint64 transaction_id);
    // Receipts less expenses, cancelled movements and rows without status left out.
    double get_solde_total();
    // The display dictionary; empty for none.
    static QVariantMap transaction_to_dict(const std::optional<Transaction>& transaction);

    // Newest first; cancelled movements are listed too.
    std::vector<Transaction> get_transactions(const FiltresTransactions& filtres = {});
    // Description, reference or category containing `terme` (any case).
    std::vector<Transaction> rechercher_transactions(const QString& terme, int limit = 50);
    QStringList get_categories_disponibles(const std::optional<QString>& type_transaction = std::nullopt);

    // Counted movements only (not cancelled, with a status).
    QVariantList get_stats_par_mode(const QString& date_debut = QString(), const QString& date_fin = QString());
    QVariantList get_stats_par_categorie(const QString& type_transaction, const QString& date_debut = QString(),
                                         const QString& date_fin = QString());
    QVariantMap get_stats_periode(const QString& date_debut = QString(), const QString& date_fin = QString());
    QVariantMap get_evolution_mensuelle(int annee);

    std::shared_ptr<spdlog::logger> logger;
};
