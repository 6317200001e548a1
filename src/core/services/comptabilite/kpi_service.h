#pragma once
// Key indicators drawn from the dashboard figures and the treasury positions:
// cash per position, the month's and the year's profitability, today's,
// the week's and the month's performance, alerts with a suggested action,
// and next month's forecast. Each query reads its sources afresh, catches
// its own failures (one error line on "core.services.comptabilite.kpi_service")
// and answers a neutral result. Amounts are whole FCFA; percentages double,
// never rounded (only the alert texts write them).
#include "core/services/comptabilite/dashboard_service.h"

#include <QString>
#include <optional>
#include <vector>

namespace comptabilite {

struct CompteTresorerieKPI {
    QString code;      // "571", "581", "582"
    QString libelle;   // "Caisse", "Banque", "Mobile Money"
    qint64 solde = 0;
    QString icon;
    QString color;
    bool operator==(const CompteTresorerieKPI&) const = default;
};

struct TresorerieDetaillee {
    std::vector<CompteTresorerieKPI> comptes;   // empty after a failure
    qint64 total = 0;
};

struct RentabilitePeriode {
    qint64 ca = 0;
    qint64 depenses = 0;
    qint64 resultat = 0;
    double marge = 0.0;   // resultat / ca x 100, 0 without turnover
};

struct Rentabilite {
    bool vide = true;   // the empty record of a failure
    RentabilitePeriode mois;
    RentabilitePeriode annee;
    QString tendance;
};

struct PerformancePeriode {
    qint64 ca = 0;
    qint64 depenses = 0;
    qint64 resultat = 0;
};

struct Performance {
    bool vide = true;
    PerformancePeriode quotidien;
    PerformancePeriode hebdomadaire;
    PerformancePeriode mensuel;
    double variation_ca = 0.0;   // today against yesterday, %; 0 when yesterday sold nothing
    QString tendance;            // "croissance", "baisse", "stable"
};

struct AlerteKPI {
    QString type;       // "warning", "danger"
    QString severite;   // "moyenne", "haute"
    QString message;
    QString suggestion;
    bool operator==(const AlerteKPI&) const = default;
};

// One month of the forecast's basis.
struct MoisPrevision {
    qint64 chiffre_affaires = 0;
    qint64 depenses = 0;
};

struct Previsions {
    bool vide = true;
    std::optional<QString> message;   // "Pas assez de données pour les prévisions"
    qint64 ca_prevu_mois_prochain = 0;
    qint64 depenses_prevues_mois_prochain = 0;
    qint64 resultat_prevu = 0;
    double tendance_ca = 0.0;
    double tendance_depenses = 0.0;
    QString niveau_confiance;   // "moyen" from 6 months on, else "faible"
};

class KPIService {
public:
    // Alert thresholds (FCFA, percent); every test is strict.
    static constexpr qint64 SEUIL_CA_BAS = 50000;
    static constexpr qint64 SEUIL_DEPENSE_ELEVEE = 30000;
    static constexpr double SEUIL_MARGE_BASSE = 10.0;
    static constexpr qint64 SEUIL_TRESORERIE = 50000;

    KPIService() = default;

    DashboardService dashboard;

    TresorerieDetaillee get_tresorerie_detaillee() const;
    Rentabilite get_rentabilite() const;
    Performance get_performance() const;
    std::vector<AlerteKPI> get_alertes_kpi() const;
    // Rests on the three whole months before the current one.
    Previsions get_previsions() const;

    // "positif", "negatif", "amelioration", "deterioration" or "stable".
    static QString _get_tendance(double valeur_mois, double valeur_annee);
    // The alerts of a month's figures and the cash position.
    static std::vector<AlerteKPI> alertes(qint64 ca_mois, qint64 depenses_mois, qint64 tresorerie);
    // The forecast from monthly figures in calendar order (fewer than 2: the message).
    static Previsions previsions(const std::vector<MoisPrevision>& evolution);
    // (aujourdhui - hier) / hier x 100, 0 when yesterday is not above 0.
    static double variation(qint64 aujourdhui, qint64 hier);
};

} // namespace comptabilite
