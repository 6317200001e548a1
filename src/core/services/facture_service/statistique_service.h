#pragma once
// How much is still owed on all sale invoices (by customers) and on all
// purchase invoices (to suppliers), and on how many invoices of each kind.
#include <QtGlobal>

#include <memory>

namespace spdlog { class logger; }

struct StatistiquesImpayees {
    struct Partie {
        double total = 0.0;      // whole francs still owed
        qint64 nb_factures = 0;  // invoices with something left to pay

        bool operator==(const Partie&) const = default;
    };

    Partie clients;              // sale invoices
    Partie fournisseurs;         // purchase invoices
    double total_general = 0.0;  // clients.total + fournisseurs.total

    bool operator==(const StatistiquesImpayees&) const = default;
};

class StatistiqueFactureService {
public:
    static StatistiqueFactureService& get_instance();

    StatistiqueFactureService(const StatistiqueFactureService&) = delete;
    StatistiqueFactureService& operator=(const StatistiqueFactureService&) = delete;

    // Never fails towards the caller: on a database error the figures are
    // all zero and the error is logged.
    StatistiquesImpayees get_statistiques_impayees() const;

private:
    StatistiqueFactureService();

    std::shared_ptr<spdlog::logger> logger;
};
