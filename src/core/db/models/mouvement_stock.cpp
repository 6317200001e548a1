/*
 * Changes a product's stock and keeps the history of those changes. Each operation loads the
 * product, turns the quantity into base units, updates quantite_base on the produit row and
 * inserts a movement holding the stock before and after, within one session scope. Code that
 * changed the stock without writing a movement would break the chain between the two. A missing
 * product or a short stock comes back as a ResultatStock with false and a message, not as an
 * exception. The queries at the end read the history under a read lock, comparing times as
 * instants.
 */
#include "core/db/models/mouvement_stock.h"

#include "core/platform/console.h"

#include "core/db/models/formats.h"
#include "core/db/models/produit.h"
#include "core/db/session.h"

#include <cmath>
#include <cstdio>

namespace {

const QString kProduitNonTrouve = QStringLiteral("Produit non trouvé");

double stock_actuel(Session& s, qint64 produit_id)
{
    QSqlQuery q = s.exec(QStringLiteral("SELECT quantite_base FROM produit WHERE id = ?"), {produit_id});
    return q.next() ? q.value(0).toDouble() : 0.0;
}

// Writes the movement, time stamped by the program unless given.
void ecrire(Session& s, MouvementStock& mv)
{
    // The stock operations leave date_mouvement unset, so the column's program default supplies
    // the time.
    MouvementStock::mapper().insert(s, mv);
}

} // namespace

const Mapper<MouvementStock>& MouvementStock::mapper()
{
    static const Mapper<MouvementStock> m = [] {
        Mapper<MouvementStock> m(QStringLiteral("mouvements_stock"));
        m.column(QStringLiteral("id"), &MouvementStock::id, SqlType::Integer).primary_key().autoincrement();
        m.column(QStringLiteral("produit_id"), &MouvementStock::produit_id, SqlType::Integer).not_null();
        // The operations write ENTREE, SORTIE, AJUSTEMENT and ENTREE_INITIALE. get_statistiques
        // matches three of these texts literally, so a renamed type has to be changed there as
        // well, including in rows already stored.
        m.column(QStringLiteral("type_mouvement"), &MouvementStock::type_mouvement, SqlType::Varchar)
            .varchar(20)
            .not_null();
        m.column(QStringLiteral("quantite"), &MouvementStock::quantite, SqlType::Float).not_null();
        m.column(QStringLiteral("unite"), &MouvementStock::unite, SqlType::Varchar).varchar(20).not_null();
        // quantite is counted in unite, whereas this is the same amount in the product's base
        // unit. Totals use this column because quantities in different units cannot be added.
        m.column(QStringLiteral("quantite_base"), &MouvementStock::quantite_base, SqlType::Float).not_null();
        m.column(QStringLiteral("stock_avant"), &MouvementStock::stock_avant, SqlType::Float).not_null();
        m.column(QStringLiteral("stock_apres"), &MouvementStock::stock_apres, SqlType::Float).not_null();
        // Nullable: entries may carry a price, while withdrawals and adjustments leave it unset.
        m.column(QStringLiteral("prix_unitaire"), &MouvementStock::prix_unitaire, SqlType::Float);
        m.column(QStringLiteral("reference"), &MouvementStock::reference, SqlType::Varchar).varchar(100);
        m.column(QStringLiteral("motif"), &MouvementStock::motif, SqlType::Text);
        m.column(QStringLiteral("utilisateur"), &MouvementStock::utilisateur, SqlType::Varchar).varchar(100);
        // The table keeps its UTC default for older writers; the program
        // stamps local time so that evening movements stay on their day.
        m.column(QStringLiteral("date_mouvement"), &MouvementStock::date_mouvement, SqlType::DateTime)
            .server_default(QStringLiteral("CURRENT_TIMESTAMP"))
            .program_default([] { return now_for_db(); });
        // Deleting a product also deletes its movements, where foreign keys are enforced, and so
        // lowers the totals of get_statistiques.
        m.foreign_key(QStringLiteral("produit_id"), QStringLiteral("produit"), QStringLiteral("id"),
                      QStringLiteral("CASCADE"));
        // A product's history by period is the common read.
        m.index(QStringLiteral("ix_mouvements_stock_produit_date"),
                {QStringLiteral("produit_id"), QStringLiteral("date_mouvement")});
        return m;
    }();
    return m;
}

QString MouvementStock::utilisateur_de(std::optional<qint64> utilisateur_id)
{
    // An id of 7 gives "User_7"; no id gives a null text.
    return utilisateur_id ? QStringLiteral("User_%1").arg(*utilisateur_id) : QString();
}

QString MouvementStock::texte() const
{
    return QStringLiteral("<MouvementStock %1 %2 %3>").arg(type_mouvement, float_text(quantite), unite);
}

double MouvementStock::_convertir_en_unite_base(const Produit& produit, double quantite, const QString& unite)
{
    // Only forwards to the product, which knows its own units, so that the conversion rule stays
    // in one place.
    return produit.convertir_en_base(quantite, unite);
}

double MouvementStock::_convertir_depuis_unite_base(const Produit& produit, double quantite_base,
                                                    const QString& unite_cible)
{
    return produit.convertir_depuis_base(quantite_base, unite_cible);
}

// ---- stock operations -----------------------------------------------------------

ResultatStock MouvementStock::ajouter_stock(SessionManager& m, qint64 produit_id, double quantite,
                                            const QString& unite, std::optional<double> prix_unitaire,
                                            const QString& reference, const QString& motif,
                                            const QString& utilisateur)
{
    // The lambda names its return type because its braced returns cannot be deduced. Reading,
    // updating and writing the movement share this scope, so stock and history change together.
    return m.session_scope([&](Session& s) -> ResultatStock {
        const auto produit = Produit::charger(s, produit_id);
        if (!produit)
            return {false, kProduitNonTrouve};
        const double base = _convertir_en_unite_base(*produit, quantite, unite);
        // Taken from the product loaded before the update; reading it later would give the new
        // stock.
        const double avant = produit->quantite_base;
        // The sum is made in SQL on the row's present value instead of writing avant + base.
        // COALESCE counts a NULL stock as 0, since NULL plus a number would stay NULL.
        s.exec(QStringLiteral("UPDATE produit SET quantite_base = COALESCE(quantite_base, 0) + ? WHERE id = ?"),
               {base, produit_id});

        MouvementStock mv;
        mv.produit_id = produit_id;
        mv.type_mouvement = QStringLiteral("ENTREE");
        mv.quantite = quantite;
        mv.unite = unite;
        mv.quantite_base = base;
        mv.stock_avant = avant;
        // Read back after the update, so the movement records what the row really holds: 24 added
        // to 10 gives 34. This line has to stay below the UPDATE.
        mv.stock_apres = stock_actuel(s, produit_id);
        mv.prix_unitaire = prix_unitaire;
        mv.reference = reference;
        // Both a null and an empty reason get the default wording.
        mv.motif = motif.isEmpty() ? QStringLiteral("Ajout de stock") : motif;
        mv.utilisateur = utilisateur;
        ecrire(s, mv);
        return {true, QStringLiteral("+") + float_text(quantite) + QLatin1Char(' ') + unite};
    });
}

ResultatStock MouvementStock::sortir_stock(SessionManager& m, qint64 produit_id, double quantite,
                                           const QString& unite, const QString& reference, const QString& motif,
                                           const QString& utilisateur)
{
    return m.session_scope([&](Session& s) -> ResultatStock {
        const auto produit = Produit::charger(s, produit_id);
        if (!produit)
            return {false, kProduitNonTrouve};
        const double base = _convertir_en_unite_base(*produit, quantite, unite);
        // Builds the refusal for either of the two checks below. The stock is turned back into the
        // unit asked for, so the user can compare it with the quantity typed.
        const auto refus = [&](double stock) -> ResultatStock {
            const double disponible = _convertir_depuis_unite_base(*produit, stock, unite);
            return {false, QStringLiteral("Stock insuffisant: ") + deux_decimales(disponible) + QLatin1Char(' ') + unite
                               + QStringLiteral(" disponible")};
        };
        // A first check on the loaded figure, which refuses before any write. The comparison is
        // strict, so taking exactly what is left is allowed and brings the stock to 0.
        if (base > produit->quantite_base)
            return refus(produit->quantite_base);

        // Only lowers the stock when it still holds the quantity.
        QSqlQuery q = s.exec(
            QStringLiteral("UPDATE produit SET quantite_base = quantite_base - ? WHERE id = ? AND quantite_base >= ?"),
            {base, produit_id, base});
        // No row changed means that the condition in the UPDATE did not hold. The stock is read
        // again for the message, as the loaded figure already passed the first check, and the
        // return comes before any movement is written.
        if (q.numRowsAffected() != 1)
            return refus(stock_actuel(s, produit_id));
        // Must follow the UPDATE, as it is recorded as the stock after the withdrawal.
        const double apres = stock_actuel(s, produit_id);

        MouvementStock mv;
        mv.produit_id = produit_id;
        mv.type_mouvement = QStringLiteral("SORTIE");
        mv.quantite = quantite;
        mv.unite = unite;
        mv.quantite_base = base;
        mv.stock_avant = produit->quantite_base; // read under this unit of work's write lock
        mv.stock_apres = apres;
        mv.reference = reference;
        mv.motif = motif.isEmpty() ? QStringLiteral("Sortie de stock") : motif;
        mv.utilisateur = utilisateur;
        ecrire(s, mv);
        return {true, QStringLiteral("-") + float_text(quantite) + QLatin1Char(' ') + unite};
    });
}

ResultatStock MouvementStock::ajuster_stock(SessionManager& m, qint64 produit_id, double nouvelle_quantite,
                                            const QString& unite, const QString& motif, const QString& utilisateur)
{
    return m.session_scope([&](Session& s) -> ResultatStock {
        const auto produit = Produit::charger(s, produit_id);
        if (!produit)
            return {false, kProduitNonTrouve};
        // The quantity given is the counted stock itself, not a change to it, and is converted
        // before being compared.
        const double nouveau = _convertir_en_unite_base(*produit, nouvelle_quantite, unite);
        const double avant = produit->quantite_base;
        // Signed: a count of 15 against a stock of 20 gives -5. The movement stores 5, so its
        // direction is read from stock_avant and stock_apres.
        const double difference = nouveau - avant;
        // Overwrites the stock with the count, unlike the entry and withdrawal above, which work
        // relative to the row.
        s.exec(QStringLiteral("UPDATE produit SET quantite_base = ? WHERE id = ?"), {nouveau, produit_id});

        MouvementStock mv;
        mv.produit_id = produit_id;
        mv.type_mouvement = QStringLiteral("AJUSTEMENT");
        mv.quantite = std::abs(difference);
        // The size of the change is counted in base units, so the row names
        // the base unit; the count as given stays in the reason.
        mv.unite = produit->unite_base;
        mv.quantite_base = std::abs(difference);
        mv.stock_avant = avant;
        // No need to read the row back, since the UPDATE wrote exactly this value.
        mv.stock_apres = nouveau;
        // A reason "Inventaire" with a count of 12 pieces typed as "pièce" becomes "Inventaire
        // (ajustement à 12.0 pièce)", which keeps the figure and unit as typed.
        mv.motif = motif + QStringLiteral(" (ajustement à ") + float_text(nouvelle_quantite) + QLatin1Char(' ') + unite
            + QLatin1Char(')');
        mv.utilisateur = utilisateur;
        ecrire(s, mv);
        // The sign picks the wording only; the amount shown is in base units, whatever unit the
        // count was given in.
        if (difference > 0)
            return {true, QStringLiteral("Ajout de ") + deux_decimales(difference) + QLatin1Char(' ')
                              + produit->unite_base};
        return {true, QStringLiteral("Retrait de ") + deux_decimales(std::abs(difference)) + QLatin1Char(' ')
                          + produit->unite_base};
    });
}

ResultatStock MouvementStock::stock_initial(SessionManager& m, qint64 produit_id, double quantite,
                                            const QString& unite, std::optional<double> prix_unitaire,
                                            const QString& motif, const QString& utilisateur)
{
    return m.session_scope([&](Session& s) -> ResultatStock {
        const auto produit = Produit::charger(s, produit_id);
        if (!produit)
            return {false, kProduitNonTrouve};
        double base = 0.0;
        if (unite == produit->unite_base) {
            base = quantite;
        } else {
            // Looks the unit up among the product's sub-units and stops at the first with that
            // name: 3 of a sub-unit with factor 12 give 36 base units.
            for (const auto& su : produit->sous_unites)
                if (su.nom == unite) {
                    base = quantite * su.facteur;
                    break;
                }
            // With no sub-unit of that name, base is still 0.0 and the quantity is taken as base
            // units. A quantity of 0 also comes through here and stays 0.
            if (base == 0.0)
                base = quantite;
        }
        const double avant = produit->quantite_base;
        // Replaces the stock instead of adding to it: two calls with 10 base units leave 10, not
        // 20, though each call writes its own movement.
        s.exec(QStringLiteral("UPDATE produit SET quantite_base = ? WHERE id = ?"), {base, produit_id});

        MouvementStock mv;
        mv.produit_id = produit_id;
        mv.type_mouvement = QStringLiteral("ENTREE_INITIALE");
        mv.quantite = quantite;
        mv.unite = unite;
        mv.quantite_base = base;
        mv.stock_avant = avant; // the stock really replaced, 0 for a new product
        mv.stock_apres = base;
        mv.prix_unitaire = prix_unitaire;
        // Stored as given, without a default wording as in the entry and withdrawal operations.
        mv.motif = motif;
        mv.utilisateur = utilisateur;
        ecrire(s, mv);

        // Shows the typed quantity beside its value in base units, for instance 3.0 of a sub-unit
        // and 36.0 in base.
        platform::console(QStringLiteral("📦 Stock initial: +") + float_text(quantite) + QLatin1Char(' ') + unite
                          + QStringLiteral(" (= ") + float_text(base) + QLatin1Char(' ') + produit->unite_base
                          + QLatin1Char(')'));
        return {true, QStringLiteral("Stock initial: ") + float_text(quantite) + QLatin1Char(' ') + unite};
    });
}

ResultatStock MouvementStock::ajouter_stock(qint64 produit_id, double quantite, const QString& unite,
                                            std::optional<double> prix_unitaire, const QString& reference,
                                            const QString& motif, const QString& utilisateur)
{
    // The overloads without a manager argument run the same operation on the one returned by
    // get_manager(); the work itself stays in the other overload, so a change belongs there.
    return ajouter_stock(get_manager(), produit_id, quantite, unite, prix_unitaire, reference, motif, utilisateur);
}

ResultatStock MouvementStock::sortir_stock(qint64 produit_id, double quantite, const QString& unite,
                                           const QString& reference, const QString& motif,
                                           const QString& utilisateur)
{
    return sortir_stock(get_manager(), produit_id, quantite, unite, reference, motif, utilisateur);
}

ResultatStock MouvementStock::ajuster_stock(qint64 produit_id, double nouvelle_quantite, const QString& unite,
                                            const QString& motif, const QString& utilisateur)
{
    return ajuster_stock(get_manager(), produit_id, nouvelle_quantite, unite, motif, utilisateur);
}

ResultatStock MouvementStock::stock_initial(qint64 produit_id, double quantite, const QString& unite,
                                            std::optional<double> prix_unitaire, const QString& motif,
                                            const QString& utilisateur)
{
    return stock_initial(get_manager(), produit_id, quantite, unite, prix_unitaire, motif, utilisateur);
}

// ---- queries --------------------------------------------------------------------

namespace {

// Stored times come in several text forms (with or without fraction, UTC
// defaults of older rows): compare them as instants, not as text.
const QString kOrdreRecent = QStringLiteral("julianday(date_mouvement) DESC, id DESC");

} // namespace

std::vector<MouvementStock> MouvementStock::get_mouvements_par_produit(SessionManager& m, qint64 produit_id,
                                                                       int limit)
{
    return m.session_scope(
        [&](Session& s) {
            // Newest first, with the higher id first when two movements share the same instant, so
            // the limit keeps the latest rows.
            return mapper().select(s, QStringLiteral("produit_id = ?"), {produit_id}, kOrdreRecent, limit);
        },
        Verrou::Lecture);
}

std::vector<MouvementStock> MouvementStock::get_mouvements_par_produit(qint64 produit_id, int limit)
{
    return get_mouvements_par_produit(get_manager(), produit_id, limit);
}

std::vector<MouvementStock> MouvementStock::get_mouvements_par_periode(SessionManager& m,
                                                                       const QDateTime& date_debut,
                                                                       const QDateTime& date_fin)
{
    return m.session_scope(
        [&](Session& s) {
            // Both ends are included, so covering a whole day needs an end at its last moment; an
            // end at midnight would leave out the rest of that day. The bounds pass through
            // julianday like the column, so that different text forms of a time compare correctly.
            // No limit is applied.
            return mapper().select(
                s,
                QStringLiteral("julianday(date_mouvement) >= julianday(?) AND julianday(date_mouvement) <= julianday(?)"),
                {datetime_to_db(date_debut), datetime_to_db(date_fin)}, kOrdreRecent);
        },
        Verrou::Lecture);
}

std::vector<MouvementStock> MouvementStock::get_mouvements_par_periode(const QDateTime& date_debut,
                                                                       const QDateTime& date_fin)
{
    return get_mouvements_par_periode(get_manager(), date_debut, date_fin);
}

StatistiquesStock MouvementStock::get_statistiques(SessionManager& m)
{
    return m.session_scope(
        [&](Session& s) {
            // A CASE without ELSE gives NULL for the other types, which the sum skips, and TOTAL
            // returns 0.0 where SUM would return NULL for lack of values. Adjustments enter
            // neither total, but COUNT(*) counts them.
            QSqlQuery q = s.exec(QStringLiteral(
                "SELECT TOTAL(CASE WHEN type_mouvement IN ('ENTREE', 'ENTREE_INITIALE') THEN quantite_base END), "
                "TOTAL(CASE WHEN type_mouvement = 'SORTIE' THEN quantite_base END), COUNT(*) "
                "FROM mouvements_stock"));
            StatistiquesStock st;
            if (q.next()) {
                st.entrees = q.value(0).toDouble();
                st.sorties = q.value(1).toDouble();
                st.nombre_mouvements = q.value(2).toLongLong();
            }
            // Entries less withdrawals: with 100 in, 30 out and one adjustment this gives 70,
            // whatever the adjustment changed. It is therefore a balance of movements, not the
            // stock held in produit.
            st.solde = st.entrees - st.sorties;
            return st;
        },
        Verrou::Lecture);
}

StatistiquesStock MouvementStock::get_statistiques()
{
    return get_statistiques(get_manager());
}
