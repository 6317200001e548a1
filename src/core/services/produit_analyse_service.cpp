/*
 * Turns the lines of sale invoices into figures by letting SQL sum them and C++ convert, compare
 * and round the sums. Each public read runs in one read unit of work, in which the product is
 * loaded first when its unit factors are needed. The totals and the monthly figures share
 * `sommer`; the yearly share has a query of its own, since it needs the sums of the other products
 * too. Date ranges include their start and exclude their end, so adjoining months or years never
 * count a line twice.
 */
#include "core/services/produit_analyse_service.h"

#include "core/db/models/produit.h"
#include "core/db/session.h"
#include "core/platform/console.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Year first and zero-padded, so that comparing texts compares dates. A stored "2025-03-31 23:59"
// still sorts below the bound "2025-04-01".
const QString FORMAT_JOUR = QStringLiteral("yyyy-MM-dd");

// The product's factor per unit name: 1 for the base unit or an unknown name.
double facteur(const std::optional<Produit>& p, const QString& unite)
{
    // A product that cannot be loaded does not stop the sums: its quantities are then added as
    // they were sold.
    if (!p || unite.isEmpty())
        return 1.0;
    const auto f = p->facteur_unite(unite);
    return f && *f > 0 ? *f : 1.0;
}

struct Sommes {
    double quantite = 0.0;
    double ca = 0.0;
    qint64 lignes = 0;
};

// Sums of the product's sale lines dated in [debut, fin) (texts on
// Date_Facture; none: no bound), grouped by unit, then converted.
Sommes sommer(Session& s, const std::optional<Produit>& p, qint64 produit_id, const QString& debut = QString(),
              const QString& fin = QString())
{
    QString sql = QStringLiteral(
        "SELECT l.Type_unite, COALESCE(SUM(l.quantite), 0), COALESCE(SUM(l.total), 0), COUNT(l.id)"
        " FROM \"Lignes_Facture\" l JOIN \"Factures\" f ON f.ID_Facture = l.id_facture"
        " WHERE l.id_produit = ? AND f.Type_Facture = 'VENTE'");
    QVariantList binds{produit_id};
    // Only `debut` is tested, so `fin` must come with it: no text is below an empty one, and the
    // range would match nothing.
    if (!debut.isEmpty()) {
        sql += QStringLiteral(" AND f.Date_Facture >= ? AND f.Date_Facture < ?");
        binds << debut << fin;
    }
    sql += QStringLiteral(" GROUP BY l.Type_unite");
    QSqlQuery q = s.exec(sql, binds);
    Sommes r;
    while (q.next()) {
        // Each row is one unit's sum. With a factor of 12, 2 sold in that unit and 5 in the base
        // unit give 2 * 12 + 5 = 29. The amounts are money and are added unconverted. Without
        // sales the grouped query returns no row and the zeros stay.
        r.quantite += q.value(1).toDouble() * facteur(p, q.value(0).toString());
        r.ca += q.value(2).toDouble();
        r.lignes += q.value(3).toLongLong();
    }
    return r;
}

std::optional<Produit> produit_de(Session& s, qint64 id)
{
    return Produit::charger(s, id);
}

} // namespace

std::optional<StatsVentesProduit> AnalyseService::get_stats_ventes(qint64 produit_id)
{
    try {
        return session_scope(
            [&](Session& s) {
                const Sommes t = sommer(s, produit_de(s, produit_id), produit_id);
                StatsVentesProduit r;
                r.total_vendu = t.quantite;
                r.ca_total = t.ca;
                r.nb_ventes = t.lignes;
                r.prix_moyen = t.lignes > 0 ? t.ca / double(t.lignes) : 0.0;
                return r;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("Erreur get_stats_ventes: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

PartCa AnalyseService::get_part_dans_ca_total(qint64 produit_id, std::optional<int> annee)
{
    try {
        const int a = annee.value_or(QDate::currentDate().year());
        const QString debut = QDate(a, 1, 1).toString(FORMAT_JOUR);
        const QString fin = QDate(a + 1, 1, 1).toString(FORMAT_JOUR);
        return session_scope(
            [&](Session& s) {
                // One pass over the year's sale lines, summed per product:
                // the year's total, the product's part and its rank (the
                // products that sold more, plus one).
                PartCa r;
                std::vector<double> autres;
                QSqlQuery q = s.exec(QStringLiteral(
                                         "SELECT l.id_produit, COALESCE(SUM(l.total), 0)"
                                         " FROM \"Lignes_Facture\" l JOIN \"Factures\" f ON f.ID_Facture = l.id_facture"
                                         " WHERE f.Type_Facture = 'VENTE' AND f.Date_Facture >= ? AND f.Date_Facture < ?"
                                         " GROUP BY l.id_produit"),
                                     {debut, fin});
                // The product's own row may come anywhere, so the other sums are kept and the rank
                // is counted after the loop.
                while (q.next()) {
                    const double somme = q.value(1).toDouble();
                    r.ca_total += somme;
                    if (q.value(0).toLongLong() == produit_id)
                        r.ca_produit = somme;
                    else
                        autres.push_back(somme);
                }
                // The comparison is strict, so equal sums share a rank: 50, 30 and 30 rank 1, 2
                // and 2.
                if (r.ca_produit > 0)
                    r.rang = 1 + int(std::count_if(autres.begin(), autres.end(),
                                                   [&](double v) { return v > r.ca_produit; }));
                // Scaling by 1000 before rounding keeps one decimal: 1 out of 3 gives 333.3, then
                // 333, then 33.3. The test avoids a division by zero.
                if (r.ca_total > 0)
                    r.pourcentage = std::nearbyint(r.ca_produit / r.ca_total * 1000.0) / 10.0;
                return r;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("Erreur get_part_dans_ca_total: ") + QString::fromUtf8(e.what()));
        return PartCa{};
    }
}

std::vector<VentesMois> AnalyseService::get_evolution_ventes(qint64 produit_id, int mois,
                                                             std::optional<QDate> aujourdhui)
{
    if (mois <= 0)
        return {};
    try {
        const QDate jour = aujourdhui.value_or(QDate::currentDate());
        // Anchored on the 1st because `addMonths` shortens a day the target month lacks: from the
        // 31st, the month bounds would drift.
        const QDate ce_mois(jour.year(), jour.month(), 1);
        return session_scope(
            [&](Session& s) {
                const auto p = produit_de(s, produit_id);
                std::vector<VentesMois> r;
                // Counts down to 0, the current month: with `mois` at 3 in March, i = 2, 1, 0
                // gives January, February, March. A month without sales still gets its entry, at
                // zero.
                for (int i = mois - 1; i >= 0; --i) {
                    const QDate premier = ce_mois.addMonths(-i);
                    const Sommes t = sommer(s, p, produit_id, premier.toString(FORMAT_JOUR),
                                            premier.addMonths(1).toString(FORMAT_JOUR));
                    r.push_back({premier, libelle_mois(premier), t.quantite, t.ca});
                }
                return r;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("Erreur get_evolution_ventes: ") + QString::fromUtf8(e.what()));
        return {};
    }
}

QString AnalyseService::libelle_mois(const QDate& d)
{
    static const char* const noms[] = {"janv.", "févr.", "mars", "avr.", "mai", "juin",
                                       "juil.", "août", "sept.", "oct.", "nov.", "déc."};
    // `d` must be a valid date: its month, 1 to 12, gives the index 0 to 11.
    return QString::fromUtf8(noms[d.month() - 1]) + QLatin1Char(' ') + QString::number(d.year());
}
