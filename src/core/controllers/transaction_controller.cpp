/*
 * Records, cancels, lists and sums the money movements of the transactions table. Database work
 * runs inside session_scope, with Verrou::Lecture for the reads, and a standard exception is
 * caught in the method, logged and turned into an empty, false or zero answer. Adding, cancelling
 * and the filtered list also report their errors on transaction_signals(). Cancelling keeps the
 * row and marks it 'annule': the balance and the statistics leave such rows out, while the lists,
 * the search and the category choices still include them.
 */
#include "core/controllers/transaction_controller.h"

#include "core/config/paiement_config.h"
#include "core/db/erreurs_db.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/services/logger_service.h"
#include "core/signals/transaction_signals.h"

#include <QDateTime>
#include <QSqlQuery>

#include <cmath>
#include <stdexcept>

namespace {

const QString NOM_JOURNAL = QStringLiteral("core.controllers.transaction_controller");
// In calendar order and indexed from 0, so month 1 is read at position 0.
const QStringList MOIS{QStringLiteral("Jan"),  QStringLiteral("Fév"), QStringLiteral("Mar"), QStringLiteral("Avr"),
                       QStringLiteral("Mai"),  QStringLiteral("Juin"), QStringLiteral("Juil"), QStringLiteral("Aoû"),
                       QStringLiteral("Sep"),  QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Déc")};

// Wording for the user; the log entries keep the raw exception text instead.
QString texte_erreur(const std::exception& e)
{
    return phrase_pour_exception(e);
}

// Tests only that the key is there, so a key holding a null value passes. The exception is meant
// for the catch of ajouter_transaction, which turns it into an error signal.
QVariant requis(const QVariantMap& data, const QString& cle)
{
    if (!data.contains(cle))
        throw std::invalid_argument(QStringLiteral("le champ « %1 » est obligatoire").arg(cle).toStdString());
    return data.value(cle);
}

// An absent text and an empty one both mean "no filter".
bool donne(const std::optional<QString>& t)
{
    return t && !t->isEmpty();
}

// "statut <> 'annule'" plus the period bounds, parsed first to last.
QString filtre_periode(const QString& debut, const QString& fin, QVariantList& binds)
{
    // Each condition is added together with its value, so the n-th "?" meets the n-th bind. With
    // debut "2026-01-01" and no fin, the text ends in "date_transaction >= ?" and binds gains one
    // value. A caller that adds a condition must append its value after these. Both bounds are
    // included.
    QString w = QStringLiteral("statut <> 'annule'");
    if (!debut.isEmpty()) {
        w += QStringLiteral(" AND date_transaction >= ?");
        binds << date_to_db(jour_iso(debut));
    }
    if (!fin.isEmpty()) {
        w += QStringLiteral(" AND date_transaction <= ?");
        binds << date_to_db(jour_iso(fin));
    }
    return w;
}

} // namespace

TransactionController::TransactionController() : logger(get_logger(NOM_JOURNAL))
{
    platform::console(QStringLiteral("📝 TransactionController initialisé"));
}

// Checks the amount, fills a Transaction from the map, inserts it, then announces it. Everything
// that can refuse the data comes before the insert, so a refused map stores nothing. Each refusal
// gives both an error signal and an empty optional.
std::optional<Transaction> TransactionController::ajouter_transaction(const QVariantMap& data)
{
    try {
        const QVariant montant = requis(data, QStringLiteral("montant"));
        bool nombre = false;
        const double valeur = montant.toDouble(&nombre);
        // Text that reads as a number is accepted, such as "12.5". "abc", NaN and infinity go to
        // the catch below.
        if (!nombre || !std::isfinite(valeur))
            throw std::invalid_argument("le montant n'est pas un nombre");
        // Zero and negative amounts are answered here with their own message, without a log entry
        // or the "Erreur ajout" prefix.
        if (!(valeur > 0)) {
            emit transaction_signals().erreur(QStringLiteral("Le montant doit être positif"));
            return std::nullopt;
        }
        Transaction t;
        if (data.contains(QStringLiteral("date_transaction"))) {
            const QVariant d = data.value(QStringLiteral("date_transaction"));
            // A QDate is taken as it is; any other value is read as text by jour_iso.
            t.date_transaction = d.typeId() == QMetaType::QDate ? d.toDate() : jour_iso(d.toString());
        } else {
            t.date_transaction = QDate::currentDate();
        }
        t.type_transaction = requis(data, QStringLiteral("type_transaction")).toString();
        t.categorie = requis(data, QStringLiteral("categorie")).toString();
        t.montant = valeur;
        t.mode_paiement = requis(data, QStringLiteral("mode_paiement")).toString();
        t.description = data.value(QStringLiteral("description"), QString(QLatin1String(""))).toString();
        // A reference given by the caller is kept, even an empty one. The default is precise to
        // the second: 1 March 2026 at 14:30:05 gives "TRX-20260301143005".
        t.reference = data.contains(QStringLiteral("reference"))
                          ? data.value(QStringLiteral("reference")).toString()
                          : QStringLiteral("TRX-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
        // This and the other optional fields stay unset when the key is missing or null, so a null
        // is not turned into an empty text or a 0.
        if (data.contains(QStringLiteral("ref_table")) && !data.value(QStringLiteral("ref_table")).isNull())
            t.ref_table = data.value(QStringLiteral("ref_table")).toString();
        if (data.contains(QStringLiteral("ref_id")) && !data.value(QStringLiteral("ref_id")).isNull())
            t.ref_id = data.value(QStringLiteral("ref_id")).toLongLong();
        // The default "complet" counts in all the totals, which leave out only 'annule'.
        t.statut = data.contains(QStringLiteral("statut")) ? data.value(QStringLiteral("statut")).toString()
                                                           : QStringLiteral("complet");
        if (data.contains(QStringLiteral("utilisateur")) && !data.value(QStringLiteral("utilisateur")).isNull())
            t.utilisateur = data.value(QStringLiteral("utilisateur")).toString();

        // The signal and the console line wait until session_scope has returned without an
        // exception, so listeners never hear of an insert that failed. The lambda captures t by
        // reference, and t.id is read from that same object afterwards.
        session_scope([&](Session& s) { Transaction::mapper().insert(s, t); });
        emit transaction_signals().transaction_ajoutee(t.id);
        platform::console(QStringLiteral("✅ Transaction #%1 ajoutée: %2 %3 FCFA")
                              .arg(t.id)
                              .arg(t.type_transaction, montant.toString()));
        return t;
    } catch (const std::exception& e) {
        logger->error("Erreur ajout transaction: {}", e.what());
        emit transaction_signals().erreur(QStringLiteral("Erreur ajout: ") + texte_erreur(e));
        return std::nullopt;
    }
}

std::optional<Transaction> TransactionController::get_transaction(qint64 transaction_id)
{
    try {
        // A cancelled transaction is found like any other. A failure here is only logged, with no
        // signal to the user.
        return session_scope([&](Session& s) { return Transaction::mapper().get(s, transaction_id); }, Verrou::Lecture);
    } catch (const std::exception& e) {
        logger->error("Erreur récupération transaction: {}", e.what());
        return std::nullopt;
    }
}

bool TransactionController::annuler_transaction(qint64 transaction_id)
{
    try {
        const bool trouvee = session_scope([&](Session& s) {
            // Only statut changes; the amount and the other columns stay. SQLite counts the rows
            // matched by the WHERE even if the value was already the same, so cancelling twice
            // succeeds and is announced twice. No row affected means the id does not exist.
            QSqlQuery q = s.exec(QStringLiteral("UPDATE transactions SET statut = 'annule' WHERE id = ?"), {transaction_id});
            return q.numRowsAffected() > 0;
        });
        // The result is carried out of the lambda so that both signals are emitted once the
        // session is finished.
        if (!trouvee) {
            emit transaction_signals().erreur(QStringLiteral("Transaction non trouvée"));
            return false;
        }
        emit transaction_signals().transaction_annulee(transaction_id);
        platform::console(QStringLiteral("✅ Transaction #%1 annulée").arg(transaction_id));
        return true;
    } catch (const std::exception& e) {
        logger->error("Erreur annulation transaction: {}", e.what());
        emit transaction_signals().erreur(QStringLiteral("Erreur annulation: ") + texte_erreur(e));
        return false;
    }
}

double TransactionController::get_solde_total()
{
    try {
        return session_scope(
            [](Session& s) {
                // COALESCE turns the NULL that SUM gives for no rows into 0, so an empty table has
                // a balance of 0.
                const auto somme = [&](const QString& type) {
                    QSqlQuery q = s.exec(QStringLiteral("SELECT COALESCE(SUM(montant), 0) FROM transactions "
                                                        "WHERE type_transaction = ? AND statut <> 'annule'"),
                                         {type});
                    return q.next() ? q.value(0).toDouble() : 0.0;
                };
                // Receipts of 1000, expenses of 300 and a cancelled receipt of 200 give 700. A row
                // of another type enters neither sum.
                return somme(QStringLiteral("recette")) - somme(QStringLiteral("depense"));
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        logger->error("Erreur calcul solde: {}", e.what());
        // A failure thus reads like a balance of zero; the log entry tells them apart.
        return 0.0;
    }
}

QVariantMap TransactionController::transaction_to_dict(const std::optional<Transaction>& t)
{
    if (!t)
        return {};
    // Turns an optional field into its value or a null QVariant, so the key is present in the map
    // either way.
    const auto ou_nul = [](const auto& o) { return o ? QVariant(*o) : QVariant(); };
    // The date is display text such as "01/03/2026", and any type other than "recette" is labelled
    // "Dépense".
    return QVariantMap{
        {QStringLiteral("id"), t->id},
        {QStringLiteral("date"), t->date_transaction.toString(QStringLiteral("dd/MM/yyyy"))},
        {QStringLiteral("type"), t->type_transaction},
        {QStringLiteral("type_label"),
         t->type_transaction == QLatin1String("recette") ? QStringLiteral("Recette") : QStringLiteral("Dépense")},
        {QStringLiteral("categorie"), t->categorie},
        {QStringLiteral("montant"), t->montant},
        {QStringLiteral("mode"), t->mode_paiement},
        {QStringLiteral("mode_label"), ModesPaiement::get_label(t->mode_paiement)},
        {QStringLiteral("description"), t->description},
        {QStringLiteral("reference"), t->reference},
        {QStringLiteral("ref_table"), ou_nul(t->ref_table)},
        {QStringLiteral("ref_id"), ou_nul(t->ref_id)},
        {QStringLiteral("statut"), t->statut},
        {QStringLiteral("utilisateur"), ou_nul(t->utilisateur)},
    };
}

std::vector<Transaction> TransactionController::get_transactions(const FiltresTransactions& f)
{
    try {
        // Each filter adds its condition and its value in the same step, which keeps the "?" marks
        // and the binds in step. Without filters the condition text is empty. The values travel
        // only as binds, never inside the SQL text.
        QStringList w;
        QVariantList binds;
        if (donne(f.type_transaction)) {
            w << QStringLiteral("type_transaction = ?");
            binds << *f.type_transaction;
        }
        // "Tous" stands for no category filter, so it must not reach the query as a category name.
        if (donne(f.categorie) && *f.categorie != QLatin1String("Tous")) {
            w << QStringLiteral("categorie = ?");
            binds << *f.categorie;
        }
        if (donne(f.mode_paiement)) {
            w << QStringLiteral("mode_paiement = ?");
            binds << *f.mode_paiement;
        }
        if (donne(f.date_debut)) {
            w << QStringLiteral("date_transaction >= ?");
            binds << date_to_db(jour_iso(*f.date_debut));
        }
        if (donne(f.date_fin)) {
            w << QStringLiteral("date_transaction <= ?");
            binds << date_to_db(jour_iso(*f.date_fin));
        }
        if (donne(f.reference)) {
            // Lowering both the column and the pattern makes the match ignore case. The doubled
            // backslash in C++ reaches SQL as a single one, the escape character declared for the
            // pattern.
            w << QStringLiteral("lower(reference) LIKE lower(?) ESCAPE '\\'");
            binds << motif_contient(*f.reference);
        }
        return session_scope(
            [&](Session& s) {
                // Newest day first, with the higher id first within a day so that the order is
                // stable. In SQLite a negative LIMIT means no limit, so a negative value is
                // brought to 0 before it is passed on.
                return Transaction::mapper().select(s, w.join(QStringLiteral(" AND ")), binds,
                                                    QStringLiteral("date_transaction DESC, id DESC"),
                                                    std::max(0, f.limit));
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        logger->error("Erreur récupération transactions: {}", e.what());
        emit transaction_signals().erreur(QStringLiteral("Erreur chargement: ") + texte_erreur(e));
        return {};
    }
}

std::vector<Transaction> TransactionController::rechercher_transactions(const QString& terme, int limit)
{
    try {
        const QString motif = motif_contient(terme);
        return session_scope(
            [&](Session& s) {
                // A hit in one of the three columns is enough. Each "?" takes its own bind, hence
                // the same pattern three times. There is no condition on statut, so cancelled rows
                // are found too.
                return Transaction::mapper().select(
                    s,
                    QStringLiteral("lower(description) LIKE lower(?) ESCAPE '\\' OR lower(reference) LIKE lower(?) "
                                   "ESCAPE '\\' OR lower(categorie) LIKE lower(?) ESCAPE '\\'"),
                    {motif, motif, motif}, QStringLiteral("date_transaction DESC, id DESC"), std::max(0, limit));
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        logger->error("Erreur recherche transactions: {}", e.what());
        return {};
    }
}

QStringList TransactionController::get_categories_disponibles(const std::optional<QString>& type_transaction)
{
    try {
        return session_scope(
            [&](Session& s) {
                // A category used only by cancelled transactions is still listed. No ORDER BY is
                // given, so callers cannot count on an order.
                QString sql = QStringLiteral("SELECT DISTINCT categorie FROM transactions WHERE categorie IS NOT NULL "
                                             "AND categorie <> ''");
                QVariantList binds;
                // Without a type, the categories of receipts and expenses come back together, each
                // name once.
                if (donne(type_transaction)) {
                    sql += QStringLiteral(" AND type_transaction = ?");
                    binds << *type_transaction;
                }
                QSqlQuery q = s.exec(sql, binds);
                QStringList c;
                while (q.next())
                    c << q.value(0).toString();
                return c;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        logger->error("Erreur récupération catégories: {}", e.what());
        return {};
    }
}

QVariantList TransactionController::get_stats_par_mode(const QString& date_debut, const QString& date_fin)
{
    try {
        QVariantList binds;
        // Fills binds through its reference parameter, so it has to run before the query that uses
        // them.
        const QString w = filtre_periode(date_debut, date_fin, binds);
        return session_scope(
            [&](Session& s) {
                // The %1 receives only the fixed condition text of filtre_periode; the dates
                // themselves are bound.
                QSqlQuery q = s.exec(QStringLiteral("SELECT mode_paiement, COUNT(*), SUM(montant) FROM transactions "
                                                    "WHERE %1 GROUP BY mode_paiement")
                                         .arg(w),
                                     binds);
                QVariantList lignes;
                while (q.next()) {
                    const QVariant mode = q.value(0);
                    // GROUP BY puts rows without a mode in one group whose mode is NULL. Its label
                    // stays null as well, rather than asking get_label about an empty text.
                    lignes << QVariantMap{
                        {QStringLiteral("mode"), mode},
                        {QStringLiteral("mode_label"),
                         mode.isNull() ? QVariant() : QVariant(ModesPaiement::get_label(mode.toString()))},
                        {QStringLiteral("nombre"), q.value(1).toLongLong()},
                        {QStringLiteral("total"), q.value(2).toDouble()},
                    };
                }
                return lignes;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        logger->error("Erreur stats par mode: {}", e.what());
        return {};
    }
}

QVariantList TransactionController::get_stats_par_categorie(const QString& type_transaction, const QString& date_debut,
                                                           const QString& date_fin)
{
    try {
        QVariantList binds;
        QString w = filtre_periode(date_debut, date_fin, binds);
        // Comes after the period conditions, and its value after their binds; adding one of them
        // earlier would compare the type with a date. The type is not optional here: an empty one
        // matches only rows whose type is empty.
        w += QStringLiteral(" AND type_transaction = ?");
        binds << type_transaction;
        return session_scope(
            [&](Session& s) {
                QSqlQuery q = s.exec(QStringLiteral("SELECT categorie, COUNT(*), SUM(montant) FROM transactions "
                                                    "WHERE %1 GROUP BY categorie")
                                         .arg(w),
                                     binds);
                QVariantList lignes;
                // Sums cover one type only, so they need no sign. A category without a matching
                // row in the period has no entry.
                while (q.next())
                    lignes << QVariantMap{{QStringLiteral("categorie"), q.value(0)},
                                          {QStringLiteral("nombre"), q.value(1).toLongLong()},
                                          {QStringLiteral("total"), q.value(2).toDouble()}};
                return lignes;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        logger->error("Erreur stats par catégorie: {}", e.what());
        return {};
    }
}

QVariantMap TransactionController::get_stats_periode(const QString& date_debut, const QString& date_fin)
{
    try {
        QVariantList binds;
        const QString w = filtre_periode(date_debut, date_fin, binds);
        return session_scope(
            [&](Session& s) {
                double recettes = 0, depenses = 0;
                qint64 nb_recettes = 0, nb_depenses = 0;
                QVariantMap par_mode;
                // One pass over the rows feeds the totals by type and the breakdown by mode, so
                // both describe the same set of transactions.
                for (const Transaction& t : Transaction::mapper().select(s, w, binds)) {
                    // Any type other than "recette" is added to the expenses, unlike in
                    // get_solde_total, which asks for 'depense' by name.
                    if (t.type_transaction == QLatin1String("recette")) {
                        recettes += t.montant;
                        ++nb_recettes;
                    } else {
                        depenses += t.montant;
                        ++nb_depenses;
                    }
                    // toMap gives a copy, so the entry is taken out, updated and written back;
                    // without the last assignment the change would be lost. A mode met for the
                    // first time starts from an empty map and the defaults 0.0 and 0. Amounts of
                    // 500 and then 200 in one mode give total 700 and nb 2. Receipts and expenses
                    // are added here without a sign.
                    QVariantMap m = par_mode.value(t.mode_paiement).toMap();
                    m[QStringLiteral("total")] = m.value(QStringLiteral("total"), 0.0).toDouble() + t.montant;
                    m[QStringLiteral("nb")] = m.value(QStringLiteral("nb"), 0).toLongLong() + 1;
                    par_mode[t.mode_paiement] = m;
                }
                return QVariantMap{
                    {QStringLiteral("total_recettes"), recettes},
                    {QStringLiteral("total_depenses"), depenses},
                    {QStringLiteral("nb_recettes"), nb_recettes},
                    {QStringLiteral("nb_depenses"), nb_depenses},
                    {QStringLiteral("solde"), recettes - depenses},
                    {QStringLiteral("par_mode"), par_mode},
                };
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        logger->error("Erreur calcul stats: {}", e.what());
        // After a failure the keys are missing altogether, whereas a period without transactions
        // has them all with zeros.
        return {};
    }
}

QVariantMap TransactionController::get_evolution_mensuelle(int annee)
{
    try {
        // The year runs from its 1 January, included, to the next 1 January, excluded: 2026 gives
        // "2026-01-01" and "2027-01-01". The excluded upper bound takes in the whole of 31
        // December. Years are padded to four digits because the dates are compared as text.
        return session_scope(
            [&](Session& s) {
                // One grouped read gives the 24 sums of the year.
                QSqlQuery q = s.exec(
                    QStringLiteral("SELECT CAST(strftime('%m', date_transaction) AS INTEGER), type_transaction, "
                                   "SUM(montant) FROM transactions WHERE statut <> 'annule' "
                                   "AND type_transaction IN ('recette', 'depense') "
                                   "AND date_transaction >= ? AND date_transaction < ? GROUP BY 1, 2"),
                    {QStringLiteral("%1-01-01").arg(annee, 4, 10, QLatin1Char('0')),
                     QStringLiteral("%1-01-01").arg(annee + 1, 4, 10, QLatin1Char('0'))});
                // Thirteen places so that the month number is the index; place 0 stays unused.
                // Starting at zero covers the months for which the query returns no row.
                double recettes[13] = {}, depenses[13] = {};
                while (q.next()) {
                    const int mois = q.value(0).toInt();
                    // A date strftime cannot read gives a NULL month, which toInt turns into 0.
                    // Skipping it also keeps the index within the arrays. Below, a type other than
                    // "recette" can only be "depense", as the query asks for these two alone.
                    if (mois < 1 || mois > 12)
                        continue;
                    (q.value(1).toString() == QLatin1String("recette") ? recettes : depenses)[mois] = q.value(2).toDouble();
                }
                QVariantList donnees;
                // Twelve entries come out even for a year without transactions, so a chart can
                // rely on the positions. A month with receipts of 900 and expenses of 400 has a
                // solde of 500; the balance is of that month alone, not carried over from the one
                // before.
                for (int mois = 1; mois <= 12; ++mois)
                    donnees << QVariantMap{{QStringLiteral("mois"), mois},
                                           {QStringLiteral("mois_nom"), MOIS.at(mois - 1)},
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
