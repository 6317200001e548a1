/*
 * Turns turnover and expense sums, plus the treasury positions, into ratios, trend words, alerts
 * and a forecast. The get_ methods choose date ranges from the current day and fetch the figures;
 * the static functions then work from their arguments and the class thresholds alone, so they can
 * be called with any figures. An exception while fetching is logged and answered with a
 * default-built result, whose vide flag, where the record has one, is still true.
 */
#include "core/services/comptabilite/kpi_service.h"

#include "comptabilite_pelvor/paiement/tresorerie.h"
#include "core/db/models/formats.h"
#include "core/services/comptabilite_service.h"
#include "core/services/logger_service.h"
#include "core/utils/devise_utils.h"

#include <QDate>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <exception>

namespace comptabilite {

namespace {

std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("core.services.comptabilite.kpi_service"));
}

// Plain char pointers let the table below be constexpr; the QStrings are built when the rows are
// filled.
struct LigneTreso {
    const char* code;
    const char* libelle;
    const char* icon;
    const char* color;
};

// The positions shown, in this order, by the treasury table's keys; each is
// read from that one table (cash 571 + 5711, bank group 52 + 581, mobile
// money 552 + 582 + 5712-5714).
constexpr LigneTreso COMPTES_TRESO[] = {
    {"571", "Caisse", "fa5s.money-bill-wave", "#004a8d"},
    {"581", "Banque", "fa5s.university", "#1E5AA8"},
    {"582", "Mobile Money", "fa5s.mobile-alt", "#F07A1F"},
};

// The guard avoids a division by zero and also a misleading sign: -200 over a turnover of -100
// would read as +200%. A result of 20000 on 80000 gives 25.
double marge(qint64 resultat, qint64 ca)
{
    return ca > 0 ? double(resultat) / double(ca) * 100.0 : 0.0;
}

} // namespace

TresorerieDetaillee KPIService::get_tresorerie_detaillee() const
{
    TresorerieDetaillee t;
    try {
        // The leading :: selects the global service, not the class of the same name in this
        // namespace.
        const auto soldes = comptabilite_pelvor::paiement::soldes_tresorerie(::ComptabiliteService::get_instance().moteur());
        for (const LigneTreso& l : COMPTES_TRESO) {
            const QString code = QString::fromLatin1(l.code);
            const auto it = std::find_if(soldes.begin(), soldes.end(), [&](const auto& s) { return s.cle == code; });
            // A position missing from the table still gets its row, with 0, so a successful call
            // returns one row per entry of COMPTES_TRESO.
            const qint64 solde = it == soldes.end() ? 0 : it->solde;
            t.comptes.push_back({code, QString::fromUtf8(l.libelle), solde, QString::fromLatin1(l.icon),
                                 QString::fromLatin1(l.color)});
            t.total += solde;
        }
    } catch (const std::exception& e) {
        journal()->error("Erreur trésorerie détaillée: {}", e.what());
        // A fresh record drops the rows and the partial total gathered before the failure.
        return {};
    }
    return t;
}

// The order of the tests matters: the last two signs are reached only when month and year disagree
// or the year is zero. A month of 50 in a year of -200 is "amelioration", -50 in a year of 200
// "deterioration"; a month of 0 is "stable" whatever the year.
QString KPIService::_get_tendance(double valeur_mois, double valeur_annee)
{
    if (valeur_mois > 0 && valeur_annee > 0)
        return QStringLiteral("positif");
    if (valeur_mois < 0 && valeur_annee < 0)
        return QStringLiteral("negatif");
    if (valeur_mois > 0)
        return QStringLiteral("amelioration");
    if (valeur_mois < 0)
        return QStringLiteral("deterioration");
    return QStringLiteral("stable");
}

Rentabilite KPIService::get_rentabilite() const
{
    try {
        const QDate aujourdhui = QDate::currentDate();
        const QDate mois(aujourdhui.year(), aujourdhui.month(), 1);
        const QDate annee(aujourdhui.year(), 1, 1);
        Rentabilite r;
        r.mois.ca = dashboard.get_chiffre_affaires(mois, aujourdhui);
        r.annee.ca = dashboard.get_chiffre_affaires(annee, aujourdhui);
        r.mois.depenses = dashboard.get_total_depenses(mois, aujourdhui);
        r.annee.depenses = dashboard.get_total_depenses(annee, aujourdhui);
        // Pointers, so that the loop fills the two periods inside r and not copies of them.
        for (RentabilitePeriode* p : {&r.mois, &r.annee}) {
            p->resultat = p->ca - p->depenses;
            p->marge = marge(p->resultat, p->ca);
        }
        r.tendance = _get_tendance(double(r.mois.resultat), double(r.annee.resultat));
        // Cleared only once every figure is in, which keeps a failure distinct from a period of
        // zeros.
        r.vide = false;
        return r;
    } catch (const std::exception& e) {
        journal()->error("Erreur rentabilité: {}", e.what());
        return {};
    }
}

// 120 against 100 gives 20. The forecast also uses it, with months in place of days.
double KPIService::variation(qint64 aujourdhui, qint64 hier)
{
    return hier > 0 ? double(aujourdhui - hier) / double(hier) * 100.0 : 0.0;
}

Performance KPIService::get_performance() const
{
    try {
        const QDate aujourdhui = QDate::currentDate();
        // dayOfWeek() runs from 1 (Monday) to 7 (Sunday), so a Wednesday goes back 2 days and a
        // Monday none. The week may start in the previous month, so its figures can exceed the
        // month's.
        const QDate semaine = aujourdhui.addDays(-(aujourdhui.dayOfWeek() - 1));
        const QDate mois(aujourdhui.year(), aujourdhui.month(), 1);
        Performance p;
        p.quotidien.ca = dashboard.get_chiffre_affaires(aujourdhui, aujourdhui);
        p.hebdomadaire.ca = dashboard.get_chiffre_affaires(semaine, aujourdhui);
        p.mensuel.ca = dashboard.get_chiffre_affaires(mois, aujourdhui);
        const qint64 ca_hier = dashboard.get_chiffre_affaires(aujourdhui.addDays(-1), aujourdhui.addDays(-1));
        p.quotidien.depenses = dashboard.get_total_depenses(aujourdhui, aujourdhui);
        p.hebdomadaire.depenses = dashboard.get_total_depenses(semaine, aujourdhui);
        p.mensuel.depenses = dashboard.get_total_depenses(mois, aujourdhui);
        for (PerformancePeriode* x : {&p.quotidien, &p.hebdomadaire, &p.mensuel})
            x->resultat = x->ca - x->depenses;
        // Sets today's turnover so far against the whole of yesterday. A yesterday without sales
        // gives 0, hence "stable", even if today has sold.
        p.variation_ca = variation(p.quotidien.ca, ca_hier);
        p.tendance = p.variation_ca > 0   ? QStringLiteral("croissance")
                     : p.variation_ca < 0 ? QStringLiteral("baisse")
                                          : QStringLiteral("stable");
        p.vide = false;
        return p;
    } catch (const std::exception& e) {
        journal()->error("Erreur performance: {}", e.what());
        return {};
    }
}

// The tests are independent, so alerts add up in this fixed order. Turnover 40000, expenses 45000
// and cash 60000 raise four: low turnover, high expenses, a margin of -12.5% and a result of
// -5000; the cash alert stays out.
std::vector<AlerteKPI> KPIService::alertes(qint64 ca_mois, qint64 depenses_mois, qint64 tresorerie)
{
    std::vector<AlerteKPI> a;
    const qint64 resultat = ca_mois - depenses_mois;
    if (ca_mois < SEUIL_CA_BAS)
        a.push_back({QStringLiteral("warning"), QStringLiteral("moyenne"),
                     QStringLiteral("Chiffre d'affaires bas ce mois : ") + grouped_comma(double(ca_mois)) + QStringLiteral(" FCFA"),
                     QStringLiteral("Augmentez vos ventes ou lancez une promotion")});
    if (depenses_mois > SEUIL_DEPENSE_ELEVEE)
        a.push_back({QStringLiteral("warning"), QStringLiteral("moyenne"),
                     QStringLiteral("Dépenses élevées ce mois : ") + grouped_comma(double(depenses_mois)) + QStringLiteral(" FCFA"),
                     QStringLiteral("Vérifiez les postes de dépenses")});
    // Without turnover marge() answers 0, which is under the threshold and would add a margin
    // alert with no margin behind it.
    if (ca_mois > 0) {
        const double m = marge(resultat, ca_mois);
        if (m < SEUIL_MARGE_BASSE)
            a.push_back({QStringLiteral("danger"), QStringLiteral("haute"),
                         QStringLiteral("Marge bénéficiaire très basse : ") + une_decimale(m) + QStringLiteral("%"),
                         QStringLiteral("Révisez vos prix ou réduisez les coûts")});
    }
    if (resultat < 0)
        a.push_back({QStringLiteral("danger"), QStringLiteral("haute"),
                     QStringLiteral("Résultat négatif ce mois : ") + grouped_comma(double(resultat)) + QStringLiteral(" FCFA"),
                     QStringLiteral("Urgent ! Examinez vos dépenses et vos ventes")});
    if (tresorerie < SEUIL_TRESORERIE)
        a.push_back({QStringLiteral("danger"), QStringLiteral("haute"),
                     QStringLiteral("Trésorerie basse : ") + grouped_comma(double(tresorerie)) + QStringLiteral(" FCFA"),
                     QStringLiteral("Risque de difficultés de paiement")});
    return a;
}

std::vector<AlerteKPI> KPIService::get_alertes_kpi() const
{
    try {
        const QDate aujourdhui = QDate::currentDate();
        const QDate mois(aujourdhui.year(), aujourdhui.month(), 1);
        const qint64 ca = dashboard.get_chiffre_affaires(mois, aujourdhui);
        const qint64 depenses = dashboard.get_total_depenses(mois, aujourdhui);
        // An empty list means either that no threshold was crossed or, from the catch below, that
        // a read failed.
        return alertes(ca, depenses, dashboard.get_tresorerie());
    } catch (const std::exception& e) {
        journal()->error("Erreur alertes KPI: {}", e.what());
        return {};
    }
}

Previsions KPIService::previsions(const std::vector<MoisPrevision>& evolution)
{
    Previsions p;
    // Too few months is an answer, not a failure: vide is false and message is set.
    p.vide = false;
    if (evolution.size() < 2) {
        p.message = QStringLiteral("Pas assez de données pour les prévisions");
        return p;
    }
    // At least two months remain here, so n is 2 or 3 and the averages never divide by zero.
    const size_t n = std::min<size_t>(3, evolution.size());
    double ca = 0;
    double dep = 0;
    for (size_t i = evolution.size() - n; i < evolution.size(); ++i) {
        ca += double(evolution[i].chiffre_affaires);
        dep += double(evolution[i].depenses);
    }
    ca /= double(n);
    dep /= double(n);
    // The trend compares the last month with the one two places before it, so it needs three; with
    // two it stays 0 and the forecast is the plain average. Turnovers of 100, 110 and 120 average
    // 110 with a trend of 20%, which gives 132 before rounding.
    if (evolution.size() >= 3) {
        const MoisPrevision& dernier = evolution.back();
        const MoisPrevision& base = evolution[evolution.size() - 3];
        p.tendance_ca = variation(dernier.chiffre_affaires, base.chiffre_affaires);
        p.tendance_depenses = variation(dernier.depenses, base.depenses);
    }
    p.ca_prevu_mois_prochain = arrondir_montant(ca * (1 + p.tendance_ca / 100));
    p.depenses_prevues_mois_prochain = arrondir_montant(dep * (1 + p.tendance_depenses / 100));
    // Subtracts the rounded amounts, so the three figures shown agree with each other.
    p.resultat_prevu = p.ca_prevu_mois_prochain - p.depenses_prevues_mois_prochain;
    p.niveau_confiance = evolution.size() >= 6 ? QStringLiteral("moyen") : QStringLiteral("faible");
    return p;
}

Previsions KPIService::get_previsions() const
{
    try {
        // The three whole months before this one: months still to come
        // would only pull the forecast towards zero.
        const QDate aujourdhui = QDate::currentDate();
        const QDate mois(aujourdhui.year(), aujourdhui.month(), 1);
        std::vector<MoisPrevision> evolution;
        // Counts down so that the oldest month is pushed first: previsions() takes the last
        // element as the most recent.
        for (int k = 3; k >= 1; --k) {
            const QDate debut = mois.addMonths(-k);
            // The day before the next month's first, which gives the right last day for any month
            // length, leap years included.
            const QDate fin = debut.addMonths(1).addDays(-1);
            evolution.push_back({dashboard.get_chiffre_affaires(debut, fin), dashboard.get_total_depenses(debut, fin)});
        }
        // Three months always reach this call, so the confidence from here is "faible".
        return previsions(evolution);
    } catch (const std::exception& e) {
        journal()->error("Erreur prévisions: {}", e.what());
        return {};
    }
}

} // namespace comptabilite
