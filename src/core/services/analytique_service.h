#pragma once
// Management figures straight from the shop's records, beside the books:
// period statistics and their comparison, the sales of a year month by
// month, the best products with their margins, sales by category, financial
// ratios, the break-even point, advice and a complete report. It only
// reads; every public operation runs in one unit of work of its own.
//
// Periods are two calendar days, both included: an invoice by the day of
// its local stamp (ranges over the index on type and date), an expense by
// its own date. Amounts are whole FCFA rounded once where they arise;
// percentages, averages and ratios are doubles (rounded to one decimal
// where the record says so, half to even on the exact value).
//
// Margins count every quantity in the product's base unit (a carton of 24
// is 24 units) against the product's purchase price per base unit, weighted
// by the quantities bought.
//
// Failures are caught by each operation, logged at error level on
// "core.services.analytique_service" ("Erreur top produits: ...") and
// answered by a neutral result (`vide` records, empty lists).
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Session;

struct StatsPeriode {
    qint64 ca = 0;
    qint64 nb_ventes = 0;
    qint64 achats = 0;
    qint64 depenses = 0;
    qint64 benefice = 0;                  // ca - achats - depenses
    std::optional<double> ticket_moyen;   // absent from the record of a failure
    bool operator==(const StatsPeriode&) const = default;
};

struct VariationChiffre {
    double valeur = 0.0;   // percent of the base, one decimal
    QString signe = QStringLiteral("=");
    qint64 absolu = 0;     // the plain difference, rounded
    QString tendance = QStringLiteral("stable");   // "hausse" above +5 %, "baisse" below -5 %
    bool operator==(const VariationChiffre&) const = default;
};

struct PeriodeComparee {
    QString debut;   // "dd/MM/yyyy"
    QString fin;
    StatsPeriode stats;
};

struct ComparaisonPeriodes {
    bool vide = true;
    PeriodeComparee periode1;
    PeriodeComparee periode2;
    VariationChiffre ca;
    VariationChiffre benefice;
    VariationChiffre nb_ventes;
    VariationChiffre depenses;
};

struct EvolutionVentesMois {
    QString periode;   // "Jan" ... "Déc"
    int mois = 1;
    qint64 montant = 0;
    qint64 nb_ventes = 0;
    double ticket_moyen = 0.0;
    bool operator==(const EvolutionVentesMois&) const = default;
};

struct TopProduit {
    qint64 id = 0;
    QString nom;
    std::optional<QString> categorie;
    double quantite = 0.0;     // base units
    qint64 ca = 0;
    double prix_moyen = 0.0;   // revenue per base unit
    qint64 marge_brute = 0;    // 0 without a purchase price
    double taux_marge = 0.0;   // one decimal
    QString performance;
};

struct AnalyseCategorie {
    QString categorie;
    qint64 nb_produits = 0;   // sale lines of the category's products
    double quantite = 0.0;    // base units
    qint64 ca = 0;
    double part_ca = 0.0;     // percent of the period's revenue over every category
};

struct RatiosFinanciers {
    bool vide = true;
    double marge_nette = 0.0;
    double marge_brute = 0.0;
    double rendement = 0.0;
    qint64 fonds_de_roulement = 0;
    qint64 besoin_fdr = 0;
    qint64 tresorerie = 0;
    double rotation_stock = 0.0;
    double delai_paiement_client = 0.0;
    double delai_paiement_fournisseur = 0.0;
};

struct SeuilRentabilite {
    bool vide = true;
    qint64 charges_fixes = 0;
    qint64 ca_annuel = 0;
    qint64 achats_annuels = 0;
    qint64 marge_variable = 0;
    double taux_marge = 0.0;
    qint64 seuil_rentabilite = 0;
    bool atteint = true;
    qint64 point_mort_jours = 0;
    QString date_point_mort = QStringLiteral("N/A");
    qint64 avance = 0;
};

struct Recommandation {
    QString type;       // "produit", "rentabilite", "tendance"
    QString priorite;   // "critique", "haute", "moyenne", "basse"
    QString message;
    QString action;
    QStringList details;
    bool operator==(const Recommandation&) const = default;
};

struct RapportAnalytique {
    bool vide = true;
    QString date_generation;   // ISO 8601 with microseconds when not zero
    int annee = 0;
    int mois = 0;
    QString debut_annee;       // ISO dates
    QString debut_mois;
    QString fin;
    std::vector<TopProduit> top_produits;
    std::vector<AnalyseCategorie> categories;
    std::vector<EvolutionVentesMois> evolution;
    SeuilRentabilite seuil_rentabilite;
    RatiosFinanciers ratios;
    std::vector<Recommandation> recommandations;
};

class AnalytiqueService {
public:
    // Expense categories counted as fixed charges (exact match).
    static const QStringList& categories_charges_fixes();

    AnalytiqueService();

    // No end: today; no start: 30 days before the end.
    std::vector<TopProduit> get_top_produits(const std::optional<QDate>& date_debut = std::nullopt,
                                             const std::optional<QDate>& date_fin = std::nullopt, int limit = 10) const;
    std::vector<AnalyseCategorie> get_analyse_categories(const std::optional<QDate>& date_debut = std::nullopt,
                                                         const std::optional<QDate>& date_fin = std::nullopt) const;
    // Months with sales only, in order; any type but "mois" gives nothing.
    std::vector<EvolutionVentesMois> get_evolution_ventes(int annee, const QString& type_periode = QStringLiteral("mois")) const;
    ComparaisonPeriodes get_comparaison_periodes(const QDate& periode1_debut, const QDate& periode1_fin,
                                                 const QDate& periode2_debut, const QDate& periode2_fin) const;
    // Over the 365 days before today and today.
    SeuilRentabilite calculer_seuil_rentabilite() const;
    RatiosFinanciers get_ratios_financiers() const;
    std::vector<Recommandation> get_recommandations() const;
    RapportAnalytique get_rapport_analytique_complet() const;

    // The product's purchase price per base unit (0 when never bought at a
    // price), in the caller's unit of work; a failure gives 0.
    double _get_prix_achat_moyen(qint64 produit_id, Session& session) const;
    // In the caller's unit of work; a failure gives the zero record.
    StatsPeriode _get_stats_periode(Session& session, const QDate& debut, const QDate& fin) const;
    // From `val1` (the base) to `val2`; a negative base divides by its size,
    // so -1000 to -500 is a rise of 50 %.
    static VariationChiffre _calculer_variation(double val1, double val2);
    // "⭐⭐⭐ Excellent" from 30, "⭐⭐ Bon" from 20, "⭐ Moyen" from 10, else "⚠️ Faible".
    static QString _evaluer_performance(double taux_marge);
    // The break-even record of a window's figures (starting on `date_debut`).
    static SeuilRentabilite seuil(qint64 ca, qint64 achats, qint64 charges_fixes, const QDate& date_debut);
};
