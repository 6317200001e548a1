/*
 * Computes the shop's analysis from invoices, expenses and products: period comparisons, monthly
 * sales, best products, category shares, ratios and the break-even point. The public reads open a
 * read scope, while the helpers that receive a session work on the one they are given. Amounts are
 * rounded to whole values on their way into the records, whereas rates, shares and rankings mostly
 * come from the exact sums. A failure is logged and answered with a default record or an empty
 * list, and records with a vide flag clear it only once they are filled. The advice and the full
 * report open no scope of their own: they call the other methods one after the other, each with
 * its own read.
 */
#include "core/services/analytique_service.h"

#include "core/controllers/produit_controllers.h"
#include "core/db/models/formats.h"
#include "core/db/session.h"
#include "core/services/comptabilite/dashboard_service.h"
#include "core/services/logger_service.h"
#include "core/services/ventes_tableau_bord.h"
#include "core/utils/devise_utils.h"

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <map>

namespace {

std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("core.services.analytique_service"));
}

QString jour(const QDate& d)
{
    // The form used as a query bound: year first, so that comparing the texts compares the days.
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString texte_date(const QDate& d)
{
    // The form shown to the user; it does not sort by date and must not serve as a query bound.
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Two calendar days, both included.
struct Periode {
    QDate debut;
    QDate fin;
};

// The reference window of the ratios and the break-even point: the 365 days
// before today and today.
Periode fenetre_annuelle()
{
    const QDate aujourdhui = QDate::currentDate();
    return {aujourdhui.addDays(-365), aujourdhui};
}

Periode periode_produits(const std::optional<QDate>& date_debut, const std::optional<QDate>& date_fin)
{
    // The end is settled first because the default start depends on it: with only an end of 31
    // March, the start is 1 March, 30 days before that end and not before today. A start given
    // alone runs up to today.
    const QDate fin = date_fin.value_or(QDate::currentDate());
    return {date_debut.value_or(fin.addDays(-30)), fin};
}

// The purchase price per base unit of every product bought, weighted by the
// quantities bought, over every purchase ever recorded (one grouped read).
QHash<qint64, double> couts_unitaires(Session& s)
{
    // A product without a positive quantity and amount gets no entry, so a lookup that falls back
    // to 0.0 means "cost unknown", not "free". Buying 10 units for 1000 and 30 for 3600 gives 4600
    // / 40 = 115 per unit.
    QHash<qint64, double> couts;
    for (const auto& a : produit_controllers::lignes_par_produit_en_base(s, QStringLiteral("ACHAT")))
        if (a.quantite_vendue > 0 && a.montant_total > 0)
            couts.insert(a.id, a.montant_total / a.quantite_vendue);
    return couts;
}

double ratio(double numerateur, double diviseur, double facteur = 1.0)
{
    // A zero or negative divisor gives 0 instead of an infinite or reversed ratio. The factor is
    // applied before the rounding, so a percentage keeps its precision: 200 over 800 with factor
    // 100 gives 25.
    return diviseur > 0 ? arrondi_dixieme(numerateur / diviseur * facteur) : 0.0;
}

} // namespace

// These names select expenses in calculer_seuil_rentabilite, so an expense filed under another
// label does not count as a fixed charge. The list is static, which keeps the returned reference
// valid.
const QStringList& AnalytiqueService::categories_charges_fixes()
{
    // The four names of the break-even rule and the expense form's own
    // labels for rent and salaries, so the shop's entries count.
    static const QStringList c{QStringLiteral("Loyer"),          QStringLiteral("Salaires"),
                               QStringLiteral("Assurances"),     QStringLiteral("Abonnements"),
                               QStringLiteral("Loyer & Charges"), QStringLiteral("Salaires & Commissions")};
    return c;
}

AnalytiqueService::AnalytiqueService()
{
    journal()->info("📊 Service Analytique initialisé");
}

// ---- periods ---------------------------------------------------------------

StatsPeriode AnalytiqueService::_get_stats_periode(Session& session, const QDate& debut, const QDate& fin) const
{
    try {
        // Runs on the caller's session, so the two periods of a comparison, or the figures of the
        // ratios, are read within the same scope.
        return unit_of_work(
            session,
            [&](Session& s) {
                const tableau_bord::Somme ventes = tableau_bord::somme_ventes(s, debut, fin);
                const tableau_bord::Somme achats = tableau_bord::somme_factures(s, QStringLiteral("ACHAT"), debut, fin);
                StatsPeriode st;
                st.ca = arrondir_montant(ventes.valeur);
                st.nb_ventes = ventes.nombre;
                st.achats = arrondir_montant(achats.valeur);
                st.depenses = arrondir_montant(comptabilite::somme_depenses(s, debut, fin));
                // Computed from the rounded parts, so the figures shown add up: 1000 of sales, 600
                // of purchases and 150 of expenses give exactly 250.
                st.benefice = st.ca - st.achats - st.depenses;
                // A period without sales has an average of 0 rather than a division by zero.
                st.ticket_moyen = st.nb_ventes > 0 ? double(st.ca) / double(st.nb_ventes) : 0.0;
                return st;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        journal()->error("Erreur stats période: {}", e.what());
        return {};
    }
}

// The first value is the reference and the second the new one: 80 then 100 gives +25 %. Swapping
// the arguments changes the size of the result as well as its sign, since 100 then 80 gives -20 %.
VariationChiffre AnalytiqueService::_calculer_variation(double val1, double val2)
{
    double variation = 0.0;
    // No percentage exists from a reference of zero, so any rise from it is shown as 100.
    if (val1 == 0)
        variation = val2 > 0 ? 100.0 : 0.0;
    else
        variation = (val2 - val1) / std::abs(val1) * 100.0;
    // The division above uses the absolute reference so that a loss which shrinks reads as a rise:
    // from -200 to -100 the variation is 100 / 200, so +50 %.
    VariationChiffre v;
    v.valeur = arrondi_dixieme(variation);
    // The sign and the trend test the unrounded variation. The trend bounds are strict, so exactly
    // 5 or -5 is still "stable".
    v.signe = variation > 0 ? QStringLiteral("+") : variation < 0 ? QStringLiteral("-") : QStringLiteral("=");
    // Despite its name this keeps its sign: from 100 to 80 it is -20.
    v.absolu = arrondir_montant(val2 - val1);
    v.tendance = variation > 5 ? QStringLiteral("hausse") : variation < -5 ? QStringLiteral("baisse") : QStringLiteral("stable");
    return v;
}

ComparaisonPeriodes AnalytiqueService::get_comparaison_periodes(const QDate& periode1_debut, const QDate& periode1_fin,
                                                                const QDate& periode2_debut, const QDate& periode2_fin) const
{
    try {
        return session_scope(
            [&](Session& s) {
                ComparaisonPeriodes c;
                // Period 1 is the reference of the four variations below, so callers pass the
                // older period first.
                c.periode1 = {texte_date(periode1_debut), texte_date(periode1_fin),
                              _get_stats_periode(s, periode1_debut, periode1_fin)};
                c.periode2 = {texte_date(periode2_debut), texte_date(periode2_fin),
                              _get_stats_periode(s, periode2_debut, periode2_fin)};
                const StatsPeriode& a = c.periode1.stats;
                const StatsPeriode& b = c.periode2.stats;
                c.ca = _calculer_variation(double(a.ca), double(b.ca));
                c.benefice = _calculer_variation(double(a.benefice), double(b.benefice));
                c.nb_ventes = _calculer_variation(double(a.nb_ventes), double(b.nb_ventes));
                c.depenses = _calculer_variation(double(a.depenses), double(b.depenses));
                // Cleared last: a caller that finds vide still set knows the comparison failed, as
                // opposed to one whose figures are all zero.
                c.vide = false;
                return c;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        journal()->error("Erreur comparaison périodes: {}", e.what());
        return {};
    }
}

std::vector<EvolutionVentesMois> AnalytiqueService::get_evolution_ventes(int annee, const QString& type_periode) const
{
    // Only the monthly view exists; any other period type gets an empty list without a read.
    if (type_periode != QLatin1String("mois"))
        return {};
    try {
        return session_scope(
            [&](Session& s) {
                // One grouped read over the year's stamps (the type and date index).
                const std::array<tableau_bord::Somme, 12> mois = tableau_bord::sommes_mensuelles(s, annee);
                std::vector<EvolutionVentesMois> out;
                for (int m = 1; m <= 12; ++m) {
                    // Months count from 1 and the array from 0, so January is at index 0.
                    const tableau_bord::Somme& somme = mois[size_t(m - 1)];
                    // A month without sales gets no entry, so the list may hold fewer than twelve;
                    // readers must go by e.mois and not by the position. The average below divides
                    // by the count without a test of its own and relies on this skip.
                    if (somme.vide)
                        continue;
                    EvolutionVentesMois e;
                    e.mois = m;
                    e.periode = comptabilite::nom_mois_court(m);
                    e.montant = arrondir_montant(somme.valeur);
                    e.nb_ventes = somme.nombre;
                    e.ticket_moyen = double(e.montant) / double(e.nb_ventes);
                    out.push_back(e);
                }
                return out;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        journal()->error("Erreur évolution ventes: {}", e.what());
        return {};
    }
}

// ---- products and categories -------------------------------------------------

QString AnalytiqueService::_evaluer_performance(double taux_marge)
{
    // The bounds are inclusive and tested from the highest down: 30 is excellent, 29.9 is good, 10
    // is average. A loss falls through to the last label, and so does the zero rate that
    // get_top_produits gives a product of unknown cost.
    if (taux_marge >= 30)
        return QStringLiteral("⭐⭐⭐ Excellent");
    if (taux_marge >= 20)
        return QStringLiteral("⭐⭐ Bon");
    if (taux_marge >= 10)
        return QStringLiteral("⭐ Moyen");
    return QStringLiteral("⚠️ Faible");
}

double AnalytiqueService::_get_prix_achat_moyen(qint64 produit_id, Session& session) const
{
    try {
        // Reads the costs of all products to answer for one. For several products, call
        // couts_unitaires once and look each one up, as get_top_produits does. A result of 0.0
        // stands for a product never bought and also for a failed read, which is not logged here.
        return unit_of_work(session, [&](Session& s) { return couts_unitaires(s).value(produit_id, 0.0); },
                            Verrou::Lecture);
    } catch (const std::exception&) {
        return 0.0;
    }
}

std::vector<TopProduit> AnalytiqueService::get_top_produits(const std::optional<QDate>& date_debut,
                                                            const std::optional<QDate>& date_fin, int limit) const
{
    const Periode p = periode_produits(date_debut, date_fin);
    try {
        return session_scope(
            [&](Session& s) {
                using produit_controllers::MeilleureVente;
                // One entry per product sold in the period, with its quantity in base units and
                // its revenue.
                std::vector<MeilleureVente> ventes =
                    produit_controllers::lignes_par_produit_en_base(s, QStringLiteral("VENTE"), p.debut, p.fin);
                std::sort(ventes.begin(), ventes.end(), [](const MeilleureVente& a, const MeilleureVente& b) {
                    // The id decides between equal revenues, so the order, and with it the cut at
                    // the limit, is the same at each call.
                    return a.montant_total != b.montant_total ? a.montant_total > b.montant_total : a.id < b.id;
                });
                // Has to follow the sort, or the products dropped would not be the weakest ones. A
                // negative limit keeps them all, and 0 keeps none.
                if (limit >= 0 && ventes.size() > size_t(limit))
                    ventes.resize(size_t(limit));
                // The cost comes from all purchases, not just those of the period, so a product
                // sold this month from last year's stock still has a margin.
                const QHash<qint64, double> cout_unitaire = couts_unitaires(s);
                // The categories of the few products listed, in one read.
                QHash<qint64, std::optional<QString>> categories;
                // With no product sold there is no id to look up, and the query is not sent.
                if (!ventes.empty()) {
                    QStringList marques;
                    QVariantList ids;
                    for (const MeilleureVente& v : ventes) {
                        // One placeholder per product, so three products give IN (?,?,?) and the
                        // ids travel as binds, not as SQL text.
                        marques << QStringLiteral("?");
                        ids << v.id;
                    }
                    QSqlQuery q = s.exec(QStringLiteral("SELECT id, categorie FROM produit WHERE id IN (%1)")
                                             .arg(marques.join(QLatin1Char(','))),
                                         ids);
                    while (q.next())
                        categories.insert(q.value(0).toLongLong(), q.value(1).isNull()
                                                                       ? std::nullopt
                                                                       : std::optional<QString>(q.value(1).toString()));
                }
                std::vector<TopProduit> out;
                for (const MeilleureVente& v : ventes) {
                    TopProduit t;
                    t.id = v.id;
                    t.nom = v.nom;
                    // No category results both from a null in the table and from a product that is
                    // missing there.
                    t.categorie = categories.value(v.id);
                    t.quantite = v.quantite_vendue;
                    t.ca = arrondir_montant(v.montant_total);
                    t.prix_moyen = v.quantite_vendue > 0 ? v.montant_total / v.quantite_vendue : 0.0;
                    const double cout = cout_unitaire.value(v.id, 0.0);
                    // For 40 units sold at 6000 in all with a unit cost of 115, the margin is 6000
                    // - 4600 = 1400 and the rate about 23.3 %. With an unknown cost the margin is
                    // set to 0; otherwise the whole revenue would pass for profit.
                    const double marge = cout > 0 ? v.montant_total - v.quantite_vendue * cout : 0.0;
                    t.marge_brute = arrondir_montant(marge);
                    const double taux = v.montant_total > 0 ? marge / v.montant_total * 100.0 : 0.0;
                    t.taux_marge = arrondi_dixieme(taux);
                    // Judged on the exact rate: 29.96 stays below the bound of 30 whatever the
                    // rounded figure beside it shows.
                    t.performance = _evaluer_performance(taux);
                    out.push_back(std::move(t));
                }
                return out;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        journal()->error("Erreur top produits: {}", e.what());
        return {};
    }
}

std::vector<AnalyseCategorie> AnalytiqueService::get_analyse_categories(const std::optional<QDate>& date_debut,
                                                                        const std::optional<QDate>& date_fin) const
{
    const Periode p = periode_produits(date_debut, date_fin);
    try {
        // The query's upper bound is the day after the end, excluded, so a sale made on the last
        // day at 18:00 is counted.
        return session_scope(
            [&](Session& s) {
                // Lines and revenue by the database, quantities in base units
                // from the per-product sums.
                QSqlQuery q = s.exec(QStringLiteral("SELECT p.categorie, COUNT(*), COALESCE(SUM(l.total), 0) "
                                                    "FROM \"Lignes_Facture\" l "
                                                    "JOIN \"Factures\" f ON f.\"ID_Facture\" = l.id_facture "
                                                    "JOIN produit p ON p.id = l.id_produit "
                                                    "WHERE f.\"Type_Facture\" = 'VENTE' AND f.\"Date_Facture\" >= ? "
                                                    "AND f.\"Date_Facture\" < ? AND p.categorie IS NOT NULL "
                                                    "GROUP BY p.categorie"),
                                     {jour(p.debut), jour(p.fin.addDays(1))});
                std::vector<AnalyseCategorie> out;
                // Maps each category to its index in out, so the quantities read later find their
                // record. Like exacts, it is valid only as long as out keeps its order.
                std::map<QString, size_t> rang;
                double total = 0.0;
                std::vector<double> exacts;
                while (q.next()) {
                    AnalyseCategorie c;
                    c.categorie = q.value(0).toString();
                    // Holds the number of sale lines: one product sold on three invoices counts
                    // three.
                    c.nb_produits = q.value(1).toLongLong();
                    exacts.push_back(q.value(2).toDouble());
                    total += exacts.back();
                    c.ca = arrondir_montant(exacts.back());
                    // Must come before the push: out.size() is then the index the record is about
                    // to take, and c.categorie has not been moved away yet.
                    rang.emplace(c.categorie, out.size());
                    out.push_back(std::move(c));
                }
                if (out.empty())
                    return out;
                // The per-product sums are keyed by product id, so this table leads from a product
                // to its category.
                QHash<qint64, QString> categorie_de;
                QSqlQuery cq = s.exec(QStringLiteral("SELECT id, categorie FROM produit WHERE categorie IS NOT NULL"));
                while (cq.next())
                    categorie_de.insert(cq.value(0).toLongLong(), cq.value(1).toString());
                // Uses the same period as the query above, so quantities and revenue describe the
                // same sales.
                for (const auto& v : produit_controllers::lignes_par_produit_en_base(s, QStringLiteral("VENTE"), p.debut, p.fin)) {
                    const auto it = categorie_de.find(v.id);
                    // Products without a category are left out here just as the query leaves them
                    // out.
                    if (it == categorie_de.end())
                        continue;
                    const auto r = rang.find(*it);
                    if (r != rang.end())
                        out[r->second].quantite += v.quantite_vendue;
                }
                // Shares are taken from the exact sums, and the total covers only sales with a
                // category: 300 and 100 give 75 % and 25 %. This has to run before the sort, while
                // exacts[i] still belongs to out[i].
                for (size_t i = 0; i < out.size(); ++i)
                    out[i].part_ca = total > 0 ? exacts[i] / total * 100.0 : 0.0;
                // Compares the rounded revenue; the stable sort leaves categories with equal
                // amounts in the order the query gave them.
                std::stable_sort(out.begin(), out.end(),
                                 [](const AnalyseCategorie& a, const AnalyseCategorie& b) { return a.ca > b.ca; });
                return out;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        journal()->error("Erreur analyse catégories: {}", e.what());
        return {};
    }
}

// ---- ratios, break-even, advice, report ------------------------------------------

RatiosFinanciers AnalytiqueService::get_ratios_financiers() const
{
    const Periode w = fenetre_annuelle();
    try {
        return session_scope(
            [&](Session& s) {
                const StatsPeriode st = _get_stats_periode(s, w.debut, w.fin);
                // The value of the stock as it stands now, at purchase price, and only for
                // products whose stock is managed. It is a current figure set against a year of
                // sales and purchases.
                QSqlQuery q = s.exec(QStringLiteral("SELECT COALESCE(SUM(quantite_base * prix_achat), 0) FROM produit "
                                                    "WHERE gestion_stock = 1"));
                const qint64 valeur_stock = q.next() ? arrondir_montant(q.value(0).toDouble()) : 0;
                // Adds up what is still unpaid on invoices of one type, whatever their date.
                // Overpaid invoices are excluded so they do not hide what others owe: 1000 with
                // 400 paid counts 600, while 500 with 700 paid counts nothing.
                auto restant_du = [&](const char* type) {
                    QSqlQuery r = s.exec(QStringLiteral("SELECT COALESCE(SUM(\"Total_Montant\" - \"Montant_Paye\"), 0) "
                                                        "FROM \"Factures\" WHERE \"Type_Facture\" = ? "
                                                        "AND \"Montant_Paye\" < \"Total_Montant\""),
                                         {QString::fromLatin1(type)});
                    return r.next() ? arrondir_montant(r.value(0).toDouble()) : qint64(0);
                };
                const qint64 creances = restant_du("VENTE");
                const qint64 dettes = restant_du("ACHAT");
                RatiosFinanciers r;
                // The three percentages below are 0 when their divisor is not positive, which does
                // not mean that the shop broke even.
                r.marge_nette = ratio(double(st.benefice), double(st.ca), 100.0);
                r.marge_brute = ratio(double(st.ca - st.achats), double(st.ca), 100.0);
                r.rendement = ratio(double(st.benefice), double(st.achats), 100.0);
                // The same calculation as the period's benefice.
                r.fonds_de_roulement = st.ca - st.achats - st.depenses;
                // With 300 owed by customers, 500 of stock and 200 owed to suppliers, the need is
                // 600. If the line above gives 250, the next one gives 250 - (300 - 200) = 150;
                // the stock plays no part in it.
                r.besoin_fdr = creances + valeur_stock - dettes;
                r.tresorerie = r.fonds_de_roulement - (creances - dettes);
                // A number of turns, not a percentage: purchases of 6000 over a stock of 1500 give
                // 4.
                r.rotation_stock = ratio(double(st.achats), double(valeur_stock));
                // Expressed in days: 200 still owed on sales of 7300 gives 200 / 7300 * 365 = 10
                // days.
                r.delai_paiement_client = ratio(double(creances), double(st.ca), 365.0);
                r.delai_paiement_fournisseur = ratio(double(dettes), double(st.achats), 365.0);
                r.vide = false;
                return r;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        journal()->error("Erreur ratios financiers: {}", e.what());
        return {};
    }
}

// Works on plain amounts without reading the database. Example: sales of 10000, purchases of 6000
// and fixed charges of 2000 leave a margin of 4000, so a rate of 40 %; the threshold is 2000 /
// 0.40 = 5000, it is reached, and the lead is 5000.
SeuilRentabilite AnalytiqueService::seuil(qint64 ca, qint64 achats, qint64 charges_fixes, const QDate& date_debut)
{
    SeuilRentabilite r;
    r.charges_fixes = charges_fixes;
    r.ca_annuel = ca;
    r.achats_annuels = achats;
    r.marge_variable = ca - achats;
    // Without sales the rate is set to 0, which avoids the division and also keeps the threshold
    // at 0.
    const double taux = ca > 0 ? double(r.marge_variable) / double(ca) * 100.0 : 0.0;
    r.taux_marge = arrondi_dixieme(taux);
    // The unrounded rate sets the threshold; the record shows it rounded.
    const double seuil = taux > 0 ? double(charges_fixes) / (taux / 100.0) : 0.0;
    r.seuil_rentabilite = arrondir_montant(seuil);
    // Compared with the exact threshold, not the rounded one stored just above.
    r.atteint = double(ca) >= seuil;
    // Without sales there is no daily pace to project, so the days, the date and the lead keep
    // their default values.
    if (ca > 0) {
        const double jours = seuil / (double(ca) / 365.0);
        // Only full days count: 5000 / (10000 / 365) is 182.5 and gives 182.
        r.point_mort_jours = qint64(std::trunc(jours));
        // Counted from the start of the window, not from today: 182 days after 2024-01-01 is
        // 2024-07-01.
        const QDate d = date_debut.addDays(r.point_mort_jours);
        // A very small margin rate can push the date out of the calendar. The exception is caught
        // by calculer_seuil_rentabilite, which logs it and returns a default record.
        if (!d.isValid() || d > QDate(9999, 12, 31))
            throw std::out_of_range("date du point mort hors calendrier");
        r.date_point_mort = texte_date(d);
        // Negative below the threshold: sales of 4000 against 5000 give -1000.
        r.avance = arrondir_montant(double(ca) - seuil);
    }
    r.vide = false;
    return r;
}

SeuilRentabilite AnalytiqueService::calculer_seuil_rentabilite() const
{
    const Periode w = fenetre_annuelle();
    try {
        return session_scope(
            [&](Session& s) {
                // Only the fixed categories count here, unlike the period statistics, which take
                // every expense. The three sums cover the same window in one scope, and each is
                // rounded before seuil receives it.
                const qint64 fixes = arrondir_montant(comptabilite::somme_depenses(s, w.debut, w.fin, categories_charges_fixes()));
                const qint64 ca = arrondir_montant(tableau_bord::somme_ventes(s, w.debut, w.fin).valeur);
                const qint64 achats =
                    arrondir_montant(tableau_bord::somme_factures(s, QStringLiteral("ACHAT"), w.debut, w.fin).valeur);
                // The start of the window is passed along as the origin of the break-even date.
                return seuil(ca, achats, fixes, w.debut);
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        journal()->error("Erreur seuil rentabilité: {}", e.what());
        return {};
    }
}

std::vector<Recommandation> AnalytiqueService::get_recommandations() const
{
    try {
        std::vector<Recommandation> out;
        std::vector<TopProduit> faibles;
        // Looks at the twenty products with the highest revenue over the default period of 30
        // days, so a weak product that sells little is not reported. The test uses the rounded
        // rate, and exactly 15 is not weak.
        for (const TopProduit& t : get_top_produits(std::nullopt, std::nullopt, 20))
            if (t.taux_marge < 15)
                faibles.push_back(t);
        if (!faibles.empty()) {
            QStringList noms;
            // Names at most three products, while the message gives the full count: four weak
            // products raise the priority to "haute" but still list three names.
            for (size_t i = 0; i < std::min<size_t>(3, faibles.size()); ++i)
                noms << faibles[i].nom;
            out.push_back({QStringLiteral("produit"), faibles.size() > 3 ? QStringLiteral("haute") : QStringLiteral("moyenne"),
                           QStringLiteral("%1 produits ont une marge < 15%").arg(faibles.size()),
                           QStringLiteral("Revoir les prix ou négocier fournisseurs"), noms});
        }

        const SeuilRentabilite s = calculer_seuil_rentabilite();
        // A calculation that failed leaves vide set and yields no advice, instead of passing for a
        // threshold that was missed.
        if (!s.vide && !s.atteint)
            out.push_back({QStringLiteral("rentabilite"), QStringLiteral("critique"),
                           QStringLiteral("Seuil de rentabilité non atteint (déficit de ") + grouped_comma(double(s.avance)) +
                               QStringLiteral(" F)"),
                           QStringLiteral("Augmenter les ventes ou réduire les charges fixes"),
                           {QStringLiteral("CA: ") + grouped_comma(double(s.ca_annuel)) + QStringLiteral(" F"),
                            QStringLiteral("Seuil: ") + grouped_comma(double(s.seuil_rentabilite)) + QStringLiteral(" F")}});

        const QDate aujourdhui = QDate::currentDate();
        const QDate debut_mois(aujourdhui.year(), aujourdhui.month(), 1);
        // The day before the first of the month always falls in the previous month, also across a
        // year: on 15 January 2025 this is 2024-12-31, and the start below becomes 2024-12-01.
        const QDate fin_prec = debut_mois.addDays(-1);
        const QDate debut_prec(fin_prec.year(), fin_prec.month(), 1);
        // The previous month is the reference and is taken whole; the current one runs up to
        // today.
        const ComparaisonPeriodes c = get_comparaison_periodes(debut_prec, fin_prec, debut_mois, aujourdhui);
        if (!c.vide) {
            // Both bounds are strict, and between -10 and 20 the trend gives no advice.
            const double var = c.ca.valeur;
            if (var < -10)
                out.push_back({QStringLiteral("tendance"), QStringLiteral("haute"),
                               QStringLiteral("Baisse du CA de ") + float_text(std::abs(var)) +
                                   QStringLiteral("% par rapport au mois dernier"),
                               QStringLiteral("Analyser les causes de la baisse"), {}});
            else if (var > 20)
                out.push_back({QStringLiteral("tendance"), QStringLiteral("basse"),
                               QStringLiteral("Hausse du CA de ") + float_text(var) + QStringLiteral("% !"),
                               QStringLiteral("Capitaliser sur cette dynamique"), {}});
        }
        return out;
    } catch (const std::exception& e) {
        journal()->error("Erreur recommandations: {}", e.what());
        return {};
    }
}

RapportAnalytique AnalytiqueService::get_rapport_analytique_complet() const
{
    try {
        // The clock is read once, so the stamp, the year, the month and the bounds agree even if
        // the report is started at midnight.
        const QDateTime maintenant = QDateTime::currentDateTime();
        const QDate aujourdhui = maintenant.date();
        RapportAnalytique r;
        // The fraction is left out when it is zero. Otherwise three literal zeros extend the
        // milliseconds to six digits, so 250 ms is written .250000.
        r.date_generation = maintenant.toString(maintenant.time().msec() == 0 ? QStringLiteral("yyyy-MM-ddTHH:mm:ss")
                                                                              : QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000"));
        r.annee = aujourdhui.year();
        r.mois = aujourdhui.month();
        r.debut_annee = QDate(aujourdhui.year(), 1, 1).toString(Qt::ISODate);
        r.debut_mois = QDate(aujourdhui.year(), aujourdhui.month(), 1).toString(Qt::ISODate);
        r.fin = aujourdhui.toString(Qt::ISODate);
        // Each section catches its own failure, so one that fails stays empty while the others are
        // filled. The sections also keep their own periods: products and categories cover the
        // default 30 days and the ratios a year, not the bounds stored above.
        r.top_produits = get_top_produits(std::nullopt, std::nullopt, 10);
        r.categories = get_analyse_categories();
        r.evolution = get_evolution_ventes(aujourdhui.year());
        r.seuil_rentabilite = calculer_seuil_rentabilite();
        r.ratios = get_ratios_financiers();
        // Reads the best products and the break-even point again by itself instead of reusing the
        // sections filled above.
        r.recommandations = get_recommandations();
        r.vide = false;
        return r;
    } catch (const std::exception& e) {
        journal()->error("Erreur rapport analytique: {}", e.what());
        return {};
    }
}
