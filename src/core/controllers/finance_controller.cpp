/*
 * Records, cancels, lists and totals money movements, keeping for each expense it adds a mirror
 * row in `transactions`. Expense writes go through depense_controller inside one session_scope
 * together with the mirror, so the two tables change together or not at all. Announcements follow
 * only once that scope has ended: first the hub's, then finance_signals(). Reads open their own
 * scope with Verrou::Lecture, and the lists and figures on transactions come from the mirror table
 * rather than from the expenses table. Most failures are caught, logged and answered with an empty
 * result.
 */
#include "core/controllers/finance_controller.h"

#include "core/controllers/depense_controller.h"
#include "core/utils/devise_utils.h"

#include "core/db/erreurs_db.h"
#include "core/db/session.h"
#include "core/services/logger_service.h"
#include "core/signals/finance_signals.h"

#include <QDateTime>
#include <QSqlQuery>

#include <stdexcept>

namespace {

const QString NOM_JOURNAL = QStringLiteral("core.controllers.finance_controller");
const QString COMPTE = QStringLiteral("statut <> 'annule'");   // a NULL status fails it too

// Tests only that the key is there: a key present with an empty value passes. The exception's
// French text is what ajouter_depense logs and reports.
QVariant requis(const QVariantMap& data, const QString& cle)
{
    if (!data.contains(cle))
        throw std::invalid_argument(QStringLiteral("le champ « %1 » est obligatoire").arg(cle).toStdString());
    return data.value(cle);
}

// Appends each condition together with its value, so the order of the question marks keeps
// matching the order of the binds; callers add their own filters the same way. With debut
// "2024-01-05" and an empty fin, one condition and one bind are added and the end stays open.
void bornes(const QString& colonne, const QString& debut, const QString& fin, QStringList& w, QVariantList& binds)
{
    if (!debut.isEmpty()) {
        w << colonne + QStringLiteral(" >= ?");
        binds << date_to_db(jour_iso(debut));
    }
    if (!fin.isEmpty()) {
        w << colonne + QStringLiteral(" <= ?");
        binds << date_to_db(jour_iso(fin));
    }
}

// `colonne` and `where` are spliced into the SQL as text, so they must be constants of this code;
// user values belong in `binds`. Each row becomes a map whose first key is named by `cle`, next to
// "nombre" and "total".
QVariantList groupes(Session& s, const QString& colonne, const QString& cle, const QString& where,
                     const QVariantList& binds)
{
    QSqlQuery q = s.exec(QStringLiteral("SELECT %1, COUNT(*), SUM(montant) FROM transactions WHERE %2 GROUP BY %1")
                             .arg(colonne, where),
                         binds);
    QVariantList lignes;
    while (q.next())
        lignes << QVariantMap{{cle, q.value(0)},
                              {QStringLiteral("nombre"), q.value(1).toLongLong()},
                              {QStringLiteral("total"), q.value(2).toDouble()}};
    return lignes;
}

} // namespace

FinanceController::FinanceController() : logger(get_logger(NOM_JOURNAL)) {}

// Reads and checks the whole input before opening a session, so a refused field leaves the
// database untouched. Refusals and database failures share the one catch: both are logged, sent on
// erreur and answered with nullopt.
std::optional<Depense> FinanceController::ajouter_depense(const QVariantMap& data)
{
    try {
        const QVariant date = requis(data, QStringLiteral("date"));
        Depense d;
        // The date may come as text or as a date value; text goes through jour_iso.
        d.date_depense = date.typeId() == QMetaType::QString ? jour_iso(date.toString()) : date.toDate();
        d.categorie = requis(data, QStringLiteral("categorie")).toString();
        bool nombre = false;
        d.montant = requis(data, QStringLiteral("montant")).toDouble(&nombre);
        // The limits are tested on the raw number, before the conversion to a whole amount.
        // ecrire_depense expects an already whole amount, so the rounding has to be done before
        // the call.
        if (!nombre || !montant_dans_limites(d.montant))
            throw std::invalid_argument("le montant n'est pas un nombre");
        d.montant = double(arrondir_montant(d.montant));
        d.description = requis(data, QStringLiteral("description")).toString();
        d.mode_paiement = data.value(QStringLiteral("mode_paiement"), QStringLiteral("ESPECES")).toString();
        d.beneficiaire = data.value(QStringLiteral("beneficiaire"), QString(QLatin1String(""))).toString();
        // A supplied reference is kept as it is, even empty. Otherwise it is built from the clock
        // to the second: 5 January 2024 at 14:03:09 gives "DEP-20240105140309". It is not a key;
        // the mirror is found again by ref_table and ref_id.
        const QString reference =
            data.contains(QStringLiteral("reference"))
                ? data.value(QStringLiteral("reference")).toString()
                : QStringLiteral("DEP-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));

        session_scope([&](Session& s) {
            // The one expense write: its row and, for a drawer mode, the till exit.
            depense_controller::ecrire_depense(s, d, std::nullopt);
            Transaction miroir;
            miroir.date_transaction = d.date_depense;
            miroir.type_transaction = QStringLiteral("depense");
            miroir.categorie = d.categorie;
            miroir.montant = d.montant;
            miroir.mode_paiement = d.mode_paiement;
            miroir.description = d.description;
            miroir.reference = reference;
            // This pair ties the mirror to its expense, and annuler_depense deletes by it. The id
            // is read from `d` after ecrire_depense has stored the row, so the mirror cannot be
            // built earlier.
            miroir.ref_table = REF_TABLE;
            miroir.ref_id = d.id;
            miroir.statut = QStringLiteral("complet");
            Transaction::mapper().insert(s, miroir);
        });
        // Called after the scope has returned, so listeners hear only of an expense that is really
        // stored. Moving it inside would announce rows that a later failure could still undo.
        depense_controller::annoncer_depense(d);
        emit finance_signals().depense_ajoutee(d.id);
        return d;
    } catch (const std::exception& e) {
        logger->error("Erreur ajout dépense: {}", e.what());
        emit finance_signals().erreur(QStringLiteral("Erreur ajout dépense: ") + phrase_pour_exception(e));
        return std::nullopt;
    }
}

// An empty category or "Tous" adds no condition, and with no dates either the WHERE text is empty.
// Rows of the same day are ordered by id, which keeps the order stable; a negative limit is passed
// on as 0.
std::vector<Depense> FinanceController::get_depenses(const QString& categorie, const QString& date_debut,
                                                     const QString& date_fin, int limit)
{
    try {
        QStringList w;
        QVariantList binds;
        if (!categorie.isEmpty() && categorie != QLatin1String("Tous")) {
            w << QStringLiteral("categorie = ?");
            binds << categorie;
        }
        bornes(QStringLiteral("date_depense"), date_debut, date_fin, w, binds);
        return session_scope(
            [&](Session& s) {
                return Depense::mapper().select(s, w.join(QStringLiteral(" AND ")), binds,
                                                QStringLiteral("date_depense DESC, id DESC"), std::max(0, limit));
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        logger->error("Erreur récupération dépenses: {}", e.what());
        emit finance_signals().erreur(QStringLiteral("Erreur chargement dépenses: ") + phrase_pour_exception(e));
        return {};
    }
}

// A nullopt can mean an unknown id or a failed read; only the failed read also emits erreur.
std::optional<Depense> FinanceController::get_depense_by_id(qint64 depense_id)
{
    try {
        return session_scope([&](Session& s) { return Depense::mapper().get(s, depense_id); }, Verrou::Lecture);
    } catch (const std::exception& e) {
        logger->error("Erreur récupération dépense: {}", e.what());
        emit finance_signals().erreur(QStringLiteral("Erreur: ") + phrase_pour_exception(e));
        return std::nullopt;
    }
}

// Returns false both for an unknown id and for a failure, but only the failure emits erreur. The
// row, the till correction and the mirror go in one unit of work, so an exception at any step
// brings them all back.
bool FinanceController::annuler_depense(qint64 depense_id)
{
    try {
        const bool trouvee = session_scope([&](Session& s) {
            // The one expense deletion: its row and, for a drawer mode, the
            // till's correction; the mirror is this controller's own.
            if (!depense_controller::effacer_depense(s, depense_id, std::nullopt))
                return false;
            // The inner SELECT carries the LIMIT because SQLite accepts it directly on DELETE only
            // when built with that option. Matching on ref_table as well as ref_id matters, since
            // a row of another table can have the same id. An expense without a mirror deletes
            // nothing here and still counts as cancelled.
            s.exec(QStringLiteral("DELETE FROM transactions WHERE id = (SELECT id FROM transactions "
                                  "WHERE ref_table = ? AND ref_id = ? LIMIT 1)"),
                   {REF_TABLE, depense_id});
            return true;
        });
        if (trouvee) {
            depense_controller::annoncer_suppression(depense_id);
            emit finance_signals().depense_supprimee(depense_id);
        }
        return trouvee;
    } catch (const std::exception& e) {
        logger->error("Erreur annulation dépense: {}", e.what());
        emit finance_signals().erreur(QStringLiteral("Erreur suppression dépense: ") + phrase_pour_exception(e));
        return false;
    }
}

// The type is lowered before the comparison, so "RECETTE" finds rows stored as "recette". The two
// catch-all words differ in case, "TOUS" for the type and "Tous" for the category, and are
// compared exactly. Cancelled transactions are listed too, since COMPTE is not applied here.
std::vector<Transaction> FinanceController::get_transactions(const QString& type_transaction, const QString& categorie,
                                                             const QString& date_debut, const QString& date_fin,
                                                             int limit)
{
    try {
        QStringList w;
        QVariantList binds;
        if (!type_transaction.isEmpty() && type_transaction != QLatin1String("TOUS")) {
            w << QStringLiteral("type_transaction = ?");
            binds << type_transaction.toLower();
        }
        if (!categorie.isEmpty() && categorie != QLatin1String("Tous")) {
            w << QStringLiteral("categorie = ?");
            binds << categorie;
        }
        bornes(QStringLiteral("date_transaction"), date_debut, date_fin, w, binds);
        return session_scope(
            [&](Session& s) {
                return Transaction::mapper().select(s, w.join(QStringLiteral(" AND ")), binds,
                                                    QStringLiteral("date_transaction DESC, id DESC"), std::max(0, limit));
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        logger->error("Erreur récupération transactions: {}", e.what());
        emit finance_signals().erreur(QStringLiteral("Erreur chargement transactions: ") + phrase_pour_exception(e));
        return {};
    }
}

// Starts the conditions with COMPTE, so cancelled rows never enter the totals. A failure is only
// logged and gives an empty map, without the keys a caller would otherwise find.
QVariantMap FinanceController::get_stats_periode(const QString& date_debut, const QString& date_fin)
{
    try {
        QStringList w{COMPTE};
        QVariantList binds;
        bornes(QStringLiteral("date_transaction"), date_debut, date_fin, w, binds);
        return session_scope(
            [&](Session& s) {
                double recettes = 0, depenses = 0;
                qint64 nb_recettes = 0, nb_depenses = 0;
                // Any type other than "recette" is added to the expenses. Receipts of 5000 and
                // 3000 with one expense of 2000 give 8000, 2000 and a balance of 6000.
                for (const Transaction& t : Transaction::mapper().select(s, w.join(QStringLiteral(" AND ")), binds)) {
                    if (t.type_transaction == QLatin1String("recette")) {
                        recettes += t.montant;
                        ++nb_recettes;
                    } else {
                        depenses += t.montant;
                        ++nb_depenses;
                    }
                }
                return QVariantMap{{QStringLiteral("total_recettes"), recettes},
                                   {QStringLiteral("total_depenses"), depenses},
                                   {QStringLiteral("nb_recettes"), nb_recettes},
                                   {QStringLiteral("nb_depenses"), nb_depenses},
                                   {QStringLiteral("solde"), recettes - depenses}};
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        logger->error("Erreur calcul stats: {}", e.what());
        return {};
    }
}

QVariantMap FinanceController::get_evolution_mensuelle(int annee)
{
    try {
        return session_scope(
            [&](Session& s) {
                // The year is a half-open range: 2024 selects dates from "2024-01-01" up to but
                // excluding "2025-01-01", so a value on 31 December that carries a time still
                // counts. The zero padding to four digits keeps the comparison of texts in date
                // order. Grouping by month and type yields at most one row for each pair.
                QSqlQuery q = s.exec(
                    QStringLiteral("SELECT CAST(strftime('%m', date_transaction) AS INTEGER), type_transaction, "
                                   "SUM(montant) FROM transactions WHERE %1 "
                                   "AND type_transaction IN ('recette', 'depense') "
                                   "AND date_transaction >= ? AND date_transaction < ? GROUP BY 1, 2")
                        .arg(COMPTE),
                    {QStringLiteral("%1-01-01").arg(annee, 4, 10, QLatin1Char('0')),
                     QStringLiteral("%1-01-01").arg(annee + 1, 4, 10, QLatin1Char('0'))});
                // Indexed directly by month 1 to 12, slot 0 staying unused. Starting from zero
                // gives months without movements a 0 in the result, which therefore has twelve
                // entries whatever the rows.
                double recettes[13] = {}, depenses[13] = {};
                while (q.next()) {
                    const int mois = q.value(0).toInt();
                    // strftime yields NULL for a date it cannot read, which toInt turns into 0;
                    // such a group is skipped.
                    if (mois >= 1 && mois <= 12)
                        (q.value(1).toString() == QLatin1String("recette") ? recettes : depenses)[mois] =
                            q.value(2).toDouble();
                }
                QVariantList donnees;
                for (int mois = 1; mois <= 12; ++mois)
                    donnees << QVariantMap{{QStringLiteral("mois"), mois},
                                           {QStringLiteral("recettes"), recettes[mois]},
                                           {QStringLiteral("depenses"), depenses[mois]},
                                           {QStringLiteral("solde"), recettes[mois] - depenses[mois]}};
                return QVariantMap{{QStringLiteral("annee"), annee}, {QStringLiteral("donnees"), donnees}};
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        logger->error("Erreur évolution mensuelle: {}", e.what());
        return {};
    }
}

// Gathers the figures of one period ending today: the totals through get_stats_periode in a
// session of its own, then the groups and the latest rows in a second one.
StatistiquesCompletes FinanceController::get_statistiques_completes(const QString& periode)
{
    // Read once, so that every figure below shares the same last day.
    const QDate fin = aujourdhui();
    QDate debut;
    // Both ends are included in the queries. On 15 March 2024, "7jours" starts on 8 March,
    // "30jours" on 14 February, and any unlisted word, the empty one too, on 1 March.
    if (periode == QLatin1String("jour"))
        debut = fin;
    else if (periode == QLatin1String("7jours"))
        debut = fin.addDays(-7);
    else if (periode == QLatin1String("30jours"))
        debut = fin.addDays(-30);
    else
        debut = QDate(fin.year(), fin.month(), 1);
    const QString d = date_to_db(debut), f = date_to_db(fin);

    StatistiquesCompletes r;
    r.debut = d;
    r.fin = f;
    r.type = periode;
    // A failure in there is caught and leaves this map empty while the rest is still filled in.
    r.stats = get_stats_periode(d, f);
    session_scope(
        [&](Session& s) {
            const QString periode_comptee =
                COMPTE + QStringLiteral(" AND date_transaction >= ? AND date_transaction <= ?");
            r.depenses_par_categorie =
                groupes(s, QStringLiteral("categorie"), QStringLiteral("categorie"),
                        periode_comptee + QStringLiteral(" AND type_transaction = 'depense'"), {d, f});
            // Unlike the categories above, this grouping has no filter on the type, so receipts
            // and expenses paid by the same mode add up in one total.
            r.modes_paiement = groupes(s, QStringLiteral("mode_paiement"), QStringLiteral("mode"), periode_comptee, {d, f});
            // The ten newest rows of the whole table: the empty condition applies neither the
            // period nor the exclusion of cancelled rows.
            r.dernieres_transactions =
                Transaction::mapper().select(s, QString(), {}, QStringLiteral("date_transaction DESC, id DESC"), 10);
        },
        Verrou::Lecture);
    return r;
}
