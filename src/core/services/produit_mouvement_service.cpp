/*
 * Changes a product's stock and records each change as a movement, then reads that history back.
 * Every writer ends in `enregistrer_mouvement`, which fills a `Demande`, has `ecrire` apply it in
 * one unit of work and turns the `Issue` into a message. `ecrire` updates the product first and
 * inserts the movement after, on the same session, because the movement carries the stock before
 * and after. The history readers build a condition, run it through `selection` and read the
 * columns by position. They work on the caller's session when given one, and a failure gives them
 * an empty result and a console line.
 */
#include "core/services/produit_mouvement_service.h"

#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/utils/texte_saisi.h"

#include <QDateTime>
#include <QSqlQuery>

#include <cmath>
#include <cstdio>

namespace mouvement_ecriture {

namespace {

// Reads the stock back from the table instead of computing it, so the caller gets what the UPDATE
// really left. A null stock and a missing product both read as 0.
double stock_stocke(Session& s, qint64 produit_id)
{
    QSqlQuery q = s.exec(QStringLiteral("SELECT COALESCE(quantite_base, 0) FROM produit WHERE id = ?"), {produit_id});
    return q.next() ? q.value(0).toDouble() : 0.0;
}

} // namespace

// Works on the session it is given and leaves that unit of work to its owner. The checks run from
// product to type, unit and quantity, and the first that fails sets `refus` and returns before
// anything is written. A caller must therefore read `refus` before using `stock_apres` or
// `mouvement_id`, which are set only at the end.
Issue ecrire(Session& s, const Demande& d)
{
    Issue issue;
    issue.produit = Produit::charger(s, d.produit_id);
    if (!issue.produit) {
        issue.refus = Refus::ProduitIntrouvable;
        return issue;
    }
    const Produit& p = *issue.produit;
    issue.stock_avant = p.quantite_base;
    if (!d.effet) {
        issue.refus = Refus::TypeInconnu;
        return issue;
    }
    // An unknown unit is refused and not counted at a factor of 1, since that would move the stock
    // by a wrong amount.
    const auto facteur = p.facteur_unite(d.unite);
    if (!facteur || !SousUnite::facteur_valide(*facteur)) {
        issue.refus = Refus::UniteInconnue;
        return issue;
    }
    const Effet effet = *d.effet;
    // Zero is accepted for an adjustment only, where it means that nothing is left in stock.
    // `isfinite` is needed besides the sign test because every comparison with NaN is false, so
    // NaN would pass the others.
    if (!std::isfinite(d.quantite) || d.quantite < 0 || (d.quantite == 0 && effet != Effet::Ajustement)) {
        issue.refus = Refus::QuantiteInvalide;
        return issue;
    }
    // From here on the stock is handled in base units: 3 of a unit with a factor of 12 make 36.
    // Only the movement's `quantite` and `unite` keep what was entered.
    const double base = d.quantite * *facteur;
    issue.quantite_base = base;

    switch (effet) {
    case Effet::Entree:
        // The sum is made in SQL on the stored value, not from `stock_avant`, so it adds to
        // whatever the row holds at that moment. COALESCE is needed because null plus a number
        // stays null in SQL.
        s.exec(QStringLiteral("UPDATE produit SET quantite_base = COALESCE(quantite_base, 0) + ? WHERE id = ?"),
               {base, d.produit_id});
        break;
    case Effet::Sortie: {
        // Taking exactly what is left is allowed: 36 out of 36 leaves 0.
        if (base > issue.stock_avant) {
            issue.refus = Refus::StockInsuffisant;
            return issue;
        }
        // Only lowers the stock when it still holds the quantity.
        QSqlQuery q = s.exec(QStringLiteral("UPDATE produit SET quantite_base = quantite_base - ? "
                                            "WHERE id = ? AND quantite_base >= ?"),
                             {base, d.produit_id, base});
        // No row changed means that the stored stock did not cover the quantity, whatever the
        // product loaded above said. The stock is read again so that the refusal reports the
        // current figure.
        if (q.numRowsAffected() != 1) {
            issue.stock_avant = stock_stocke(s, d.produit_id);
            issue.refus = Refus::StockInsuffisant;
            return issue;
        }
        break;
    }
    case Effet::Ajustement:
        // The quantity replaces the stock and is not added to it: with 40 in stock, an adjustment
        // to 36 leaves 36.
        s.exec(QStringLiteral("UPDATE produit SET quantite_base = ? WHERE id = ?"), {base, d.produit_id});
        break;
    }
    // Must follow the UPDATE: the product loaded at the start still holds the earlier stock.
    issue.stock_apres = stock_stocke(s, d.produit_id);

    MouvementStock mv;
    mv.produit_id = d.produit_id;
    mv.type_mouvement = d.type_stocke;
    mv.quantite = d.quantite;
    mv.unite = d.unite;
    // For an adjustment from 40 to 36, the movement holds -4 when the request asks for the
    // difference, else 36. Entries and exits both keep a positive quantity, and the type alone
    // tells the direction.
    mv.quantite_base =
        effet == Effet::Ajustement && d.ajustement_en_difference ? issue.stock_apres - issue.stock_avant : base;
    mv.stock_avant = issue.stock_avant;
    mv.stock_apres = issue.stock_apres;
    mv.prix_unitaire = d.prix_unitaire;
    mv.reference = d.reference;
    mv.motif = d.motif;
    mv.utilisateur = d.utilisateur;
    mv.date_mouvement = QDateTime::currentDateTime();
    MouvementStock::mapper().insert(s, mv);
    issue.mouvement_id = mv.id;
    return issue;
}

} // namespace mouvement_ecriture

namespace {

using mouvement_ecriture::Effet;
using mouvement_ecriture::Refus;

// The match is exact, case included. Another type gives none, which `ecrire` turns into the
// refusal `TypeInconnu`. An initial entry acts on the stock as any entry does; its own name only
// sets it apart in the history.
std::optional<Effet> effet_du_type(const QString& type)
{
    if (type == QLatin1String("ENTREE") || type == QLatin1String("ENTREE_INITIALE"))
        return Effet::Entree;
    if (type == QLatin1String("SORTIE"))
        return Effet::Sortie;
    if (type == QLatin1String("AJUSTEMENT"))
        return Effet::Ajustement;
    return std::nullopt;
}

// A null column reads as an empty text, so it shows as a dash too.
QString ou_tiret(const QString& t)
{
    return t.isEmpty() ? QStringLiteral("-") : t;
}

// Runs a read on the caller's session, else in a read-only unit of work.
template <class F>
auto lire(Session* session, F&& f)
{
    // On the caller's session the read belongs to the unit of work already open, and no second one
    // is started. Both returns must deduce the same type, so `f` has to give one result type on
    // all its paths.
    if (session)
        return f(*session);
    return session_scope([&](Session& s) { return f(s); }, Verrou::Lecture);
}

// Day bounds as stored text compares: a day ends before the next day starts,
// so 23:59:59.5 is in it and the next midnight is not.
QString debut_du_jour(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

QString date_affichee(const QDateTime& dt, const QString& format)
{
    return dt.isValid() ? dt.toString(format) : QString();
}

// "yyyy-MM-dd HH:mm..." as stored -> "dd/MM/yyyy HH:mm" (or "dd/MM/yyyy"),
// by text: a history of many rows is read without a date parse per row.
// Other stored forms go through the general reader.
QString date_texte(const QVariant& v, bool avec_heure)
{
    if (v.isNull())
        return QString();
    const QString t = v.toString();
    // The length is tested first: it keeps the positions read here, and the five characters of the
    // time taken below, inside the text.
    const bool iso = t.size() >= 16 && t.at(4) == QLatin1Char('-') && t.at(7) == QLatin1Char('-')
        && (t.at(10) == QLatin1Char(' ') || t.at(10) == QLatin1Char('T')) && t.at(13) == QLatin1Char(':');
    if (!iso)
        return date_affichee(datetime_from_db(v), avec_heure ? QStringLiteral("dd/MM/yyyy HH:mm")
                                                             : QStringLiteral("dd/MM/yyyy"));
    // "2025-03-09 14:05:33" gives "09/03/2025", then " 14:05" when the time is asked for. The
    // seconds are dropped, not rounded.
    QString out = t.mid(8, 2) + QLatin1Char('/') + t.mid(5, 2) + QLatin1Char('/') + t.left(4);
    if (avec_heure)
        out += QLatin1Char(' ') + t.mid(11, 5);
    return out;
}

// The order matters: `dictionnaire` and `get_evolution_stock` read these columns by number, from 0
// for `id` to 11 for `date_mouvement`. A column added or moved here must be followed in both.
const QString kColonnes = QStringLiteral(
    "id, type_mouvement, quantite, unite, quantite_base, stock_avant, stock_apres, prix_unitaire, motif, "
    "reference, utilisateur, date_mouvement");

MouvementDict dictionnaire(const QSqlQuery& q)
{
    MouvementDict d;
    d.id = q.value(0).toLongLong();
    d.type = q.value(1).toString();
    d.quantite = q.value(2).toDouble();
    d.unite = q.value(3).toString();
    d.quantite_base = q.value(4).toDouble();
    d.stock_avant = q.value(5).toDouble();
    d.stock_apres = q.value(6).toDouble();
    // A movement without a price reads as 0, so here it looks the same as one recorded at a price
    // of 0.
    d.prix = q.value(7).toDouble();
    d.motif = ou_tiret(q.value(8).toString());
    d.reference = ou_tiret(q.value(9).toString());
    d.utilisateur = ou_tiret(q.value(10).toString());
    d.date = date_texte(q.value(11), true);
    return d;
}

// `where` and `ordre` go into the SQL as they are, so they must be fixed texts, with the values
// passed in `binds` in the order of the question marks. A negative `limite` means no limit, while
// 0 returns no row.
QSqlQuery selection(Session& s, const QString& where, const QVariantList& binds, const QString& ordre, int limite = -1)
{
    QString sql = QStringLiteral("SELECT ") + kColonnes + QStringLiteral(" FROM mouvements_stock WHERE ") + where
        + QStringLiteral(" ORDER BY ") + ordre;
    if (limite >= 0)
        sql += QStringLiteral(" LIMIT %1").arg(limite);
    return s.exec(sql, binds);
}

} // namespace

// ---- writers ----------------------------------------------------------------------

ResultatStock MouvementService::enregistrer_mouvement(qint64 produit_id, const QString& type_mouvement,
                                                      double quantite, const QString& unite,
                                                      std::optional<double> prix_unitaire, const QString& motif,
                                                      const QString& reference, const QString& utilisateur)
{
    mouvement_ecriture::Demande d;
    d.produit_id = produit_id;
    d.type_stocke = type_mouvement;
    // An unknown type is passed on as none, so that `ecrire` makes all the refusals and the switch
    // below words them.
    d.effet = effet_du_type(type_mouvement);
    d.quantite = quantite;
    d.unite = unite;
    d.prix_unitaire = prix_unitaire;
    d.motif = motif;
    d.reference = reference;
    d.utilisateur = utilisateur;
    try {
        // A refusal comes back as a value, not as an exception. The messages are built once the
        // unit of work has ended, so an error raised while it closes goes to the catch and success
        // is not announced.
        const auto issue = session_scope([&](Session& s) { return mouvement_ecriture::ecrire(s, d); });
        switch (issue.refus) {
        case Refus::Aucun:
            platform::console(QStringLiteral("✅ Mouvement ajouté: %1 %2 %3 -> nouveau stock: %4")
                                  .arg(type_mouvement, float_text(quantite), unite, float_text(issue.stock_apres)));
            // The new stock comes from `stock_apres`; the product in `issue` was loaded before the
            // change and serves here for its unit name only.
            return {true, QStringLiteral("Mouvement enregistré: nouveau stock ") + float_text(issue.stock_apres)
                              + QLatin1Char(' ') + issue.produit->unite_base};
        case Refus::ProduitIntrouvable:
            platform::console(QStringLiteral("❌ Produit #%1 introuvable").arg(produit_id));
            return {false, QStringLiteral("Produit #%1 introuvable").arg(produit_id)};
        case Refus::TypeInconnu:
            platform::console(QStringLiteral("❌ Type de mouvement inconnu: ") + type_mouvement);
            return {false, QStringLiteral("Type de mouvement inconnu: ") + type_mouvement};
        case Refus::UniteInconnue:
            platform::console(QStringLiteral("❌ Unité inconnue: ") + unite);
            return {false, QStringLiteral("Unité inconnue: ") + isole(unite)};
        case Refus::QuantiteInvalide:
            platform::console(QStringLiteral("❌ Quantité invalide: ") + float_text(quantite));
            return {false, QStringLiteral("Quantité invalide")};
        case Refus::StockInsuffisant: {
            platform::console(QStringLiteral("❌ Stock insuffisant: %1 < %2")
                                  .arg(float_text(issue.stock_avant), float_text(issue.quantite_base)));
            // The console line compares base units, but the user is answered in the unit they
            // asked for: 30 left in base, with a factor of 12, is told as 2.5. The product is
            // present here, since its absence is an earlier refusal.
            const double disponible = issue.produit->convertir_depuis_base(issue.stock_avant, unite);
            return {false, QStringLiteral("Stock insuffisant: ") + deux_decimales(disponible) + QLatin1Char(' ')
                               + isole(unite) + QStringLiteral(" disponible")};
        }
        }
        // Every case above returns, so this is reached only by a `refus` value without a case of
        // its own.
        return {false, QString()};
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur ajout mouvement: ") + QString::fromUtf8(e.what()));
        return {false, traduire_erreur_db(e, QStringLiteral("le mouvement n'a pas été enregistré"))};
    }
}

bool MouvementService::ajouter_mouvement(qint64 produit_id, const QString& type_mouvement, double quantite,
                                         const QString& unite, std::optional<double> prix_unitaire,
                                         const QString& motif, const QString& reference, const QString& utilisateur)
{
    // Keeps only success or failure. A caller that has to show the reason must use
    // `enregistrer_mouvement`.
    return enregistrer_mouvement(produit_id, type_mouvement, quantite, unite, prix_unitaire, motif, reference,
                                 utilisateur)
        .succes;
}

bool MouvementService::ajouter_entree(qint64 produit_id, double quantite, const QString& unite,
                                      std::optional<double> prix_unitaire, const QString& motif,
                                      const QString& reference)
{
    // An empty reason is replaced by the usual one for an entry. The user is not passed, so the
    // default of `ajouter_mouvement` applies, as in the three other shortcuts.
    return ajouter_mouvement(produit_id, QStringLiteral("ENTREE"), quantite, unite, prix_unitaire,
                             motif.isEmpty() ? QStringLiteral("Achat fournisseur") : motif, reference);
}

bool MouvementService::ajouter_sortie(qint64 produit_id, double quantite, const QString& unite, const QString& motif,
                                      const QString& reference)
{
    return ajouter_mouvement(produit_id, QStringLiteral("SORTIE"), quantite, unite, std::nullopt,
                             motif.isEmpty() ? QStringLiteral("Vente client") : motif, reference);
}

bool MouvementService::ajouter_ajustement(qint64 produit_id, double nouvelle_quantite, const QString& unite,
                                          const QString& motif)
{
    // `nouvelle_quantite` is the whole stock counted, in `unite`, not the gap from the old one.
    // Passing 0 is valid and empties the stock.
    return ajouter_mouvement(produit_id, QStringLiteral("AJUSTEMENT"), nouvelle_quantite, unite, std::nullopt,
                             motif.isEmpty() ? QStringLiteral("Inventaire physique") : motif);
}

bool MouvementService::ajouter_stock_initial(qint64 produit_id, double quantite, const QString& unite,
                                             std::optional<double> prix_unitaire)
{
    // The quantity is added to the stock present, not set in its place, so a second call counts it
    // twice. The statistics include it among the entries.
    return ajouter_mouvement(produit_id, QStringLiteral("ENTREE_INITIALE"), quantite, unite, prix_unitaire,
                             QStringLiteral("Stock initial"));
}

// ---- readers ----------------------------------------------------------------------

std::vector<MouvementDict> MouvementService::get_mouvements(qint64 produit_id, std::optional<QDate> date_debut,
                                                            std::optional<QDate> date_fin,
                                                            const QString& type_mouvement, std::optional<int> limit,
                                                            Session* session)
{
    try {
        // The condition and its values grow together: each added question mark needs its value
        // appended in the same step, or the later ones would bind to the wrong test.
        QString where = QStringLiteral("produit_id = ?");
        QVariantList binds{produit_id};
        // An invalid date counts as no date and leaves that side of the period open.
        if (date_debut && date_debut->isValid()) {
            where += QStringLiteral(" AND date_mouvement >= ?");
            binds << debut_du_jour(*date_debut);
        }
        if (date_fin && date_fin->isValid()) {
            where += QStringLiteral(" AND date_mouvement < ?");
            // The end day is included by stopping before the next one: for March 31, the test is
            // below "04-01 00:00:00" of that year.
            binds << debut_du_jour(date_fin->addDays(1));
        }
        // "Tous" stands for no filter, as an empty type does; it is not looked up as a stored
        // type.
        if (!type_mouvement.isEmpty() && type_mouvement != QLatin1String("Tous")) {
            where += QStringLiteral(" AND type_mouvement = ?");
            binds << type_mouvement;
        }
        return lire(session, [&](Session& s) {
            // Without a limit, -1 returns every row. A negative limit from the caller becomes 0
            // and returns none, so it cannot be taken for "no limit".
            QSqlQuery q = selection(s, where, binds, QStringLiteral("date_mouvement DESC"),
                                    limit ? std::max(0, *limit) : -1);
            std::vector<MouvementDict> out;
            while (q.next())
                out.push_back(dictionnaire(q));
            return out;
        });
    } catch (const std::exception& e) {
        // A failure and a product without movements both give an empty list; only this line tells
        // them apart.
        platform::console(QStringLiteral("❌ Erreur get_mouvements: ") + QString::fromUtf8(e.what()));
        return {};
    }
}

std::vector<MouvementDict> MouvementService::get_mouvements_periode(qint64 produit_id, const QDate& date_debut,
                                                                    const QDate& date_fin, Session* session)
{
    // Rows come newest first, so the cap of 100 drops the oldest: of 250 movements in the period,
    // the latest 100 are returned.
    return get_mouvements(produit_id, date_debut, date_fin, QString(), 100, session);
}

std::vector<MouvementDict> MouvementService::get_mouvements_jour(qint64 produit_id, Session* session)
{
    // The date is read once for both bounds, so a call made around midnight still covers a single
    // day.
    const QDate aujourdhui = QDate::currentDate();
    return get_mouvements(produit_id, aujourdhui, aujourdhui, QString(), 100, session);
}

std::vector<MouvementDict> MouvementService::get_mouvements_mois(qint64 produit_id, Session* session)
{
    const QDate aujourdhui = QDate::currentDate();
    // Runs from the 1st to today, not to the end of the month, under the same cap of 100 rows.
    return get_mouvements(produit_id, QDate(aujourdhui.year(), aujourdhui.month(), 1), aujourdhui, QString(), 100,
                          session);
}

std::optional<DernierMouvement> MouvementService::get_dernier_mouvement(qint64 produit_id, Session* session)
{
    try {
        return lire(session, [&](Session& s) -> std::optional<DernierMouvement> {
            QSqlQuery q = selection(s, QStringLiteral("produit_id = ?"), {produit_id},
                                    QStringLiteral("date_mouvement DESC"), 1);
            if (!q.next())
                return std::nullopt;
            const MouvementDict d = dictionnaire(q);
            return DernierMouvement{d.id, d.date, d.type, d.quantite, d.unite, d.stock_apres};
        });
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur get_dernier_mouvement: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

std::optional<StatistiquesMouvements> MouvementService::get_statistiques_mouvements(qint64 produit_id,
                                                                                   Session* session)
{
    try {
        return lire(session, [&](Session& s) {
            // A CASE without ELSE gives null, which TOTAL and COUNT skip, and TOTAL gives 0 where
            // SUM would give null. Adjustments fall in neither group, so entries minus exits need
            // not equal the stock: an entry of 40, an exit of 10 and an adjustment to 25 give 40
            // and 10.
            QSqlQuery q = s.exec(
                QStringLiteral("SELECT "
                               "TOTAL(CASE WHEN type_mouvement IN ('ENTREE', 'ENTREE_INITIALE') THEN quantite_base END), "
                               "TOTAL(CASE WHEN type_mouvement = 'SORTIE' THEN quantite_base END), "
                               "COUNT(CASE WHEN type_mouvement IN ('ENTREE', 'ENTREE_INITIALE') THEN id END), "
                               "COUNT(CASE WHEN type_mouvement = 'SORTIE' THEN id END) "
                               "FROM mouvements_stock WHERE produit_id = ?"),
                {produit_id});
            StatistiquesMouvements st;
            if (q.next()) {
                st.total_entrees = q.value(0).toDouble();
                st.total_sorties = q.value(1).toDouble();
                st.nb_entrees = q.value(2).toLongLong();
                st.nb_sorties = q.value(3).toLongLong();
            }
            // A product without movements gives zeros, because an aggregate without GROUP BY still
            // returns one row. None is thus left to mean a failure.
            return std::optional<StatistiquesMouvements>(st);
        });
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur get_statistiques_mouvements: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

std::vector<EvolutionStock> MouvementService::get_evolution_stock(qint64 produit_id, int jours, Session* session)
{
    try {
        // The period starts at the present time of day, not at midnight: with `jours` at 7, a call
        // at 14:05 leaves out what was recorded that first day before 14:05. `datetime_to_db`
        // writes the bound in the database's own form, since it is compared with the stored dates.
        const QString depuis = datetime_to_db(QDateTime::currentDateTime().addDays(-jours));
        return lire(session, [&](Session& s) {
            QSqlQuery q = selection(s, QStringLiteral("produit_id = ? AND date_mouvement >= ?"), {produit_id, depuis},
                                    QStringLiteral("date_mouvement ASC"));
            std::vector<EvolutionStock> out;
            // One point per movement, oldest first, holding the stock it left (column 6). Three
            // movements on one day give three points with the same date text, as the time is left
            // out.
            while (q.next())
                out.push_back({date_texte(q.value(11), false), q.value(1).toString(), q.value(2).toDouble(),
                               q.value(3).toString(), q.value(6).toDouble()});
            return out;
        });
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur get_evolution_stock: ") + QString::fromUtf8(e.what()));
        return {};
    }
}
