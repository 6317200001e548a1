#pragma once
// Treasury figures read straight from the caller's database: the cash
// balance of the money movements, one month's receipts and expenses, the
// month-by-month evolution and the treasury alerts. It keeps no state; a
// method that fails logs why and gives its neutral value (zeros, nothing).
#include <QDate>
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

class FinanceModel {
public:
    explicit FinanceModel(QSqlDatabase db);

    // Today, for the evolution and the month of the alerts (tests set it).
    std::function<QDate()> aujourdhui = [] { return QDate::currentDate(); };

    // Receipts less expenses over every movement not cancelled.
    double get_solde_caisse() const;
    TresorerieMensuelle get_tresorerie_mensuelle(int mois, int annee) const;
    // `mois` calendar months, the current one last, oldest first.
    std::vector<EvolutionMois> get_evolution_tresorerie(int mois = 6) const;
    std::vector<AlerteTresorerie> get_alertes_tresorerie() const;

    // "[YYYY-MM-01, first of the next month)" as text bounds.
    static std::pair<QString, QString> bornes_mois(int mois, int annee);

private:
    QSqlDatabase m_db;
};
