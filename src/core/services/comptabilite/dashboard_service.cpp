#include "core/services/comptabilite/dashboard_service.h"

#include "comptabilite_pelvor/paiement/tresorerie.h"
#include "core/db/session.h"
#include "core/services/comptabilite_service.h"
#include "core/services/logger_service.h"
#include "core/services/ventes_tableau_bord.h"
#include "core/utils/devise_utils.h"

#include <QSqlQuery>
#include <spdlog/spdlog.h>

#include <array>
#include <exception>

namespace comptabilite {

namespace {

std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("core.services.comptabilite.dashboard_service"));
}

QDate premier_du_mois(const QDate& d)
{
    return QDate(d.year(), d.month(), 1);
}

// Expense dates are stored as "yyyy-MM-dd": compared as text they order
// like the dates.
QString jour(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

double somme_depenses(Session& s, const QDate& debut, const QDate& fin, const QStringList& categories)
{
    QString sql = QStringLiteral("SELECT COALESCE(SUM(montant), 0) FROM depenses WHERE date_depense >= ? AND date_depense <= ?");
    QVariantList binds{jour(debut), jour(fin)};
    if (!categories.isEmpty()) {
        QStringList marques;
        for (const QString& c : categories) {
            marques << QStringLiteral("?");
            binds << c;
        }
        sql += QStringLiteral(" AND categorie IN (%1)").arg(marques.join(QLatin1Char(',')));
    }
    QSqlQuery q = s.exec(sql, binds);
    return q.next() ? q.value(0).toDouble() : 0.0;
}

const QString& nom_mois_court(int mois)
{
    static const std::array<QString, 12> noms{
        QStringLiteral("Jan"), QStringLiteral("Fév"), QStringLiteral("Mar"), QStringLiteral("Avr"),
        QStringLiteral("Mai"), QStringLiteral("Juin"), QStringLiteral("Juil"), QStringLiteral("Aoû"),
        QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Déc")};
    return noms.at(size_t(qBound(1, mois, 12) - 1));
}

DashboardService::DashboardService()
{
    journal()->info("📊 DashboardService initialisé");
}

qint64 DashboardService::get_chiffre_affaires(const std::optional<QDate>& date_debut,
                                              const std::optional<QDate>& date_fin) const
{
    const QDate aujourdhui = QDate::currentDate();
    try {
        return session_scope(
            [&](Session& s) {
                return arrondir_montant(tableau_bord::somme_ventes(s, date_debut.value_or(premier_du_mois(aujourdhui)),
                                                                  date_fin.value_or(aujourdhui))
                                            .valeur);
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        journal()->error("Erreur chiffre d'affaires: {}", e.what());
        return 0;
    }
}

qint64 DashboardService::get_total_depenses(const std::optional<QDate>& date_debut,
                                            const std::optional<QDate>& date_fin) const
{
    const QDate aujourdhui = QDate::currentDate();
    try {
        return session_scope(
            [&](Session& s) {
                return arrondir_montant(somme_depenses(s, date_debut.value_or(premier_du_mois(aujourdhui)),
                                                       date_fin.value_or(aujourdhui)));
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        journal()->error("Erreur total dépenses: {}", e.what());
        return 0;
    }
}

qint64 DashboardService::get_tresorerie() const
{
    try {
        qint64 total = 0;
        for (const auto& poste : comptabilite_pelvor::paiement::soldes_tresorerie(::ComptabiliteService::get_instance().moteur()))
            total += poste.solde;
        return total;
    } catch (const std::exception& e) {
        journal()->error("Erreur trésorerie: {}", e.what());
        return 0;
    }
}

std::vector<MoisTableauBord> DashboardService::get_evolution_mensuelle(std::optional<int> annee) const
{
    const int a = annee && *annee != 0 ? *annee : QDate::currentDate().year();
    // One grouped read per figure instead of 24 sums; a failed read is
    // logged as that figure's and leaves its months at 0.
    std::array<double, 12> ventes{};
    std::array<double, 12> depenses{};
    try {
        ventes = session_scope([&](Session& s) { return tableau_bord::ventes_mensuelles(s, a); }, Verrou::Lecture);
    } catch (const std::exception& e) {
        journal()->error("Erreur chiffre d'affaires: {}", e.what());
    }
    try {
        session_scope(
            [&](Session& s) {
                QSqlQuery q = s.exec(QStringLiteral("SELECT CAST(substr(date_depense, 6, 2) AS INTEGER), "
                                                    "COALESCE(SUM(montant), 0) FROM depenses "
                                                    "WHERE date_depense >= ? AND date_depense <= ? GROUP BY 1"),
                                     {jour(QDate(a, 1, 1)), jour(QDate(a, 12, 31))});
                while (q.next()) {
                    const int m = q.value(0).toInt();
                    if (m >= 1 && m <= 12)
                        depenses[size_t(m - 1)] = q.value(1).toDouble();
                }
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        journal()->error("Erreur total dépenses: {}", e.what());
    }
    std::vector<MoisTableauBord> mois;
    for (int m = 1; m <= 12; ++m) {
        MoisTableauBord r;
        r.mois = m;
        r.mois_nom = nom_mois_court(m);
        r.chiffre_affaires = arrondir_montant(ventes[size_t(m - 1)]);
        r.depenses = arrondir_montant(depenses[size_t(m - 1)]);
        r.resultat = r.chiffre_affaires - r.depenses;
        mois.push_back(r);
    }
    return mois;
}

} // namespace comptabilite
