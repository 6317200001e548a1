#pragma once
// Treasury figures read straight from the caller's database: the cash
// balance of the money movements, one month's receipts and expenses, the
// month-by-month evolution and the treasury alerts. It keeps no state; a
// method that fails logs why and gives its neutral value (zeros, nothing).
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <vector>

struct TresorerieMensuelle {
    double recettes = 0.0;
    double depenses = 0.0;
    double solde = 0.0;
    qint64 nb_recettes = 0;
    qint64 nb_depenses = 0;
};

struct EvolutionMois {
    QString mois;           // "03/2024"
    int mois_num = 0;
    int annee = 0;
    double recettes = 0.0;
    double depenses = 0.0;
    double solde = 0.0;
};

struct AlerteTresorerie {
    QString type;           // "solde_faible", "impayes_eleves", "depenses_elevees"
    QString niveau;         // "warning" or "danger"
    QString titre;
    QString message;
    double valeur = 0.0;
};

struct CategorieFinance {
    QString categorie;      // as stored; empty for rows without one
    double total = 0.0;
    qint64 nombre = 0;
    double pourcentage = 0.0;   // filled by the summary only
};

struct ClientFinance {
    QString nom;            // "Client Inconnu" when empty
    QString telephone;
    qint64 nb_factures = 0;
    double total_achats = 0.0;
    double total_paye = 0.0;
    double solde = 0.0;
};

struct StatistiquesFinancieres {
    bool valide = false;            // false: the summary failed (logged)
    QString periode;                // "Global" or "03/2024"
    TresorerieMensuelle tresorerie; // the whole history: counts stay 0
    std::vector<CategorieFinance> categories_depenses;   // the five largest
    std::vector<CategorieFinance> categories_recettes;
    double total_depenses = 0.0;    // over every category
    double total_recettes = 0.0;
    double marge_nette = 0.0;
    double taux_marge = 0.0;
};

class FinanceModel {
public:
    explicit FinanceModel(QSqlDatabase db);

    // Today, for the evolution and the month of the alerts (tests set it).
    std::function<QDate()> aujourdhui = [] { return QDate::currentDate(); };
    // Now, for the till's balance the low-balance alert reads (tests set it).
    std::function<QDateTime()> maintenant = [] { return QDateTime::currentDateTime(); };

    // Receipts less expenses over every bookkeeping transaction not
    // cancelled (not the drawer: the alerts read the till's balance).
    double get_solde_caisse() const;
    TresorerieMensuelle get_tresorerie_mensuelle(int mois, int annee) const;
    // `mois` calendar months, the current one last, oldest first.
    std::vector<EvolutionMois> get_evolution_tresorerie(int mois = 6) const;
    // "Solde de caisse faible" below 100 000 FCFA in the till (the till's
    // balance rule), unpaid sales above 500 000, the month's expenses above
    // 80 % of its receipts. A failed read gives no alert (logged).
    std::vector<AlerteTresorerie> get_alertes_tresorerie() const;

    // A month restriction holds when both are set (not 0); else the whole history.
    std::vector<CategorieFinance> get_categories_depenses(int mois = 0, int annee = 0) const;
    std::vector<CategorieFinance> get_categories_recettes(int mois = 0, int annee = 0) const;
    std::vector<ClientFinance> get_top_clients(int limit = 10, int mois = 0, int annee = 0) const;
    StatistiquesFinancieres get_statistiques_financieres(int mois = 0, int annee = 0) const;

    // "[YYYY-MM-01, first of the next month)" as text bounds.
    static std::pair<QString, QString> bornes_mois(int mois, int annee);

private:
    std::vector<CategorieFinance> categories(const QString& type, int mois, int annee) const;
    // The till's balance now on this model's connection; throws on failure.
    double solde_tiroir() const;
    QSqlDatabase m_db;
};
