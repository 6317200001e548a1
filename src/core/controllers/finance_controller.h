#pragma once
// Shop expenses: each recorded with its mirrored money movement (type
// "depense", ref_table "charges") in one unit of work, listed, read and
// cancelled together with the mirror; and the finance statistics over the
// money movements. Results and errors are announced on finance_signals().
#include "core/db/models/depense.h"
#include "core/db/models/transaction.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace spdlog { class logger; }

// The summary of a named period.
struct StatistiquesCompletes {
    QString debut, fin;         // "yyyy-MM-dd"
    QString type;               // the period as asked
    QVariantMap stats;          // get_stats_periode of the period (empty when it failed)
    QVariantList depenses_par_categorie;    // {categorie, nombre, total}
    QVariantList modes_paiement;            // {mode, nombre, total}
    std::vector<Transaction> dernieres_transactions;  // the ten latest of all time
};

class FinanceController {
public:
    static inline const QString REF_TABLE = QStringLiteral("charges");

    FinanceController();

    // Keys: date (a date or "yyyy-MM-dd"), categorie, montant, description
    // required; mode_paiement ("ESPECES"), beneficiaire (""), reference
    // ("DEP-<yyyyMMddHHmmss>", kept on the mirror). None when nothing was stored.
    std::optional<Depense> ajouter_depense(const QVariantMap& data);
    // Newest first; "Tous" or nothing: every category.
    std::vector<Depense> get_depenses(const QString& categorie = QString(), const QString& date_debut = QString(),
                                      const QString& date_fin = QString(), int limit = 100);
    std::optional<Depense> get_depense_by_id(qint64 depense_id);
    // Deletes the expense and its mirror; false when there is none.
    bool annuler_depense(qint64 depense_id);
    // "TOUS" or nothing: every type (others compared in lower case); "Tous"
    // or nothing: every category.
    std::vector<Transaction> get_transactions(const QString& type_transaction = QString(),
                                              const QString& categorie = QString(), const QString& date_debut = QString(),
                                              const QString& date_fin = QString(), int limit = 100);

    // Cancelled movements and rows without status count in no total or group.
    QVariantMap get_stats_periode(const QString& date_debut = QString(), const QString& date_fin = QString());
    QVariantMap get_evolution_mensuelle(int annee);
    // "jour", "7jours", "30jours", "mois" (any other text: the month so far).
    // Throws on a database failure.
    StatistiquesCompletes get_statistiques_completes(const QString& periode = QStringLiteral("mois"));

    std::shared_ptr<spdlog::logger> logger;
    // Today, for the named periods.
    std::function<QDate()> aujourdhui = [] { return QDate::currentDate(); };
};
