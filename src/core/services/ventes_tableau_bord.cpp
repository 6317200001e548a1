#include "core/services/ventes_tableau_bord.h"

#include "core/db/models/produit.h"
#include "core/db/session.h"

#include <QHash>
#include <QSqlQuery>

#include <cstdio>

namespace tableau_bord {

namespace {

// The first stamp of a day, in the stored text form: every stamp of that day
// sorts at or after it, whatever its time part ('T' or blank, fractions).
QString debut_jour(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

Somme somme_ventes(Session& s, std::optional<QDate> debut, std::optional<QDate> fin)
{
    QString sql = QStringLiteral("SELECT COUNT(*), COALESCE(SUM(\"Total_Montant\"), 0) FROM \"Factures\" "
                                 "WHERE \"Type_Facture\" = 'VENTE'");
    QVariantList binds;
    if (debut) {
        sql += QStringLiteral(" AND \"Date_Facture\" >= ?");
        binds << debut_jour(*debut);
    }
    if (fin) {
        sql += QStringLiteral(" AND \"Date_Facture\" < ?");
        binds << debut_jour(fin->addDays(1));
    }
    QSqlQuery q = s.exec(sql, binds);
    Somme somme;
    if (q.next()) {
        somme.vide = q.value(0).toLongLong() == 0;
        somme.valeur = q.value(1).toDouble();
    }
    return somme;
}

std::array<double, 12> ventes_mensuelles(Session& s, int annee)
{
    std::array<double, 12> mois{};
    QSqlQuery q = s.exec(QStringLiteral("SELECT CAST(strftime('%m', \"Date_Facture\") AS INTEGER) AS month, "
                                        "COALESCE(SUM(\"Total_Montant\"), 0) AS total FROM \"Factures\" "
                                        "WHERE \"Type_Facture\" = 'VENTE' AND \"Date_Facture\" >= ? "
                                        "AND \"Date_Facture\" < ? GROUP BY month ORDER BY month"),
                         {debut_jour(QDate(annee, 1, 1)), debut_jour(QDate(annee + 1, 1, 1))});
    while (q.next()) {
        // A stamp the database cannot read as a date has no month: not counted.
        if (q.value(0).isNull())
            continue;
        const int m = q.value(0).toInt();
        if (m >= 1 && m <= 12)
            mois[static_cast<size_t>(m - 1)] = q.value(1).toDouble();
    }
    return mois;
}

std::vector<MeilleurProduit> meilleurs_produits(Session& s, int limite)
{
    // The best products by revenue first (at most `limite` rows), then their
    // quantities per line unit: a few rows, whatever the number of lines.
    QSqlQuery q = s.exec(
        QStringLiteral("WITH top AS ("
                       " SELECT l.id_produit AS id, SUM(l.total) AS ca"
                       " FROM \"Lignes_Facture\" l"
                       " JOIN \"Factures\" f ON f.\"ID_Facture\" = l.id_facture"
                       " JOIN produit p ON p.id = l.id_produit"
                       " WHERE f.\"Type_Facture\" = 'VENTE'"
                       " GROUP BY l.id_produit ORDER BY ca DESC LIMIT ?)"
                       " SELECT top.id, top.ca, p.nom, p.categorie, p.unite_base, l.\"Type_unite\", SUM(l.quantite)"
                       " FROM top JOIN produit p ON p.id = top.id"
                       " JOIN \"Lignes_Facture\" l ON l.id_produit = top.id"
                       " JOIN \"Factures\" f ON f.\"ID_Facture\" = l.id_facture AND f.\"Type_Facture\" = 'VENTE'"
                       " GROUP BY top.id, l.\"Type_unite\""
                       " ORDER BY top.ca DESC, top.id"),
        {limite});

    std::vector<MeilleurProduit> out;
    QHash<qint64, size_t> rang;
    struct Part {
        size_t rang;
        QString unite;
        double quantite;
    };
    std::vector<Part> parts;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        if (!rang.contains(id)) {
            MeilleurProduit m;
            m.id = id;
            m.chiffre_affaires = q.value(1).toDouble();
            m.nom = q.value(2).toString();
            m.categorie = q.value(3).isNull() ? QString() : q.value(3).toString();
            m.unite_base = q.value(4).toString();
            rang.insert(id, out.size());
            out.push_back(std::move(m));
        }
        parts.push_back({rang.value(id), q.value(5).toString(), q.value(6).toDouble()});
    }

    // The factors of the few products listed: one read of their sub-units.
    std::vector<Produit> produits(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
        produits[i].id = out[i].id;
        produits[i].unite_base = out[i].unite_base;
        produits[i].charger_sous_unites(s);
    }
    for (const Part& p : parts) {
        // A line without a unit was sold in the base unit.
        const QString unite = p.unite.isEmpty() ? produits[p.rang].unite_base : p.unite;
        out[p.rang].quantite_base += produits[p.rang].convertir_en_base(p.quantite, unite);
    }
    return out;
}

Comparaison comparer_a_hier(double aujourdhui, double hier)
{
    double var = 0.0;
    if (hier > 0)
        var = (aujourdhui - hier) / hier * 100.0;
    else
        var = aujourdhui > 0 ? 100.0 : 0.0;

    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", var);
    const QString pourcent = QString::fromLatin1(buf);
    if (var > 0)
        return {QStringLiteral("↑ +") + pourcent + QStringLiteral("% vs hier"), 1};
    if (var < 0)
        return {QStringLiteral("↓ ") + pourcent + QStringLiteral("% vs hier"), -1};
    return {QStringLiteral("→ Stable"), 0};
}

} // namespace tableau_bord
