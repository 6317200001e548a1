/*
 * Holds the product rules and their SQL, from creation and update to search, paging, counts and
 * sales totals, together with a controller that runs them on a SessionManager of its own. The
 * produit_commun functions that take a Session neither commit nor catch, so their caller decides
 * how far a transaction reaches and what a failure becomes. The controller writes through
 * session_scope and mostly reads through get_session. Announcements are separate calls, made once
 * a write is stored. After close(), session_manager() throws.
 */
#include "core/db/base.h"
#include "core/controllers/produit_controllers.h"

#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "core/db/models/produit_recherche.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/services/logger_service.h"
#include "core/signals/global_signals.h"
#include "core/utils/texte_saisi.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace produit_controllers {

namespace {

using platform::console;

const QString kLogger = QStringLiteral("core.controllers.produit_controllers");
const QString kProduitNonTrouve = QStringLiteral("Produit non trouvé");

// what() is read as UTF-8 because the messages thrown here are built with toStdString(), which
// encodes them that way.
QString texte(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// A record value that must be a finite number; a text is read in the C
// locale only ("12.5"), so no system setting turns it into another number.
double nombre(const QVariant& v, const QString& champ)
{
    bool ok = false;
    double d = 0.0;
    if (v.typeId() == QMetaType::QString)
        d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
    else if (v.canConvert<double>() && !v.isNull())
        d = v.toDouble(&ok);
    // Null values, unreadable texts, infinities and NaN all end here, so no sum or stored price
    // built on this function starts from a value that is not a finite number. " 12.5 " is accepted
    // as 12.5.
    if (!ok || !std::isfinite(d))
        throw std::invalid_argument(
            QStringLiteral("Valeur non numérique pour « %1 » : %2").arg(champ, v.toString()).toStdString());
    return d;
}

// Checks presence only: a key holding an empty or null value passes, and it is for the caller to
// refuse it.
QVariant requis(const QVariantMap& data, const QString& cle)
{
    if (!data.contains(cle))
        throw std::invalid_argument(QStringLiteral("Champ obligatoire manquant : %1").arg(cle).toStdString());
    return data.value(cle);
}

// An absent value gives an empty list. An entry that is not a map throws and is not skipped, so a
// malformed line cannot vanish unnoticed.
QList<QVariantMap> liste_de_maps(const QVariant& v, const QString& champ)
{
    QList<QVariantMap> out;
    const QVariantList liste = v.toList();
    for (const QVariant& e : liste) {
        if (e.typeId() != QMetaType::QVariantMap)
            throw std::invalid_argument(QStringLiteral("Entrée invalide dans « %1 »").arg(champ).toStdString());
        out << e.toMap();
    }
    return out;
}

// Qt tells a null QString from an empty one; a product without a barcode gets the null form
// whichever of the two came in.
QString sans_vide(const QString& code)
{
    return code.isEmpty() ? QString() : code;
}

// Sub-units of the given products, in table order, by product id.
QHash<qint64, std::vector<SousUnite>> sous_unites_de(Session& s, const QList<qint64>& ids)
{
    QHash<qint64, std::vector<SousUnite>> out;
    // Bounds the number of placeholders in one statement: 1200 ids make three queries of 500, 500
    // and 200. An empty list runs none.
    constexpr int kParBloc = 500;
    for (int debut = 0; debut < ids.size(); debut += kParBloc) {
        const QList<qint64> bloc = ids.mid(debut, kParBloc);
        QStringList marques;
        QVariantList binds;
        for (qint64 id : bloc) {
            marques << QStringLiteral("?");
            binds << id;
        }
        QSqlQuery q = s.exec(QStringLiteral("SELECT id, produit_id, nom, facteur, prix FROM sous_unite "
                                            "WHERE produit_id IN (%1) ORDER BY id")
                                 .arg(marques.join(QLatin1Char(','))),
                             binds);
        while (q.next()) {
            SousUnite su;
            su.id = q.value(0).toLongLong();
            su.produit_id = q.value(1).toLongLong();
            su.nom = q.value(2).toString();
            su.facteur = q.value(3).toDouble();
            // A NULL price leaves `prix` unset, which stays distinct from a price of 0.
            if (!q.value(4).isNull())
                su.prix = q.value(4).toDouble();
            // Products without sub-units get no entry; callers read with value(), which then gives
            // an empty vector.
            out[*su.produit_id].push_back(su);
        }
    }
    return out;
}

} // namespace

// ---- best sellers -----------------------------------------------------------------

std::vector<MeilleureVente> lignes_par_produit_en_base(Session& s, const QString& type_facture,
                                                       const std::optional<QDate>& debut,
                                                       const std::optional<QDate>& fin)
{
    // The database sums per product and unit; the few rows left are converted
    // here by each unit's factor (one lookup per product and unit, not per line).
    // Periods are ranges on the stored local stamp, from the first day's
    // start to before the day after the last.
    QString sql = QStringLiteral(
        "SELECT p.id, p.nom, p.chemin_image, p.prix_unitaire, p.unite_base, l.\"Type_unite\", "
        "SUM(l.quantite), SUM(l.total) "
        "FROM \"Lignes_Facture\" l "
        "JOIN \"Factures\" f ON f.\"ID_Facture\" = l.id_facture "
        "JOIN produit p ON p.id = l.id_produit "
        "WHERE f.\"Type_Facture\" = ?");
    QVariantList binds{type_facture};
    if (debut) {
        sql += QStringLiteral(" AND f.\"Date_Facture\" >= ?");
        // Bound as bare ISO text, which sorts in date order and stands before a stamp of the same
        // day that goes on with a time, so that whole first day is included.
        binds << debut->toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (fin) {
        sql += QStringLiteral(" AND f.\"Date_Facture\" < ?");
        binds << fin->addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
    }
    sql += QStringLiteral(" GROUP BY l.id_produit, l.\"Type_unite\"");   // the order of the lines' index: no sort
    QSqlQuery q = s.exec(sql, binds);

    // One result row, the sums of one product in one sales unit, kept until the unit's factor is
    // known.
    struct Somme {
        qint64 produit_id;
        QString unite;
        double quantite;
        double total;
    };
    std::vector<Somme> sommes;
    QHash<qint64, Produit> produits;
    QList<qint64> ids;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        // A product sold in several units comes back once per unit. The first row creates its
        // record, holding just the fields used below, and `ids` lists it once.
        if (!produits.contains(id)) {
            Produit p;
            p.id = id;
            p.nom = q.value(1).toString();
            p.chemin_image = q.value(2).toString();
            p.prix_unitaire = q.value(3).toDouble();
            p.unite_base = q.value(4).toString();
            produits.insert(id, p);
            ids << id;
        }
        sommes.push_back({id, q.value(5).toString(), q.value(6).toDouble(), q.value(7).toDouble()});
    }

    // Sub-units have to be attached before the conversion loop, which asks each record for the
    // factor of its units.
    const auto sous_unites = sous_unites_de(s, ids);
    for (auto it = produits.begin(); it != produits.end(); ++it)
        it->sous_unites = sous_unites.value(it.key());

    QHash<qint64, MeilleureVente> totaux;
    for (const Somme& somme : sommes) {
        const Produit& p = produits[somme.produit_id];
        // A unit for which the product gives no factor counts as base units. With a Carton of 12,
        // sales of 3 Carton and 5 base units add up to 3 × 12 + 5 = 41.
        const double facteur = p.facteur_unite(somme.unite).value_or(1.0);
        auto it = totaux.find(somme.produit_id);
        if (it == totaux.end()) {
            MeilleureVente mv;
            mv.id = p.id;
            mv.nom = p.nom;
            mv.chemin_image = p.chemin_image;
            mv.prix_unitaire = p.prix_unitaire;
            it = totaux.insert(somme.produit_id, mv);
        }
        it->quantite_vendue += somme.quantite * facteur;
        // Amounts are already money, so they are added without the factor.
        it->montant_total += somme.total;
    }

    std::vector<MeilleureVente> out;
    out.reserve(size_t(totaux.size()));
    // A QHash is walked in no defined order, so the result is unsorted and a caller that needs a
    // ranking must sort it.
    for (const auto& mv : totaux)
        out.push_back(mv);
    return out;
}

std::vector<MeilleureVente> ventes_par_produit_en_base(Session& s, int limit, ClassementVentes classement)
{
    std::vector<MeilleureVente> out = lignes_par_produit_en_base(s, QStringLiteral("VENTE"));
    const bool par_montant = classement == ClassementVentes::Montant;
    std::sort(out.begin(), out.end(), [par_montant](const MeilleureVente& a, const MeilleureVente& b) {
        const double va = par_montant ? a.montant_total : a.quantite_vendue;
        const double vb = par_montant ? b.montant_total : b.quantite_vendue;
        if (va != vb)
            return va > vb;
        // Equal sales are ordered by id; without this the hash's order would show through and ties
        // could change places between calls.
        return a.id < b.id;
    });
    // A negative limit returns the whole ranking; 0 returns an empty one.
    if (limit >= 0 && out.size() > size_t(limit))
        out.resize(size_t(limit));
    return out;
}

// ---- rules shared by both product controllers ------------------------------------

namespace produit_commun {

// Inserts the product with no stock, then its sub-units, then one opening movement per usable
// stock line, and sets the stock total last. Everything runs in the caller's session, so an
// exception at any step is undone only if the caller's transaction rolls back.
Produit creer(Session& s, const QVariantMap& data, const QString& code_barre, const OptionsCreation& options)
{
    Produit p;
    p.nom = requis(data, QStringLiteral("nom")).toString();
    p.unite_base = requis(data, QStringLiteral("unite_base")).toString();
    p.prix_unitaire = nombre(requis(data, QStringLiteral("prix_unitaire")), QStringLiteral("prix_unitaire"));
    // requis has only shown that the keys are there; blank texts are refused here, before anything
    // is inserted.
    if (p.nom.trimmed().isEmpty())
        throw std::invalid_argument("Le nom du produit est obligatoire.");
    if (p.unite_base.trimmed().isEmpty())
        throw std::invalid_argument("L'unité de base du produit est obligatoire.");
    p.categorie = data.value(QStringLiteral("categorie"), QStringLiteral("")).toString();
    p.code_barre = sans_vide(code_barre);
    p.chemin_image = data.value(QStringLiteral("chemin_image"), QStringLiteral("")).toString();
    p.gestion_stock = true;
    p.quantite_base = 0.0;
    // The product row goes in first because the sub-units and movements below belong to its id.
    Produit::mapper().insert(s, p);

    const QList<QVariantMap> sous_unites = liste_de_maps(data.value(QStringLiteral("sous_unites")), QStringLiteral("sous_unites"));
    if (!sous_unites.isEmpty())
        p.ajouter_sous_unites(s, sous_unites);

    const QVariantMap stock_data = data.value(QStringLiteral("stock_data")).toMap();
    const QList<QVariantMap> lignes = liste_de_maps(stock_data.value(QStringLiteral("lignes_stock")), QStringLiteral("lignes_stock"));
    double total = 0.0;
    bool stock_donne = false;
    for (const QVariantMap& ligne : lignes) {
        // With quantite_requise a line without the key throws. Otherwise it counts as quantity 0
        // and is skipped just below.
        if (options.quantite_requise)
            requis(ligne, QStringLiteral("quantite"));
        const double q = ligne.contains(QStringLiteral("quantite"))
            ? nombre(ligne.value(QStringLiteral("quantite")), QStringLiteral("quantite"))
            : 0.0;
        // Zero and negative quantities are passed over without an error and leave no movement.
        if (!(q > 0))
            continue;
        // Without "quantite_base" the quantity is taken as base units already. A line of 2 Carton
        // of 12 must therefore bring its own 24, as no factor is applied here.
        const double qb = ligne.contains(QStringLiteral("quantite_base"))
            ? nombre(ligne.value(QStringLiteral("quantite_base")), QStringLiteral("quantite_base"))
            : q;
        const QString unite = ligne.value(QStringLiteral("unite")).toString();
        if (unite.isEmpty())
            throw std::invalid_argument("Une ligne de stock initial n'a pas d'unité.");

        MouvementStock mv;
        mv.produit_id = p.id;
        mv.type_mouvement = QStringLiteral("ENTREE_INITIALE");
        mv.quantite = q;
        mv.unite = unite;
        mv.quantite_base = qb;
        // Each movement starts where the previous one ended. Lines worth 24 and then 5 base units
        // record 0 to 24 and 24 to 29, and the product ends with 29.
        mv.stock_avant = total;
        total += qb;
        mv.stock_apres = total;
        const QVariant prix = ligne.value(QStringLiteral("prix_unitaire"));
        // The price is optional, and an absent or null one stays unset; one that is present but
        // not numeric throws.
        if (prix.isValid() && !prix.isNull())
            mv.prix_unitaire = nombre(prix, QStringLiteral("prix_unitaire"));
        mv.motif = QStringLiteral("Stock initial");
        mv.utilisateur = data.value(QStringLiteral("utilisateur")).toString();
        MouvementStock::mapper().insert(s, mv);
        stock_donne = true;
        if (options.trace_stock)
            console(QStringLiteral("  + %1 %2 = %3 %4").arg(float_text(q), unite, float_text(qb), p.unite_base));
    }
    if (stock_donne) {
        // Written once, after all the lines, so that the product's stock equals the last
        // movement's stock_apres. The record in memory follows, because it is what the caller
        // announces.
        s.exec(QStringLiteral("UPDATE produit SET quantite_base = ? WHERE id = ?"), {total, p.id});
        p.quantite_base = total;
    }
    if (options.trace_stock)
        console(QStringLiteral("✅ Stock total: %1 %2").arg(float_text(total), p.unite_base));
    return p;
}

// Changes only the fields whose key is present in `data`, then writes the record back. The stock
// quantity is not among them: a "quantite_base" in the map is ignored here. None means the product
// does not exist.
std::optional<Produit> modifier(Session& s, qint64 produit_id, const QVariantMap& data)
{
    auto p = Produit::charger(s, produit_id);
    if (!p)
        return std::nullopt;
    if (data.contains(QStringLiteral("nom")))
        p->nom = data.value(QStringLiteral("nom")).toString();
    if (data.contains(QStringLiteral("categorie")))
        p->categorie = data.value(QStringLiteral("categorie")).toString();
    if (data.contains(QStringLiteral("unite_base")))
        p->unite_base = data.value(QStringLiteral("unite_base")).toString();
    if (data.contains(QStringLiteral("prix_unitaire")))
        p->prix_unitaire = nombre(data.value(QStringLiteral("prix_unitaire")), QStringLiteral("prix_unitaire"));
    if (data.contains(QStringLiteral("code_barre")))
        p->code_barre = sans_vide(data.value(QStringLiteral("code_barre")).toString());
    if (data.contains(QStringLiteral("gestion_stock")))
        p->gestion_stock = data.value(QStringLiteral("gestion_stock")).toBool();
    // Checked on the merged record, so it also holds when `data` brings no name.
    if (p->nom.trimmed().isEmpty())
        throw std::invalid_argument("Le nom du produit est obligatoire.");
    Produit::mapper().update(s, *p);
    // An absent key leaves the sub-units alone, whereas a present but empty list is passed on as
    // the new list.
    if (data.contains(QStringLiteral("sous_unites")))
        p->mettre_a_jour_sous_unites(
            s, liste_de_maps(data.value(QStringLiteral("sous_unites")), QStringLiteral("sous_unites")));
    return p;
}

// Reads products and sub-units in one query and folds the rows back into one record per product.
// `where` becomes part of the SQL text, so it must be a fixed condition on alias p with its values
// in `binds`.
std::vector<Produit> lire(Session& s, const QString& where, const QVariantList& binds)
{
    const auto& mapper = Produit::mapper();
    // Number of product columns, hence the index of the first sub-unit column. With 10 product
    // columns, the sub-unit's id, name, factor and price would be at 10, 11, 12 and 13.
    const int n = int(mapper.table().columns.size());
    QString sql = QStringLiteral("SELECT %1, su.id, su.nom, su.facteur, su.prix FROM produit p "
                                 "LEFT JOIN sous_unite su ON su.produit_id = p.id")
                      .arg(mapper.select_list(QStringLiteral("p")));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    // The loop below needs all rows of a product side by side. Sorting by name alone could
    // interleave two products of the same name, so the id comes next.
    sql += QStringLiteral(" ORDER BY p.nom, p.id, su.id");
    QSqlQuery q = s.exec(sql, binds);

    std::vector<Produit> out;
    qint64 courant = -1;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        // A change of id starts a new product. This relies on the mapper listing the id as its
        // first column.
        if (out.empty() || id != courant) {
            out.push_back(mapper.from_query(q));
            courant = id;
        }
        // The LEFT JOIN gives a product without sub-units a single row with NULL here; it is kept
        // with an empty list.
        if (!q.value(n).isNull()) {
            SousUnite su;
            su.id = q.value(n).toLongLong();
            su.produit_id = id;
            su.nom = q.value(n + 1).toString();
            su.facteur = q.value(n + 2).toDouble();
            if (!q.value(n + 3).isNull())
                su.prix = q.value(n + 3).toDouble();
            out.back().sous_unites.push_back(su);
        }
    }
    return out;
}

std::vector<Produit> rechercher(Session& s, const QString& terme)
{
    // The same pattern is bound once for each of the three columns. The ESCAPE character in the
    // SQL has to be the one motif_contient uses.
    const QString motif = motif_contient(terme);
    return lire(s,
                QStringLiteral("lower(p.nom) LIKE lower(?) ESCAPE '\\' OR lower(p.categorie) LIKE lower(?) ESCAPE '\\' "
                               "OR lower(p.code_barre) LIKE lower(?) ESCAPE '\\'"),
                {motif, motif, motif});
}

namespace {

// Has to name the same columns as condition_liste. The index restriction is joined to that
// condition by AND, so a column searched there but left out here could lose its matches.
constexpr int CHAMPS_LISTE = recherche_produit::NOM | recherche_produit::CATEGORIE | recherche_produit::CODE_BARRE;

// The list's condition on a trimmed, non-blank term, its values appended.
QString condition_liste(const QString& t, QVariantList& binds)
{
    // The outer parentheses keep the ORs together when callers add more conditions with AND. A
    // product without a category is matched as "Non classé". Values are appended in the order
    // name, category, barcode, the order of their placeholders.
    return QLatin1Char('(') + condition_contient(QStringLiteral("p.nom"), t, binds) + QStringLiteral(" OR ")
           + condition_contient(QStringLiteral("COALESCE(NULLIF(p.categorie, ''), 'Non classé')"), t, binds)
           + QStringLiteral(" OR ") + condition_contient(QStringLiteral("p.code_barre"), t, binds) + QLatin1Char(')');
}

// The list's filter as a WHERE clause (empty for a blank term) and its values,
// narrowed by the substring index when few products match: what a reading of
// every matching row (a count, the sums) runs.
QString filtre_liste(Session& s, const QString& terme, QVariantList& binds)
{
    const QString t = terme.trimmed();
    if (t.isEmpty())
        return {};
    QString filtre = condition_liste(t, binds);
    // The restriction only narrows the candidates; the full condition stays in the clause and
    // decides which rows match.
    const auto r = recherche_produit::restreindre(s, QStringLiteral("p"), t, CHAMPS_LISTE, recherche_produit::Casse::Unicode);
    if (!r.condition.isEmpty()) {
        filtre += QStringLiteral(" AND ") + r.condition;
        // Appended after the condition's own values, because its placeholders come later in the
        // text.
        binds << r.binds;
    }
    return filtre;
}

} // namespace

// Returns at most `nombre` products that follow `apres` in order of name, then id; without `apres`
// it starts at the first. A negative `nombre` counts as 0.
std::vector<Produit> lire_page(Session& s, const QString& terme, const std::optional<PositionListe>& apres,
                               int nombre)
{
    const QString t = terme.trimmed();
    QVariantList binds;
    QStringList conditions;
    if (!t.isEmpty())
        conditions << condition_liste(t, binds);
    if (apres) {
        // From the last row read on, by the name index: no offset to count
        // again at every page.
        conditions << QStringLiteral("(p.nom > ? OR (p.nom = ? AND p.id > ?))");
        // The name is bound twice, for "greater" and for "equal". After ("Riz", 7) the page goes
        // on with a "Riz" of id 8, then with later names, so products sharing a name are neither
        // repeated nor skipped.
        binds << apres->nom << apres->nom << apres->id;
    }
    const auto& mapper = Produit::mapper();
    std::vector<Produit> out;
    QList<qint64> ids;
    // The first page of many matches is read at once in the names' order;
    // the few matches of a rare text come from the substring index.
    recherche_produit::lire_dans_l_ordre(
        s, QStringLiteral("p"), t, CHAMPS_LISTE, recherche_produit::Casse::Unicode, std::max(nombre, 0),
        [&](const recherche_produit::Restriction& r, int reste) {
            // Conditions and values are copied for this reading, so its restriction does not stay
            // behind in the shared ones. `out` and `ids`, in contrast, gather the rows of every
            // reading.
            QStringList ou = conditions;
            QVariantList valeurs = binds;
            if (!r.condition.isEmpty()) {
                ou << r.condition;
                valeurs << r.binds;
            }
            QString sql = QStringLiteral("SELECT %1 FROM produit p").arg(mapper.select_list(QStringLiteral("p")));
            if (!ou.isEmpty())
                sql += QStringLiteral(" WHERE ") + ou.join(QStringLiteral(" AND "));
            // Must be the same order as the position test above; otherwise the last row of a page
            // would not mark where the next one starts.
            sql += QStringLiteral(" ORDER BY p.nom, p.id LIMIT ?");
            // Bound last because LIMIT holds the last placeholder.
            valeurs << reste;
            QSqlQuery q = s.exec(sql, valeurs);
            int lus = 0;
            while (q.next()) {
                out.push_back(mapper.from_query(q));
                ids << out.back().id;
                ++lus;
            }
            return lus;
        },
        apres ? std::optional<QString>(apres->nom) : std::nullopt);
    // Sub-units are read separately because a join gives one row per sub-unit, and LIMIT would
    // then count those rows and not products.
    const auto sous_unites = sous_unites_de(s, ids);
    for (Produit& p : out)
        p.sous_unites = sous_unites.value(p.id);
    return out;
}

ResumeListe resumer_liste(Session& s, const QString& terme)
{
    QVariantList binds;
    const QString filtre = filtre_liste(s, terme, binds);
    // SUM over no rows is NULL, hence the COALESCE to 0. The comparison with 10 yields 0 or 1, so
    // its sum counts products: stocks of 4, 10 and 25 give 1. Empty categories become NULL, which
    // COUNT(DISTINCT) leaves out.
    QString sql = QStringLiteral("SELECT COUNT(*), COALESCE(SUM(p.prix_unitaire * p.quantite_base), 0), "
                                 "COALESCE(SUM(p.quantite_base), 0), COALESCE(SUM(p.quantite_base < 10), 0), "
                                 "COUNT(DISTINCT NULLIF(p.categorie, '')) FROM produit p");
    if (!filtre.isEmpty())
        sql += QStringLiteral(" WHERE ") + filtre;
    QSqlQuery q = s.exec(sql, binds);
    ResumeListe r;
    if (q.next()) {
        r.nombre = q.value(0).toLongLong();
        r.valeur_stock = q.value(1).toDouble();
        r.stock_total = q.value(2).toDouble();
        r.stock_faible = q.value(3).toLongLong();
        r.categories = q.value(4).toLongLong();
    }
    return r;
}

// Filters by the same condition as lire_page, so the count agrees with the rows that paging
// through the list gives.
qint64 compter_liste(Session& s, const QString& terme)
{
    QVariantList binds;
    const QString filtre = filtre_liste(s, terme, binds);
    QString sql = QStringLiteral("SELECT COUNT(*) FROM produit p");
    if (!filtre.isEmpty())
        sql += QStringLiteral(" WHERE ") + filtre;
    QSqlQuery q = s.exec(sql, binds);
    return q.next() ? q.value(0).toLongLong() : 0;
}

// None means that the count was not made here, for a blank term or when the index offers no
// restriction within the candidate limit. It is not the same as 0, which is a real count.
std::optional<qint64> compter_liste_rapide(Session& s, const QString& terme)
{
    // Counted at once below this many candidates: a few milliseconds.
    constexpr int CANDIDATS_RAPIDES = 2000;
    const QString t = terme.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const auto r = recherche_produit::restreindre(s, QStringLiteral("p"), t, CHAMPS_LISTE, recherche_produit::Casse::Unicode,
                                                  CANDIDATS_RAPIDES);
    if (r.condition.isEmpty())
        return std::nullopt;
    QVariantList binds;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM produit p WHERE ") + condition_liste(t, binds)
                        + QStringLiteral(" AND ") + r.condition;
    // The condition's values were appended while the SQL text was built; the restriction's follow,
    // as their placeholders do.
    binds << r.binds;
    QSqlQuery q = s.exec(sql, binds);
    return q.next() ? q.value(0).toLongLong() : 0;
}

std::optional<Produit> rechercher_par_terme(Session& s, const QString& terme)
{
    const QString t = terme.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // An exact name comes before a partial one: "Riz" picks the product "Riz" even if "Gros riz"
    // sorts earlier. Among partial matches the first by name, then id, is taken.
    QSqlQuery q = s.exec(QStringLiteral("SELECT id FROM produit WHERE nom = ? OR lower(nom) LIKE lower(?) ESCAPE '\\' "
                                        "ORDER BY CASE WHEN nom = ? THEN 0 ELSE 1 END, nom, id LIMIT 1"),
                         {t, motif_contient(t), t});
    if (!q.next())
        return std::nullopt;
    // The search selects only the id; the full record is loaded by it.
    return Produit::charger(s, q.value(0).toLongLong());
}

// Leaves out products without a category. The query sets no order, so a caller that wants a sorted
// list sorts it.
QStringList get_categories(Session& s)
{
    QSqlQuery q = s.exec(QStringLiteral(
        "SELECT DISTINCT categorie FROM produit WHERE categorie IS NOT NULL AND categorie <> ''"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Returns the reason for refusing a movement, or an empty text when quantity and unit are
// acceptable. It does not look at the stock available.
QString refus_mouvement(const Produit& produit, double quantite, const QString& unite)
{
    // The isfinite test is needed besides the comparison: NaN <= 0 is false, so NaN would
    // otherwise pass.
    if (!std::isfinite(quantite) || quantite <= 0)
        return QStringLiteral("Quantité invalide");
    if (!produit.facteur_unite(unite))
        return QStringLiteral("Unité inconnue: ") + isole(unite);
    return {};
}

// The payload listeners receive for an added or changed product. Its keys are what they read, so
// renaming one changes the signal's contract; sub-units and picture are not part of it.
QVariantMap annonce(const Produit& p)
{
    return {
        {QStringLiteral("id"), p.id},
        {QStringLiteral("nom"), p.nom},
        {QStringLiteral("categorie"), p.categorie},
        {QStringLiteral("code_barre"), p.code_barre},
        {QStringLiteral("prix_unitaire"), p.prix_unitaire},
        {QStringLiteral("unite_base"), p.unite_base},
        {QStringLiteral("quantite_base"), p.quantite_base},
        {QStringLiteral("actif"), p.actif},
    };
}

namespace {

// Runs `f` on the product signals and logs what it throws as a warning. The write being announced
// is already stored, so a failure here must not be reported as a failure of that write.
template <class F>
void annoncer(const QString& logger_name, F&& f)
{
    try {
        f(global_signals().produits);
    } catch (const std::exception& e) {
        get_logger(logger_name)->warn(to_log(QStringLiteral("Annonce du produit impossible: ") + texte(e)));
    }
}

} // namespace

void annoncer_ajout(const Produit& produit, const QString& logger_name)
{
    annoncer(logger_name, [&](ProduitSignals& sig) { emit sig.produit_ajoute(annonce(produit)); });
}

void annoncer_modification(const Produit& produit, const QString& logger_name)
{
    annoncer(logger_name, [&](ProduitSignals& sig) { emit sig.produit_modifie(annonce(produit)); });
}

void annoncer_suppression(qint64 produit_id, const QString& logger_name)
{
    // The id travels as text in this signal, whereas stock_modifie below sends it as a number.
    annoncer(logger_name, [&](ProduitSignals& sig) { emit sig.produit_supprime(QString::number(produit_id)); });
}

// Reads the quantity back from the database instead of computing it, so what is sent is the stored
// stock. The read happens inside annoncer, so a database error there is only logged.
void annoncer_stock(SessionManager& m, qint64 produit_id, const QString& logger_name)
{
    annoncer(logger_name, [&](ProduitSignals& sig) {
        Session s = m.get_session();
        QSqlQuery q = s.exec(QStringLiteral("SELECT quantite_base FROM produit WHERE id = ?"), {produit_id});
        const double stock = q.next() ? q.value(0).toDouble() : 0.0;
        // The signal carries whole units, cut towards zero: a stock of 12.7 is announced as 12. A
        // product that no longer exists is announced with 0.
        emit sig.stock_modifie(produit_id, qint64(std::trunc(stock)));
    });
}

} // namespace produit_commun

// ---- the long-lived controller ----------------------------------------------------

ProduitController::ProduitController(const QString& url)
    : m_manager(std::make_unique<SessionManager>(url))
{
    m_manager->init();
    console(QStringLiteral("🔧 ProduitController initialisé avec session persistante"));
}

ProduitController::~ProduitController() = default;

// Destroys the manager; calling it again has no further effect.
void ProduitController::close()
{
    m_manager.reset();
}

// The methods below reach the database through here, so use after close() gives a clear exception
// and not a null dereference. Methods that catch std::exception report it as their ordinary
// failure.
SessionManager& ProduitController::session_manager()
{
    if (!m_manager)
        throw std::logic_error("ProduitController utilisé après close()");
    return *m_manager;
}

std::optional<qint64> ProduitController::ajouter(const QVariantMap& data)
{
    try {
        console(QStringLiteral("📦 Création du produit: ") + data.value(QStringLiteral("nom")).toString());
        const Produit p = session_manager().session_scope([&](Session& s) {
            // Creation takes the barcode from "code_bar" alone, while modifier reads "code_barre".
            return produit_commun::creer(s, data, data.value(QStringLiteral("code_bar")).toString(), {});
        });
        console(QStringLiteral("✅ Produit #%1 créé").arg(p.id));
        // Called once session_scope has returned, so the product is committed before listeners
        // hear of it.
        produit_commun::annoncer_ajout(p, kLogger);
        return p.id;
    } catch (const std::exception& e) {
        console(QStringLiteral("❌ Erreur: ") + texte(e));
        get_logger(kLogger)->error(to_log(QStringLiteral("Erreur ajout: ") + texte(e)));
        return std::nullopt;
    }
}

std::optional<Produit> ProduitController::get(qint64 produit_id)
{
    Session s = session_manager().get_session();
    auto produits = produit_commun::lire(s, QStringLiteral("p.id = ?"), {produit_id});
    if (produits.empty())
        return std::nullopt;
    return produits.front();
}

// The code is compared as given, without trimming and without falling back to the id. An empty
// code finds nothing and runs no query.
std::optional<Produit> ProduitController::par_code_barre(const QString& code)
{
    if (code.isEmpty())
        return std::nullopt;
    Session s = session_manager().get_session();
    auto produits = produit_commun::lire(s, QStringLiteral("p.code_barre = ?"), {code});
    if (produits.empty())
        return std::nullopt;
    return produits.front();
}

std::vector<Produit> ProduitController::get_all()
{
    Session s = session_manager().get_session();
    return produit_commun::lire(s);
}

bool ProduitController::modifier(qint64 produit_id, const QVariantMap& data)
{
    try {
        const auto p = session_manager().session_scope(
            [&](Session& s) { return produit_commun::modifier(s, produit_id, data); });
        // False stands for an unknown product as well as for an error, but only the error leaves a
        // log line.
        if (!p)
            return false;
        produit_commun::annoncer_modification(*p, kLogger);
        return true;
    } catch (const std::exception& e) {
        get_logger(kLogger)->error(to_log(QStringLiteral("Erreur modif: ") + texte(e)));
        return false;
    }
}

bool ProduitController::modifier_produit(const Produit& produit)
{
    QVariantList sous_unites;
    for (const SousUnite& su : produit.sous_unites)
        sous_unites << QVariantMap{{QStringLiteral("nom"), su.nom},
                                   {QStringLiteral("facteur"), su.facteur},
                                   {QStringLiteral("prix"), su.prix.value_or(0.0)}};
    // Only these five fields are sent, so the stored barcode and gestion_stock flag stay as they
    // are, whatever `produit` holds.
    return modifier(produit.id, {{QStringLiteral("nom"), produit.nom},
                                 {QStringLiteral("categorie"), produit.categorie},
                                 {QStringLiteral("unite_base"), produit.unite_base},
                                 {QStringLiteral("prix_unitaire"), produit.prix_unitaire},
                                 {QStringLiteral("sous_unites"), sous_unites}});
}

bool ProduitController::supprimer(qint64 produit_id)
{
    try {
        const bool supprime = session_manager().session_scope([&](Session& s) {
            // Tells an unknown id apart, so that it returns false and nothing is announced as
            // deleted.
            if (Produit::mapper().count(s, QStringLiteral("id = ?"), {produit_id}) == 0)
                return false;
            Produit::supprimer(s, produit_id);
            return true;
        });
        if (supprime)
            produit_commun::annoncer_suppression(produit_id, kLogger);
        return supprime;
    } catch (const std::exception& e) {
        get_logger(kLogger)->error(to_log(QStringLiteral("Erreur suppression: ") + texte(e)));
        return false;
    }
}

std::vector<Produit> ProduitController::rechercher(const QString& terme)
{
    Session s = session_manager().get_session();
    return produit_commun::rechercher(s, terme);
}

std::vector<Produit> ProduitController::lire_page(const QString& terme,
                                                 const std::optional<produit_commun::PositionListe>& apres, int nombre)
{
    Session s = session_manager().get_session();
    return produit_commun::lire_page(s, terme, apres, nombre);
}

produit_commun::ResumeListe ProduitController::resumer_liste(const QString& terme)
{
    Session s = session_manager().get_session();
    return produit_commun::resumer_liste(s, terme);
}

qint64 ProduitController::compter_liste(const QString& terme)
{
    Session s = session_manager().get_session();
    return produit_commun::compter_liste(s, terme);
}

std::function<qint64(const QString&)> ProduitController::compteur_liste()
{
    // Captures the engine and not the controller. Each call opens a Session of its own and counts
    // inside a read unit of work, apart from the sessions the other methods take from the manager.
    return [engine = session_manager().engine()](const QString& terme) {
        Session s(engine);
        return unit_of_work(s, [&] { return produit_commun::compter_liste(s, terme); }, Verrou::Lecture);
    };
}

std::optional<qint64> ProduitController::compter_liste_rapide(const QString& terme)
{
    Session s = session_manager().get_session();
    return produit_commun::compter_liste_rapide(s, terme);
}

// Unlike the other searches, this one does not let exceptions out: an error leaves a console line
// and looks to the caller like no match.
std::optional<Produit> ProduitController::rechercher_par_terme(const QString& terme)
{
    try {
        Session s = session_manager().get_session();
        return produit_commun::rechercher_par_terme(s, terme);
    } catch (const std::exception& e) {
        console(QStringLiteral("❌ Erreur recherche produit: ") + texte(e));
        return std::nullopt;
    }
}

QStringList ProduitController::get_categories()
{
    Session s = session_manager().get_session();
    return produit_commun::get_categories(s);
}

QString ProduitController::get_stock_info(qint64 produit_id)
{
    const auto p = get(produit_id);
    if (!p || p->quantite_base == 0)
        return QStringLiteral("0");
    const double q = p->quantite_base;
    if (q == std::trunc(q))
        return QString::number(qint64(q)) + QLatin1Char(' ') + p->unite_base;
    return QString::number(q, 'f', 1) + QLatin1Char(' ') + p->unite_base;
}

// Common path of entries and exits: find the product, check quantity and unit, run the movement,
// then announce it. Refusals and errors alike come back as a result with `succes` false.
ResultatStock ProduitController::mouvement(bool entree, qint64 produit_id, double quantite, const QString& unite,
                                           const QString& motif, const QString& utilisateur)
{
    try {
        const auto p = get(produit_id);
        if (!p)
            return {false, kProduitNonTrouve};
        const QString refus = produit_commun::refus_mouvement(*p, quantite, unite);
        if (!refus.isEmpty())
            return {false, refus};
        // The manager is passed along so that the movement runs on this controller's own database.
        ResultatStock r = entree
            ? MouvementStock::ajouter_stock(session_manager(), produit_id, quantite, unite, std::nullopt,
                                            QStringLiteral(""), motif, utilisateur)
            : MouvementStock::sortir_stock(session_manager(), produit_id, quantite, unite, QStringLiteral(""), motif,
                                           utilisateur);
        // Shortens the message of an exit beyond the stock to its opening words. The test depends
        // on the movement's message starting with exactly this text.
        if (!r.succes && !entree && r.message.startsWith(QStringLiteral("Stock insuffisant")))
            r.message = QStringLiteral("Stock insuffisant");
        if (r.succes)
            produit_commun::annoncer_stock(session_manager(), produit_id, kLogger);
        return r;
    } catch (const std::exception& e) {
        // Exceptions become a message for the user, so callers need no try block of their own;
        // this includes the one thrown after close().
        return {false, traduire_erreur_db(e, QStringLiteral("le stock n'a pas été modifié"))};
    }
}

ResultatStock ProduitController::ajouter_stock(qint64 produit_id, double quantite, const QString& unite,
                                               const QString& motif, const QString& utilisateur)
{
    return mouvement(true, produit_id, quantite, unite, motif, utilisateur);
}

ResultatStock ProduitController::sortir_stock(qint64 produit_id, double quantite, const QString& unite,
                                              const QString& motif, const QString& utilisateur)
{
    return mouvement(false, produit_id, quantite, unite, motif, utilisateur);
}

std::vector<MeilleureVente> ProduitController::get_top_produits(int limit)
{
    Session s = session_manager().get_session();
    // Ranked by quantity in base units; a negative limit returns every product sold.
    return ventes_par_produit_en_base(s, limit, ClassementVentes::Quantite);
}

} // namespace produit_controllers
