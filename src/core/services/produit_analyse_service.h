#pragma once
// Sales figures of one product for its analysis page: all-time totals, the
// share of a year's turnover with the product's rank, and month-by-month
// sums. Only sale invoices count ("VENTE"); quantities are in base units
// (each line's unit through the product's factor, 1 for the base unit or a
// name the product does not know). Read-only; nothing here throws: a
// failure prints one line and gives the neutral result.
#include <QDate>
#include <QString>

#include <optional>
#include <vector>

struct StatsVentesProduit {
    double total_vendu = 0.0;
    double ca_total = 0.0;
    qint64 nb_ventes = 0;   // invoice lines, not invoices
    double prix_moyen = 0.0;  // ca_total / nb_ventes: the mean amount of a line
};

struct PartCa {
    double ca_produit = 0.0;
    double ca_total = 0.0;
    double pourcentage = 0.0;  // one decimal
    std::optional<int> rang;   // none when the product sold nothing that year
};

struct VentesMois {
    QDate debut;    // the month's first day
    QString mois;   // "mars 2025"
    double quantite = 0.0;
    double ca = 0.0;
};

class AnalyseService {
public:
    // Empty (none) on failure.
    static std::optional<StatsVentesProduit> get_stats_ventes(qint64 produit_id);
    // `annee`: none for the current year.
    static PartCa get_part_dans_ca_total(qint64 produit_id, std::optional<int> annee = std::nullopt);
    // The last `mois` months up to this one, oldest first, none missing;
    // `aujourdhui` none for today. Empty when `mois` ≤ 0 or on failure.
    static std::vector<VentesMois> get_evolution_ventes(qint64 produit_id, int mois = 12,
                                                        std::optional<QDate> aujourdhui = std::nullopt);

    // "mars 2025": the French month abbreviation and the year.
    static QString libelle_mois(const QDate& premier_jour);
};
