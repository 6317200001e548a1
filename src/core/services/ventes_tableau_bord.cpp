/*
 * Sums invoice totals in SQL and shapes them into the dashboard's cards, monthly series,
 * best-seller list and day-to-day comparison. The card figures go through somme_ventes to
 * somme_factures, and both monthly functions share one grouped query. Database reads run in the
 * session the caller passes in, and nothing is kept between calls. comparer_a_hier works on two
 * plain numbers and needs no session.
 */
#include "core/services/ventes_tableau_bord.h"

#include "core/controllers/produit_controllers.h"
#include "core/db/models/formats.h"
#include "core/db/session.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>
#include <QSqlQuery>


namespace tableau_bord {

namespace {

// The first stamp of a day, in the stored text form: every stamp of that day
// sorts at or after it, whatever its time part ('T' or blank, fractions).
QString debut_jour(const QDate& d)
{
    // The bare date is a prefix of that day's stamps, so it sorts before them all: "2024-03-05" <
    // "2024-03-05 00:00:00". That makes it fit both as an inclusive lower bound and, for the
    // following day, as an exclusive upper one.
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

Somme somme_ventes(Session& s, std::optional<QDate> debut, std::optional<QDate> fin)
{
    return somme_factures(s, QStringLiteral("VENTE"), debut, fin);
}

Somme somme_factures(Session& s, const QString& type_facture, std::optional<QDate> debut, std::optional<QDate> fin)
{
    // SUM over no rows is NULL in SQL; COALESCE turns it into 0. The placeholders are positional,
    // so each bind must be appended in the same order as its condition.
    QString sql = QStringLiteral("SELECT COUNT(*), COALESCE(SUM(\"Total_Montant\"), 0) FROM \"Factures\" "
                                 "WHERE \"Type_Facture\" = ?");
    QVariantList binds{type_facture};
    if (debut) {
        sql += QStringLiteral(" AND \"Date_Facture\" >= ?");
        binds << debut_jour(*debut);
    }
    if (fin) {
        sql += QStringLiteral(" AND \"Date_Facture\" < ?");
        // With fin = 2024-02-29 the condition is < "2024-03-01", which keeps a sale stamped
        // 2024-02-29 23:59:59.
        binds << debut_jour(fin->addDays(1));
    }
    QSqlQuery q = s.exec(sql, binds);
    Somme somme;
    if (q.next()) {
        somme.nombre = q.value(0).toLongLong();
        // Taken from the count, not the sum: invoices that add up to 0 still leave vide false.
        somme.vide = somme.nombre == 0;
        somme.valeur = q.value(1).toDouble();
    }
    return somme;
}

Cartes lire_cartes(Session& s, const QDate& aujourdhui)
{
    Cartes c;
    c.jour = somme_ventes(s, aujourdhui, aujourdhui);
    c.hier = somme_ventes(s, aujourdhui.addDays(-1), aujourdhui.addDays(-1));
    // On the first of a month this range is that single day, while hier above already falls in the
    // previous month.
    c.mois = somme_ventes(s, QDate(aujourdhui.year(), aujourdhui.month(), 1), aujourdhui);
    c.annee = somme_ventes(s, QDate(aujourdhui.year(), 1, 1), aujourdhui);
    // Without bounds there is no date condition, so invoices with a NULL date count here although
    // no dated range can match them.
    c.total = somme_ventes(s, std::nullopt, std::nullopt);
    return c;
}

std::array<double, 12> ventes_mensuelles(Session& s, int annee)
{
    std::array<double, 12> mois{};
    const std::array<Somme, 12> sommes = sommes_mensuelles(s, annee);
    for (size_t i = 0; i < mois.size(); ++i)
        mois[i] = sommes[i].valeur;
    return mois;
}

std::array<Somme, 12> sommes_mensuelles(Session& s, int annee)
{
    std::array<Somme, 12> mois{};
    // Grouping by month number alone is enough because the range stays within one year. Months
    // without sales return no row and keep the default Somme, with vide true.
    QSqlQuery q = s.exec(QStringLiteral("SELECT CAST(strftime('%m', \"Date_Facture\") AS INTEGER) AS month, "
                                        "COALESCE(SUM(\"Total_Montant\"), 0) AS total, COUNT(*) FROM \"Factures\" "
                                        "WHERE \"Type_Facture\" = 'VENTE' AND \"Date_Facture\" >= ? "
                                        "AND \"Date_Facture\" < ? GROUP BY month ORDER BY month"),
                         {debut_jour(QDate(annee, 1, 1)), debut_jour(QDate(annee + 1, 1, 1))});
    while (q.next()) {
        // A stamp the database cannot read as a date has no month: not counted.
        if (q.value(0).isNull())
            continue;
        const int m = q.value(0).toInt();
        // Guards the array index: "03" is cast to 3 and lands in slot 2.
        if (m >= 1 && m <= 12) {
            Somme& somme = mois[static_cast<size_t>(m - 1)];
            somme.valeur = q.value(1).toDouble();
            somme.nombre = q.value(2).toLongLong();
            somme.vide = somme.nombre == 0;
        }
    }
    return mois;
}

std::vector<MeilleurProduit> meilleurs_produits(Session& s, int limite)
{
    // The one best-sellers' sum in base units (also the product screens'),
    // by revenue; the categories of the few products listed in one read.
    const std::vector<produit_controllers::MeilleureVente> ventes =
        produit_controllers::ventes_par_produit_en_base(s, limite, produit_controllers::ClassementVentes::Montant);
    // out keeps the ranking received from ventes_par_produit_en_base. One "?" is added per id, so
    // three products give "?,?,?" and three binds.
    std::vector<MeilleurProduit> out;
    out.reserve(ventes.size());
    QStringList marques;
    QVariantList ids;
    for (const auto& v : ventes) {
        MeilleurProduit m;
        m.id = v.id;
        m.nom = v.nom;
        m.quantite_base = v.quantite_vendue;
        m.chiffre_affaires = v.montant_total;
        out.push_back(std::move(m));
        marques << QStringLiteral("?");
        ids << v.id;
    }
    if (out.empty())
        return out;
    QSqlQuery q = s.exec(QStringLiteral("SELECT id, categorie, unite_base FROM produit WHERE id IN (%1)")
                             .arg(marques.join(QLatin1Char(','))),
                         ids);
    // The IN query promises no row order, so its rows are keyed by id and matched back to the
    // ranked list.
    QHash<qint64, std::pair<QString, QString>> details;
    while (q.next())
        details.insert(q.value(0).toLongLong(),
                       {q.value(1).isNull() ? QString() : q.value(1).toString(), q.value(2).toString()});
    for (MeilleurProduit& m : out) {
        // A product id with no row in produit yields a default pair, leaving both strings null
        // while its figures stay listed.
        m.categorie = details.value(m.id).first;
        m.unite_base = details.value(m.id).second;
    }
    return out;
}

Comparaison comparer_a_hier(double aujourdhui, double hier)
{
    // A rise from nothing has no percentage: no comparison then.
    if (!(hier > 0))
        return aujourdhui > 0 ? Comparaison{QStringLiteral("Aucune vente hier"), 0} : Comparaison{QStringLiteral("→ Stable"), 0};
    // hier is above 0 here, so the division is sound: 90 against 120 gives -30 / 120 * 100 = -25.
    const double var = (aujourdhui - hier) / hier * 100.0;

    const QString pourcent = une_decimale(var);
    if (var > 0)
        return {QStringLiteral("↑ +") + pourcent + QStringLiteral("% vs hier"), 1};
    if (var < 0)
        return {QStringLiteral("↓ ") + pourcent + QStringLiteral("% vs hier"), -1};
    return {QStringLiteral("→ Stable"), 0};
}

} // namespace tableau_bord
