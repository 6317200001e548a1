#pragma once
// Service Tableau de Bord - Données simplifiées pour les non-experts: the
// turnover and expenses of a period, the cash position and the twelve months
// of a year, read afresh at every call. Sales are summed on their local
// stamps (the index on type and date serves every sum), expenses on their
// own date; cash is the three treasury positions of the one accounting
// engine, so the last sale counts at once.
//
// Amounts are whole FCFA, rounded once per figure. The figure operations
// never fail: a failure is logged on "core.services.comptabilite.dashboard_service"
// ("Erreur chiffre d'affaires: ...") and answered by 0.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Session;

namespace comptabilite {

struct MoisTableauBord {
    int mois = 1;                 // 1 to 12
    QString mois_nom;             // "Jan" ... "Déc"
    qint64 chiffre_affaires = 0;
    qint64 depenses = 0;
    qint64 resultat = 0;          // chiffre_affaires - depenses
    bool operator==(const MoisTableauBord&) const = default;
};

class DashboardService {
public:
    DashboardService();

    // Sales stamped from `date_debut` (none: the month's first day) to
    // `date_fin` (none: today), both days included; purchases never count.
    qint64 get_chiffre_affaires(const std::optional<QDate>& date_debut = std::nullopt,
                                const std::optional<QDate>& date_fin = std::nullopt) const;
    // Expenses dated within the same bounds, every category.
    qint64 get_total_depenses(const std::optional<QDate>& date_debut = std::nullopt,
                              const std::optional<QDate>& date_fin = std::nullopt) const;
    // Cash + bank + mobile money (each with its sub-accounts), all years.
    qint64 get_tresorerie() const;
    // The twelve months of `annee` (none or 0: this year), January first,
    // months to come included.
    std::vector<MoisTableauBord> get_evolution_mensuelle(std::optional<int> annee = std::nullopt) const;
};

// Expenses dated from `debut` to `fin` (both included), of the given
// categories only when some are given (exact match), in the caller's unit of
// work. Database errors reach the caller.
double somme_depenses(Session& s, const QDate& debut, const QDate& fin, const QStringList& categories = {});

// "Jan", "Fév", "Mar", "Avr", "Mai", "Juin", "Juil", "Aoû", "Sep", "Oct", "Nov", "Déc".
const QString& nom_mois_court(int mois);

} // namespace comptabilite
