/*
 * Reads sales back as FicheVente records, derives figures from them, and stores new sales and
 * payments. The list queries go through lire and charger_fiches, which gather customer, user and
 * lines; the day, week and month figures are then summed in memory by cumuler, while the global
 * and per-day statistics are aggregated in SQL. Each write does its work in one session_scope, so
 * the invoice, the stock and the customer's debt change in the same unit of work. Exceptions
 * raised there are caught outside it, printed on the console and turned into an empty result or
 * false.
 */
#include "core/services/vente_service.h"

#include <QRegularExpression>

#include "core/platform/console.h"

#include "core/db/base.h"
#include "core/db/models/facture.h"
#include "core/db/session.h"
#include "core/db/models/mouvement_stock.h"
#include "core/services/sortie_stock.h"
#include "core/utils/devise_utils.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>

namespace {

using platform::console;

const QString VENTE = QStringLiteral("VENTE");
// The dash stands in for a missing user, and for the phone and address of an unknown customer.
const QString TIRET = QString(QChar(0x2014));
constexpr qint64 CLIENT_DIVERS = 1;

// In this form the order of the texts is the order of the dates, which the range conditions on
// Date_Facture rely on.
QString jour_texte(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Which relations a query reads along with its invoices.
struct Requete {
    QString where;        // on alias f (Factures) and c (Clients)
    // Values for the placeholders of `where`, in the same order; the condition itself goes into
    // the SQL as text, so values belong here.
    QVariantList binds;
};

// Reads the invoices matching the request with their customer and user, then
// every line of those invoices with its product, and builds the records in
// the invoices' order (newest first).
std::vector<FicheVente> charger_fiches(Session& s, const Requete& r)
{
    // Both queries below share this text, so the lines are read for the same selection as the
    // invoices. The parentheses around %1 matter: without them, an OR in the condition, as in
    // rechercher_ventes, would let invoices of other types through. The LEFT JOINs keep invoices
    // that have no customer or user row.
    const QString from = QStringLiteral(
        " FROM \"Factures\" f"
        " LEFT JOIN \"Clients\" c ON c.\"ID_Client\" = f.\"ID_Client\""
        " LEFT JOIN \"utilisateurs\" u ON u.\"id\" = f.\"utilisateur_id\""
        " WHERE f.\"Type_Facture\" = ? AND (%1)")
                             .arg(r.where);
    // The invoice type comes first because its placeholder precedes those of the condition.
    QVariantList binds{VENTE};
    binds += r.binds;

    // The columns are read by position below, so a change in this list must be carried over to the
    // value() indexes.
    QSqlQuery q = s.exec(QStringLiteral("SELECT f.\"ID_Facture\", f.\"Date_Facture\", f.\"Total_Montant\","
                                        " f.\"Montant_Paye\", c.\"ID_Client\", c.\"Nom\", c.\"Telephone\","
                                        " c.\"Adresse\", u.\"id\", u.\"nom\"")
                             + from + QStringLiteral(" ORDER BY f.\"Date_Facture\" DESC, f.\"ID_Facture\" DESC"),
                         binds);
    std::vector<FicheVente> fiches;
    // Invoice id to index in `fiches`. An index stays valid when the vector grows, where a pointer
    // to a record would not.
    QHash<qint64, size_t> position;
    while (q.next()) {
        FicheVente v;
        v.id = q.value(0).toLongLong();
        v.invoice = VenteService::numero_facture(v.id);
        const QString date = q.value(1).toString();
        // Keeps the day only: 2025-03-05T14:07:09 becomes 2025-03-05.
        v.date = date.isEmpty() ? QString() : date.left(10);
        // Tested on the joined row, not on the invoice's own column, so an invoice naming a
        // customer who no longer exists is shown as unknown too.
        const bool a_client = !q.value(4).isNull();
        if (a_client) {
            v.client = q.value(5).toString();
            v.client_phone = q.value(6).isNull() ? QString() : q.value(6).toString();
            v.client_address = q.value(7).isNull() ? QString() : q.value(7).toString();
        } else {
            v.client = QStringLiteral("Client inconnu");
            v.client_phone = TIRET;
            v.client_address = TIRET;
        }
        v.total = q.value(2).toDouble();
        v.paid = q.value(3).toDouble();
        v.remaining = v.total - v.paid;
        v.status = VenteService::statut(v.total, v.paid);
        v.utilisateur = q.value(8).isNull() ? TIRET : q.value(9).toString();
        // Must come before the push_back: the current size is the index this record is about to
        // get.
        position.insert(v.id, fiches.size());
        fiches.push_back(std::move(v));
    }
    // Without invoices there are no lines to look for, and the second query is spared.
    if (fiches.empty())
        return fiches;

    // One query brings the lines of all the selected invoices, instead of one query per invoice.
    // It embeds the same condition in its subquery, hence the same binds again.
    QSqlQuery l = s.exec(QStringLiteral("SELECT l.\"id_facture\", l.\"id_produit\", l.\"quantite\","
                                        " l.\"prix_unitaire\", l.\"total\", p.\"id\", p.\"nom\", l.\"Type_unite\""
                                        " FROM \"Lignes_Facture\" l"
                                        " LEFT JOIN \"produit\" p ON p.\"id\" = l.\"id_produit\""
                                        " WHERE l.\"id_facture\" IN (SELECT f.\"ID_Facture\"")
                             + from + QStringLiteral(") ORDER BY l.\"id\""),
                         binds);
    while (l.next()) {
        // Lines arrive in id order, not grouped by invoice, so each finds its record through the
        // map; one whose invoice was not in the first result is passed over.
        const auto it = position.constFind(l.value(0).toLongLong());
        if (it == position.constEnd())
            continue;
        ArticleFicheVente a;
        // When the product row is gone, the name is made from the id kept on the line, for example
        // "Produit #12".
        a.product = l.value(5).isNull() ? QStringLiteral("Produit #%1").arg(l.value(1).toLongLong())
                                        : l.value(6).toString();
        a.qty = l.value(2).toDouble();
        a.price = l.value(3).isNull() ? 0.0 : l.value(3).toDouble();
        a.total = l.value(4).toDouble();
        a.unite = l.value(7).isNull() ? QString() : l.value(7).toString();
        fiches[*it].items.push_back(std::move(a));
    }
    return fiches;
}

// Runs both queries of charger_fiches within a single read session.
std::vector<FicheVente> lire(const Requete& r)
{
    return session_scope([&](Session& s) { return charger_fiches(s, r); }, Verrou::Lecture);
}

// Works on any result type with these three fields, here VentesPeriode and the day's stats. The
// count is assigned but the amounts are added to what `r` holds, so `r` must come in with zero
// sums.
template <class Resultat>
void cumuler(const std::vector<FicheVente>& ventes, Resultat& r)
{
    r.total_ventes = int(ventes.size());
    for (const FicheVente& v : ventes) {
        r.chiffre_affaires += v.total;
        r.credits_impayes += v.remaining;
    }
}

// Both days are included, and the figures are summed from the very records returned, so list and
// totals agree.
VentesPeriode periode(const QDate& debut, const QDate& fin, const VenteService& service)
{
    VentesPeriode p;
    p.ventes = service.get_ventes_by_date(debut, fin);
    cumuler(p.ventes, p);
    return p;
}

} // namespace

// Pads to at least four digits and never cuts: 7 gives FAC-0007, 12345 gives FAC-12345.
QString VenteService::numero_facture(qint64 id)
{
    return QStringLiteral("FAC-%1").arg(id, 4, 10, QLatin1Char('0'));
}

// No padding here: 7 gives VTE-7. enregistrer_vente builds its stock movement reference in the
// same form.
QString VenteService::numero_ticket(qint64 id)
{
    return QStringLiteral("VTE-%1").arg(id);
}

// Tells whether a record already in memory fits the typed text. A complete number is compared with
// the id exactly; anything else is looked for as a part of the numbers, the name or the phone. A
// blank search keeps every record.
bool VenteService::correspond_a_la_recherche(const FicheVente& v, const QString& recherche)
{
    const QString r = recherche.trimmed();
    if (r.isEmpty())
        return true;
    // "VTE-1" is not VTE-12; "FAC-0" while typing is still a part of a number.
    static const QRegularExpression numero(QStringLiteral("^(?:VTE-(\\d+)|FAC-(\\d{4,}))$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = numero.match(r);
    if (m.hasMatch()) {
        // Only one of the two groups can have matched. FAC-0012 gives 12, which fits sale 12 but
        // not sale 120.
        const QString chiffres = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        bool ok = false;
        // Digits too long for a qint64 leave `ok` false, so the search matches nothing instead of
        // a wrong id.
        const qint64 id = chiffres.toLongLong(&ok);
        return ok && id == v.id;
    }
    return v.invoice.contains(r, Qt::CaseInsensitive) || numero_ticket(v.id).contains(r, Qt::CaseInsensitive)
           || v.client.contains(r, Qt::CaseInsensitive) || (!v.client_phone.isEmpty() && v.client_phone.contains(r));
}

// The order of the tests counts: a sale with a total of 0 and nothing paid is "paid", not
// "pending". For a total of 1000, a payment of 0 gives "pending", 400 "partial" and 1000 "paid".
QString VenteService::statut(double total, double paye)
{
    if (total - paye <= 0)
        return QStringLiteral("paid");
    if (paye == 0)
        return QStringLiteral("pending");
    return QStringLiteral("partial");
}

// ---- queries ----------------------------------------------------------------

std::vector<FicheVente> VenteService::get_ventes_by_date(const QDate& date_from, const QDate& date_to) const
{
    // Up to the start of the next day, so that a stamp with a fraction of a
    // second or a 'T' separator late on date_to still belongs to it.
    return lire({QStringLiteral("f.\"Date_Facture\" >= ? AND f.\"Date_Facture\" < ?"),
                 {jour_texte(date_from), jour_texte(date_to.addDays(1))}});
}

std::vector<FicheVente> VenteService::get_ventes_aujourdhui() const
{
    // The date is read once for both bounds, so a call around midnight still covers a single day.
    const QDate today = QDate::currentDate();
    return get_ventes_by_date(today, today);
}

// An id that belongs to an invoice of another type also gives none, since charger_fiches filters
// on the type.
std::optional<FicheVente> VenteService::get_vente_by_id(qint64 vente_id) const
{
    auto fiches = lire({QStringLiteral("f.\"ID_Facture\" = ?"), {vente_id}});
    if (fiches.empty())
        return std::nullopt;
    // front() returns a reference into the vector; without the move, the record and its lines
    // would be copied.
    return std::move(fiches.front());
}

std::vector<FicheVente> VenteService::get_ventes_by_client(qint64 client_id) const
{
    return lire({QStringLiteral("f.\"ID_Client\" = ?"), {client_id}});
}

std::vector<FicheVente> VenteService::rechercher_ventes(const QString& search_term) const
{
    // An empty term finds nothing, unlike correspond_a_la_recherche, where it keeps everything.
    if (search_term.isEmpty())
        return {};
    // The escaping goes with the ESCAPE clauses below. The id is compared as bare digits: "12"
    // finds sales 12, 120 and 312, while the prefix and zeros of "FAC-0012" are not part of that
    // text.
    const QString motif = QLatin1Char('%') + echapper_like(search_term) + QLatin1Char('%');
    return lire({QStringLiteral("CAST(f.\"ID_Facture\" AS TEXT) LIKE ? ESCAPE '\\'"
                                " OR c.\"Nom\" LIKE ? ESCAPE '\\'"
                                " OR c.\"Telephone\" LIKE ? ESCAPE '\\'"),
                 {motif, motif, motif}});
}

// ---- figures ----------------------------------------------------------------

VentesAujourdhui VenteService::get_ventes_aujourdhui_formatted() const
{
    VentesAujourdhui r;
    r.ventes = get_ventes_aujourdhui();
    cumuler(r.ventes, r.stats);
    // Uses the same limit as statut(): nothing left to pay means paid.
    for (const FicheVente& v : r.ventes)
        if (v.remaining <= 0)
            ++r.stats.ventes_payees;
    return r;
}

VentesPeriode VenteService::get_ventes_semaine() const
{
    const QDate today = QDate::currentDate();
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back 2 days and a
    // Sunday 6, to that week's Monday.
    return periode(today.addDays(-(today.dayOfWeek() - 1)), today, *this);
}

VentesPeriode VenteService::get_ventes_mois() const
{
    const QDate today = QDate::currentDate();
    return periode(QDate(today.year(), today.month(), 1), today, *this);
}

StatsGlobales VenteService::get_stats_globales() const
{
    return session_scope(
        [](Session& s) {
            // The inner SELECT turns NULL amounts into 0 before they are compared; the outer
            // COALESCE is for an empty table, where SUM gives NULL and not 0.
            QSqlQuery q = s.exec(QStringLiteral(
                                     "SELECT COUNT(*), COALESCE(SUM(t), 0), COALESCE(SUM(p), 0),"
                                     " COALESCE(SUM(CASE WHEN p >= t THEN 1 ELSE 0 END), 0),"
                                     " COALESCE(SUM(CASE WHEN p = 0 THEN 1 ELSE 0 END), 0),"
                                     " COALESCE(SUM(CASE WHEN p > 0 AND p < t THEN 1 ELSE 0 END), 0)"
                                     " FROM (SELECT COALESCE(\"Total_Montant\", 0) AS t,"
                                     " COALESCE(\"Montant_Paye\", 0) AS p FROM \"Factures\""
                                     " WHERE \"Type_Facture\" = ?)"),
                                 {VENTE});
            StatsGlobales g;
            if (q.next()) {
                g.total_ventes = q.value(0).toInt();
                g.chiffre_affaires = q.value(1).toDouble();
                g.montant_paye = q.value(2).toDouble();
                g.credits_impayes = g.chiffre_affaires - g.montant_paye;
                g.ventes_payees = q.value(3).toInt();
                g.ventes_en_attente = q.value(4).toInt();
                g.ventes_partielle = q.value(5).toInt();
            }
            return g;
        },
        Verrou::Lecture);
}

// One entry per day, today first: 3 gives today, yesterday and the day before. A day without sales
// keeps its entry with zeros, and a count of 0 or less gives an empty list.
std::vector<StatsJourVentes> VenteService::get_stats_par_jour(int jours) const
{
    return session_scope(
        [jours](Session& s) {
            std::vector<StatsJourVentes> liste;
            for (int i = 0; i < jours; ++i) {
                const QDate jour = QDate::currentDate().addDays(-i);
                // The upper bound is the next day and is excluded, as in get_ventes_by_date, so
                // any time of the day falls inside.
                QSqlQuery q = s.exec(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(\"Total_Montant\"), 0),"
                                                    " COALESCE(SUM(COALESCE(\"Total_Montant\", 0)"
                                                    " - COALESCE(\"Montant_Paye\", 0)), 0)"
                                                    " FROM \"Factures\" WHERE \"Type_Facture\" = ?"
                                                    " AND \"Date_Facture\" >= ? AND \"Date_Facture\" < ?"),
                                     {VENTE, jour_texte(jour), jour_texte(jour.addDays(1))});
                StatsJourVentes e;
                // Day-first form in the result, unlike the year-first text used for the bounds.
                e.date = jour.toString(QStringLiteral("dd/MM/yyyy"));
                if (q.next()) {
                    e.total_ventes = q.value(0).toInt();
                    e.chiffre_affaires = q.value(1).toDouble();
                    e.credits = q.value(2).toDouble();
                }
                liste.push_back(e);
            }
            return liste;
        },
        Verrou::Lecture);
}

// ---- writing ----------------------------------------------------------------

std::optional<qint64> VenteService::enregistrer_vente(std::optional<qint64> client_id,
                                                      const std::vector<ArticleVente>& items, double montant_paye,
                                                      std::optional<qint64> utilisateur_id) const
{
    // The checks sit inside the try as well, so a refused value reaches the caller as an empty
    // result and its reason goes to the console.
    try {
        if (montant_paye < 0)
            throw std::invalid_argument("Le montant payé ne peut pas être négatif");
        if (!montant_dans_limites(montant_paye))
            throw std::invalid_argument("Le montant payé est hors limites");
        // All lines are checked before the session opens, so a bad one is refused without touching
        // the database.
        for (const ArticleVente& a : items) {
            // Written as a negation so that NaN, for which every comparison is false, is refused
            // too; the price test below does the same but lets 0 through.
            if (!(a.quantite > 0))
                throw std::invalid_argument(
                    QStringLiteral("Quantité invalide pour le produit #%1").arg(a.produit_id).toStdString());
            if (!(a.prix_unitaire >= 0))
                throw std::invalid_argument(
                    QStringLiteral("Prix invalide pour le produit #%1").arg(a.produit_id).toStdString());
        }
        return session_scope([&](Session& s) -> qint64 {
            // Whole francs per line, the invoice total being their sum, both
            // checked against the largest amount.
            std::vector<double> totaux;
            // The sum is kept as an integer, so the invoice total is exactly the sum of its line
            // totals.
            qint64 somme = 0;
            for (const ArticleVente& a : items) {
                const auto montant = produit_montant(a.quantite, a.prix_unitaire);
                // An amount that could not be computed leaves `cumul` empty too, so the single
                // test below covers both the line and the running total.
                const auto cumul = montant ? somme_montants(somme, *montant) : std::nullopt;
                if (!cumul)
                    throw std::invalid_argument(
                        QStringLiteral("Montant trop grand pour le produit #%1").arg(a.produit_id).toStdString());
                // Kept in the order of `items`: the second loop takes them back by index.
                totaux.push_back(double(*montant));
                somme = *cumul;
            }
            const double total = double(somme);
            // What was handed over beyond the total is change, not payment.
            const double paye = std::min(montant_paye, total);

            Facture f;
            f.ID_Client = client_id;
            f.Type_Facture = VENTE;
            f.Total_Montant = total;
            f.Montant_Paye = paye;
            f.utilisateur_id = utilisateur_id;
            // Has to come before the lines and movements, which carry the invoice's id.
            Facture::mapper().insert(s, f);

            // The same stock exit and movement rows as the counter's sale.
            SortieStockVente stock(s);
            const QString reference = QStringLiteral("VTE-%1").arg(f.ID_Facture);
            const QString utilisateur = MouvementStock::utilisateur_de(utilisateur_id);
            // Taken once, so all the movements of a sale bear the same time.
            const QString moment = now_for_db().toString();
            for (size_t i = 0; i < items.size(); ++i) {
                const ArticleVente& a = items[i];
                // Read inside the loop, after the previous line's exit: if a product appears
                // twice, the second reading sees the stock already lowered. From 10, lines of 3
                // and 4 record 10 to 7, then 7 to 3.
                const auto produit = stock.lire_produit(a.produit_id);
                LigneFacture l;
                l.id_facture = f.ID_Facture;
                l.id_produit = a.produit_id;
                l.quantite = a.quantite;
                l.prix_unitaire = a.prix_unitaire;
                // The amount checked in the first loop, not a new product of quantity and price
                // that could differ from the invoice total.
                l.total = totaux[i];
                LigneFacture::mapper().insert(s, l);
                // A line may name a product that is gone: it has no stock.
                if (produit)
                    stock.sortir(s, *produit, a.quantite, produit->unite_base, a.quantite, a.prix_unitaire, reference,
                                 utilisateur, moment);
            }

            // The walk-in customer never carries a debt.
            const double reste = total - paye;
            // Only the unpaid part is added to the debt; a sale without a customer, or with id 0,
            // updates no balance.
            if (client_id && *client_id != 0 && *client_id != CLIENT_DIVERS && reste > 0)
                s.exec(QStringLiteral("UPDATE \"Clients\" SET \"solde_dette\" = COALESCE(\"solde_dette\", 0) + ?"
                                      " WHERE \"ID_Client\" = ?"),
                       {reste, *client_id});
            return f.ID_Facture;
        });
    } catch (const std::exception& e) {
        // ErreurStock lands here as well, being a runtime_error: a line refused for its stock
        // makes the whole call return none.
        console(QStringLiteral("❌ Erreur enregistrement vente: ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

// Settles all or part of one sale. An unknown id or an invoice of another type gives false without
// a message; the other refusals throw, so that their reason is printed.
bool VenteService::enregistrer_paiement(qint64 vente_id, double montant) const
{
    try {
        if (!(montant > 0))
            throw std::invalid_argument("Le montant du paiement doit être positif");
        return session_scope([&](Session& s) {
            const auto f = Facture::mapper().first(
                s, QStringLiteral("\"ID_Facture\" = ? AND \"Type_Facture\" = ?"), {vente_id, VENTE});
            if (!f)
                return false;
            const double du = f->Total_Montant - f->Montant_Paye;
            if (du <= 0)
                throw std::invalid_argument("Cette facture est déjà soldée");
            // Never more than what is due: on a total of 1000 with 400 paid, a payment of 800
            // applies 600. The same figure is taken off the customer's debt, which stops at 0: a
            // debt of 500 less 600 becomes 0.
            const double applique = std::min(montant, du);
            s.exec(QStringLiteral("UPDATE \"Factures\" SET \"Montant_Paye\" = ? WHERE \"ID_Facture\" = ?"),
                   {f->Montant_Paye + applique, vente_id});
            // The debt goes down by what this payment settles; debt from
            // elsewhere (opening balances, other records) is kept.
            if (f->ID_Client && *f->ID_Client != 0)
                s.exec(QStringLiteral("UPDATE \"Clients\" SET \"solde_dette\" ="
                                      " MAX(0, COALESCE(\"solde_dette\", 0) - ?) WHERE \"ID_Client\" = ?"),
                       {applique, *f->ID_Client});
            return true;
        });
    } catch (const std::exception& e) {
        console(QStringLiteral("❌ Erreur paiement: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

VenteService& get_vente_service()
{
    // Built on the first call and shared by all callers; the language guarantees a single
    // construction even when threads call at once.
    static VenteService service;
    return service;
}
