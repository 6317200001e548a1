/*
 * Records, changes, deletes and totals expenses, keeping the expense row, its accounting entry and
 * its till movement in step. Form data is checked first, then the shared functions of
 * depense_controller write through the session they are given, which the controller wraps in
 * unit_of_work so that the parts are stored together or not at all. Signals announcing an addition
 * or a deletion leave only after that unit has returned. The queries build their conditions with
 * shared helpers and run on the same persistent session. Failures do not escape them: they are
 * logged and answered with an empty or zero result.
 */
#include "core/controllers/depense_controller.h"

#include "comptabilite_pelvor/utils/textes.h"
#include "core/config/paiement_config.h"
#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "core/platform/console.h"
#include "core/services/comptabilisation.h"
#include "core/services/ecriture_caisse.h"
#include "core/services/logger_service.h"
#include "core/signals/depense_controller_signals.h"
#include "core/signals/global_signals.h"
#include "core/utils/devise_utils.h"

#include <QRegularExpression>

#include <cmath>
#include <spdlog/logger.h>

namespace {

// The category choice that means no category filter, treated by filtre like an empty text.
const QString kTous = QStringLiteral("Tous");
// Newest day first; the id settles the order of expenses of the same day, so a limited list is
// stable.
const QString kOrdre = QStringLiteral("date_depense DESC, id DESC");

std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("core.controllers.depense_controller"));
}

// A missing key gives an invalid QVariant and a key holding null gives a null one; both count as
// not supplied.
bool absent(const QVariantMap& data, const QString& cle)
{
    const QVariant v = data.value(cle);
    return !v.isValid() || v.isNull();
}

// Year first and zero-padded, so these texts sort in date order, which the range conditions of the
// queries rely on.
QString texte_date(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// A bound of a query: empty means open; an unreadable text is a failure.
QString borne(const QString& texte)
{
    // Goes through a QDate and back so the bound has the padded form: "2024-3-5" becomes
    // "2024-03-05". Left as typed, it would sort after "2024-12-31". Callers must be ready for the
    // DbError thrown on an unreadable text.
    if (texte.isEmpty())
        return QString();
    const QDate d = depense_controller::lire_date(texte);
    if (!d.isValid())
        throw DbError(QStringLiteral("Date invalide : « %1 » (attendu AAAA-MM-JJ)").arg(texte));
    return texte_date(d);
}

// The condition text has no WHERE keyword, so it can go to the mapper or be joined to further
// conditions. The binds stand in the same order as its question marks; code that adds a
// placeholder must add its value at the matching place.
struct Filtre {
    QString where;
    QVariantList binds;
};

// Conditions and values are appended in pairs. For category "Loyer", start "2024-3-5" and no end,
// the text is "categorie = ? AND date_depense >= ?" with the values "Loyer" and "2024-03-05". With
// nothing to filter, both stay empty. The end bound includes its own day.
Filtre filtre(const QString& categorie, const QString& date_debut, const QString& date_fin)
{
    QStringList conditions;
    Filtre f;
    if (!categorie.isEmpty() && categorie != kTous) {
        conditions << QStringLiteral("categorie = ?");
        f.binds << categorie;
    }
    const QString debut = borne(date_debut);
    const QString fin = borne(date_fin);
    if (!debut.isEmpty()) {
        conditions << QStringLiteral("date_depense >= ?");
        f.binds << debut;
    }
    if (!fin.isEmpty()) {
        conditions << QStringLiteral("date_depense <= ?");
        f.binds << fin;
    }
    f.where = conditions.join(QStringLiteral(" AND "));
    return f;
}

// Gives nothing at all for an empty filter, since a WHERE without a condition would be a syntax
// error. The leading space lets callers append it straight after the table name.
QString clause(const Filtre& f)
{
    return f.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + f.where;
}

// The amount of the data: a finite number within the program's limits,
// rounded once to whole francs, above zero. Empty reason when it is good.
QString lire_montant_donnees(const QVariant& v, double& montant)
{
    bool ok = false;
    const double brut = v.toDouble(&ok);
    if (!ok)
        return QStringLiteral("Montant invalide : un nombre est attendu");
    const MontantEntier lu = montant_entier_positif(brut);
    if (!lu.ok())
        return lu.erreur;
    // Written only on success, so the caller's variable keeps its former value when a reason is
    // returned.
    montant = double(*lu.valeur);
    return QString();
}

// The date of the data: absent, null or empty is today.
QString lire_date_donnees(const QVariantMap& data, QDate& date)
{
    const QString texte = absent(data, QStringLiteral("date")) ? QString() : data.value(QStringLiteral("date")).toString();
    if (texte.isEmpty()) {
        date = QDate::currentDate();
        return QString();
    }
    // A text that is present but unreadable is refused instead of falling back to today, so a
    // typing mistake cannot move the expense to another day.
    date = depense_controller::lire_date(texte);
    if (!date.isValid())
        return QStringLiteral("Date invalide : « %1 » (attendu AAAA-MM-JJ)").arg(texte);
    return QString();
}

// The category as the expense keeps it: it names the expense's entry
// ("Dépense #<id> - <catégorie>"), so without control characters.
QString categorie_lue(const QVariantMap& data)
{
    return comptabilite_pelvor::nettoyer_texte(data.value(QStringLiteral("categorie")).toString());
}

// At most 100 characters keep the entry's label within the 255 the books
// hold whatever the id.
QString refus_categorie(const QString& categorie)
{
    // Expects the category already cleaned by categorie_lue, so one made only of dropped control
    // characters is refused here as empty.
    if (categorie.isEmpty())
        return QStringLiteral("La catégorie de la dépense est obligatoire");
    return comptabilite_pelvor::refus_texte_saisi(QStringLiteral("La catégorie de la dépense"), categorie, 100)
        .value_or(QString());
}

// Checks a new expense and fills the record; the reason when it is refused.
QString verifier(const QVariantMap& data, Depense& d)
{
    // The first failed check decides the reason, and the record may be partly filled by then, so a
    // caller must discard it on refusal. Required fields are tested with absent, which means that
    // an empty description is accepted while a missing one is not.
    if (absent(data, QStringLiteral("categorie")))
        return QStringLiteral("La catégorie de la dépense est obligatoire");
    if (QString r = refus_categorie(categorie_lue(data)); !r.isEmpty())
        return r;
    if (absent(data, QStringLiteral("description")))
        return QStringLiteral("La description de la dépense est obligatoire");
    if (absent(data, QStringLiteral("montant")))
        return QStringLiteral("Le montant de la dépense est obligatoire");
    d.categorie = categorie_lue(data);
    d.description = data.value(QStringLiteral("description")).toString();
    // An empty text that is not a null QString: Qt keeps the two apart, and an expense without a
    // beneficiary is given the empty one.
    d.beneficiaire = absent(data, QStringLiteral("beneficiaire")) ? QString(QLatin1String(""))
                                                                  : data.value(QStringLiteral("beneficiaire")).toString();
    if (QString r = lire_montant_donnees(data.value(QStringLiteral("montant")), d.montant); !r.isEmpty())
        return r;
    if (QString r = lire_date_donnees(data, d.date_depense); !r.isEmpty())
        return r;
    d.mode_paiement = absent(data, QStringLiteral("mode_paiement")) ? ModesPaiement::ESPECES
                                                                     : data.value(QStringLiteral("mode_paiement")).toString();
    // A mode supplied as an empty text is treated like a missing one and becomes cash before the
    // mode itself is judged.
    if (d.mode_paiement.isEmpty())
        d.mode_paiement = ModesPaiement::ESPECES;
    // An unknown mode reaches no till while the books would post it to cash.
    return ModesPaiement::refus_mode(d.mode_paiement);
}

QString non_trouvee(qint64 id)
{
    return QStringLiteral("Dépense #%1 non trouvée").arg(id);
}

} // namespace

// ---- the shared write ------------------------------------------------------------

namespace depense_controller {

QDate lire_date(const QString& texte)
{
    // Accepts one or two digits for month and day, so "2024-3-5" is read. The pattern checks only
    // the shape: "2024-02-30" matches it, and QDate then gives an invalid date, the same answer as
    // for a text that does not match.
    static const QRegularExpression forme(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch m = forme.match(texte);
    if (!m.hasMatch())
        return QDate();
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

// Declared ahead because ecrire_depense needs it before its definition below.
DonneesDepense donnees_annonce(const Depense& d);

// Opens no transaction itself, so it must run inside the caller's unit of work: an exception from
// the books or the till then undoes the inserted row as well. The two checks are repeated here for
// callers that do not come through verifier. The negated comparison also refuses NaN, for which
// every ordering test is false.
void ecrire_depense(Session& s, Depense& depense, std::optional<qint64> utilisateur_id)
{
    // Neither the till nor the books take an expense of nothing or less.
    if (!(depense.montant > 0) || !std::isfinite(depense.montant))
        throw DbError(QStringLiteral("Le montant doit être supérieur à 0"));
    // Nor a date the books cannot take (a closed year, outside their years).
    if (const QString refus = comptabilisation::refus_date_depense(depense.date_depense); !refus.isEmpty())
        throw DbError(refus);
    // The insert comes first because the accounting entry and the till reference are both built
    // from the new id.
    Depense::mapper().insert(s, depense);
    comptabilisation::depense(s, donnees_annonce(depense));
    // A mode that does not touch the till is finished here, with its row and its accounting entry
    // written.
    if (!ModesPaiement::impacte_caisse(depense.mode_paiement))
        return;
    caisse::MouvementCaisse m;
    m.type = QStringLiteral("SORTIE");
    m.montant = depense.montant;
    // Expense 42 leaves the till as "DEP-42", and its cancellation comes back as "DEP-42-A". The
    // two formats must stay paired for the movements to be matched.
    m.reference = QStringLiteral("DEP-%1").arg(depense.id);
    m.description = depense.description;
    m.mode_paiement = depense.mode_paiement;
    m.utilisateur_id = utilisateur_id;
    caisse::ecrire_mouvement(s, m);
}

// Needs the caller's unit of work just as ecrire_depense does. An unknown id returns nothing
// before any write; otherwise the deleted record is returned as it stood.
std::optional<Depense> effacer_depense(Session& s, qint64 depense_id, std::optional<qint64> utilisateur_id)
{
    // Read before the removal because the amount, mode and description are still needed for the
    // till movement afterwards.
    std::optional<Depense> d = Depense::mapper().get(s, depense_id);
    if (!d)
        return std::nullopt;
    Depense::mapper().remove(s, depense_id);
    comptabilisation::suppression_depense(s, depense_id);
    // The money goes back as a new incoming movement of the same amount, and this function leaves
    // the earlier outgoing one in place. The test is the one made on writing, so an expense that
    // never reached the till returns nothing to it.
    if (ModesPaiement::impacte_caisse(d->mode_paiement)) {
        caisse::MouvementCaisse m;
        m.type = QStringLiteral("ENTREE");
        m.montant = d->montant;
        m.reference = QStringLiteral("DEP-%1-A").arg(depense_id);
        m.description = QStringLiteral("Annulation dépense: ") + d->description;
        m.mode_paiement = d->mode_paiement;
        m.utilisateur_id = utilisateur_id;
        caisse::ecrire_mouvement(s, m);
    }
    return d;
}

// The same data feeds the accounting entry in ecrire_depense and the global signal in
// annoncer_depense, so a change here reaches both.
DonneesDepense donnees_annonce(const Depense& d)
{
    DonneesDepense a;
    a.depense_id = d.id;
    // Rounded here as well, since the record keeps its amount as a double.
    a.montant = arrondir_montant(d.montant);
    a.categorie = d.categorie;
    a.mode_paiement = d.mode_paiement;
    a.date = d.date_depense;
    a.description = d.description;
    a.beneficiaire = d.beneficiaire.isNull() ? QString(QLatin1String("")) : d.beneficiaire;
    return a;
}

void annoncer_depense(const Depense& d)
{
    // Directly connected slots run inside the emit, so their exceptions would surface here. The
    // expense is already stored at this point; a listener's failure is logged and must not make
    // the addition look failed.
    try {
        emit global_signals().depenses.depense_ajoutee(d.id, donnees_annonce(d));
    } catch (const std::exception& e) {
        journal()->error("Annonce de la dépense #{} : {}", d.id, e.what());
    }
}

void annoncer_suppression(qint64 depense_id)
{
    // Same containment as for an addition: the row is already gone, so a failing listener is only
    // logged. Just the id is sent, as there is no record left to read.
    try {
        emit global_signals().depenses.depense_supprimee(depense_id);
    } catch (const std::exception& e) {
        journal()->error("Annonce de la suppression de la dépense #{} : {}", depense_id, e.what());
    }
}

} // namespace depense_controller

// ---- controller --------------------------------------------------------------------

DepenseController::DepenseController(std::optional<qint64> utilisateur_id)
    : logger(journal())
    , session_manager(get_manager().url())
    , m_utilisateur_id(utilisateur_id)
{
    // The manager is initialised before the session is taken from it. That session is then kept
    // and shared by the methods below, instead of one being opened per call.
    session_manager.init();
    session = session_manager.get_session();
    platform::console(QStringLiteral("💰 DepenseController (session persistante) initialisé"));
}

void DepenseController::close()
{
    // The reads and writes of this controller go through this session, so closing belongs after
    // the last of them.
    session.close();
}

// Lenient where the other date readers refuse: an empty or unreadable text gives today instead of
// a failure. It is therefore unsuitable for checking what a user typed.
QDate DepenseController::_parse_date(const QString& date_str)
{
    const QDate d = depense_controller::lire_date(date_str);
    return d.isValid() ? d : QDate::currentDate();
}

std::optional<Depense> DepenseController::ajouter_depense(const QVariantMap& data)
{
    Depense d;
    // Refused data never opens a unit of work; the reason goes out as it is, without the "Erreur:
    // " prefix used for failures.
    if (const QString refus = verifier(data, d); !refus.isEmpty()) {
        emit depense_signals().erreur(refus);
        return std::nullopt;
    }
    try {
        // The record is captured by reference, so the id it receives inside the unit is available
        // to the messages, signals and return value below.
        unit_of_work(session, [&](Session& s) { depense_controller::ecrire_depense(s, d, m_utilisateur_id); });
    } catch (const caisse::SortieRefusee& e) {
        emit depense_signals().erreur(e.message());   // the till's own sentence, nothing stored
        return std::nullopt;
    } catch (const std::exception& e) {
        // Other failures are logged with their technical text, while the user gets a sentence made
        // from the exception.
        logger->error("Erreur ajout dépense: {}", e.what());
        emit depense_signals().erreur(QStringLiteral("Erreur: ") +
                                      phrase_pour_exception(e, QStringLiteral("la dépense n'a pas été enregistrée")));
        return std::nullopt;
    }
    platform::console(QStringLiteral("✅ Dépense #%1 ajoutée: %2 FCFA - Mode: %3")
                          .arg(d.id)
                          .arg(float_text(d.montant), d.mode_paiement));
    // Two channels follow the completed write: the global signal carries the expense's data, and
    // the controller's own signal only its id. A listener that rereads the table finds the new
    // row.
    depense_controller::annoncer_depense(d);
    emit depense_signals().depense_ajoutee(d.id);
    return d;
}

// Keys left out keep their stored value. Category, date, amount and payment mode may be sent back
// by a form, but only with their stored values; in practice the description and the beneficiary
// can change.
std::optional<Depense> DepenseController::modifier_depense(qint64 depense_id, const QVariantMap& data)
{
    // Carries the reason out of the lambda, whose empty result only says that nothing was changed.
    // Each early return inside sets it first, and a new one must do the same or the user gets an
    // empty message.
    QString refus;
    std::optional<Depense> resultat;
    try {
        resultat = unit_of_work(session, [&](Session& s) -> std::optional<Depense> {
            std::optional<Depense> d = Depense::mapper().get(s, depense_id);
            if (!d) {
                refus = non_trouvee(depense_id);
                return std::nullopt;
            }
            const auto texte = [&](const QString& cle) { return data.value(cle).toString(); };
            if (data.contains(QStringLiteral("beneficiaire")))
                d->beneficiaire = absent(data, QStringLiteral("beneficiaire")) ? QString(QLatin1String(""))
                                                                               : texte(QStringLiteral("beneficiaire"));
            // Copied before the category and the date are assigned, as both are compared with
            // their stored values further down.
            const Depense avant = *d;
            if (data.contains(QStringLiteral("categorie"))) {
                refus = refus_categorie(categorie_lue(data));
                if (!refus.isEmpty())
                    return std::nullopt;
                d->categorie = categorie_lue(data);
            }
            if (data.contains(QStringLiteral("description")))
                d->description = texte(QStringLiteral("description"));
            if (data.contains(QStringLiteral("date"))) {
                // A date key that is null or empty reads as today, so it passes the later
                // comparison only for an expense dated today.
                refus = lire_date_donnees(data, d->date_depense);
                if (!refus.isEmpty())
                    return std::nullopt;
                // Applied even to an unchanged date: an expense in a closed year is refused if the
                // date is sent along, but not on this ground if the key is left out.
                refus = comptabilisation::refus_date_depense(d->date_depense);
                if (!refus.isEmpty())
                    return std::nullopt;
            }
            // Its entry names its account and its day: a new category or
            // date would leave the books on the old ones.
            if (d->categorie != avant.categorie || d->date_depense != avant.date_depense) {
                refus = QStringLiteral("La catégorie et la date d'une dépense enregistrée ne se modifient pas "
                                       ": supprimez-la et saisissez-la de nouveau");
                return std::nullopt;
            }
            bool change_argent = false;
            if (data.contains(QStringLiteral("montant"))) {
                double montant = 0.0;
                refus = lire_montant_donnees(data.value(QStringLiteral("montant")), montant);
                if (!refus.isEmpty())
                    return std::nullopt;
                // Compares after rounding to whole francs: for a stored 5000, an incoming 5000.4
                // reads as 5000 and counts as unchanged.
                change_argent = montant != d->montant;
            }
            if (data.contains(QStringLiteral("mode_paiement")))
                change_argent = change_argent || texte(QStringLiteral("mode_paiement")) != d->mode_paiement;
            // Every stored expense is in the books (posted at once, or by the
            // next start's catch-up) and a drawer-mode one has left the till:
            // its money is changed only by deleting it and entering it again.
            if (change_argent) {
                refus = QStringLiteral("Le montant et le mode de paiement d'une dépense enregistrée ne se modifient pas "
                                       ": supprimez-la et saisissez-la de nouveau");
                return std::nullopt;
            }
            // The only write of the unit, placed after the last check, so a refusal leaves the row
            // untouched.
            Depense::mapper().update(s, *d);
            return d;
        });
    } catch (const std::exception& e) {
        logger->error("Erreur modification dépense: {}", e.what());
        emit depense_signals().erreur(QStringLiteral("Erreur: ") +
                                      phrase_pour_exception(e, QStringLiteral("la dépense n'a pas été modifiée")));
        return std::nullopt;
    }
    // Reached without an exception, so this is a refusal or an unknown id, and refus holds its
    // sentence.
    if (!resultat) {
        emit depense_signals().erreur(refus);
        return std::nullopt;
    }
    platform::console(QStringLiteral("✅ Dépense #%1 modifiée").arg(depense_id));
    return resultat;
}

bool DepenseController::supprimer_depense(qint64 depense_id)
{
    bool trouvee = false;
    try {
        // Row, accounting entry and till movement are undone in one unit. An unknown id is not an
        // exception: it comes back as false and is reported after the block.
        trouvee = unit_of_work(session, [&](Session& s) {
            return depense_controller::effacer_depense(s, depense_id, m_utilisateur_id).has_value();
        });
    } catch (const std::exception& e) {
        logger->error("Erreur suppression dépense: {}", e.what());
        emit depense_signals().erreur(QStringLiteral("Erreur: ") +
                                      phrase_pour_exception(e, QStringLiteral("la dépense n'a pas été supprimée")));
        return false;
    }
    if (!trouvee) {
        emit depense_signals().erreur(non_trouvee(depense_id));
        return false;
    }
    platform::console(QStringLiteral("✅ Dépense #%1 supprimée").arg(depense_id));
    // Announced on both channels, as an addition is, once the unit has completed.
    depense_controller::annoncer_suppression(depense_id);
    emit depense_signals().depense_supprimee(depense_id);
    return true;
}

// An empty answer means either an unknown id or a failed read; only the log tells them apart,
// since no signal is emitted.
std::optional<Depense> DepenseController::get_depense_by_id(qint64 depense_id)
{
    try {
        return Depense::mapper().get(session, depense_id);
    } catch (const std::exception& e) {
        logger->error("Erreur récupération dépense: {}", e.what());
        return std::nullopt;
    }
}

// ---- queries -------------------------------------------------------------------------

std::vector<Depense> DepenseController::get_depenses(const QString& categorie, const QString& date_debut,
                                                     const QString& date_fin, int limit)
{
    try {
        // Built inside the try because an unreadable bound throws. Unlike the two narrower lists
        // below, this one also reports its failure to the screen through erreur.
        const Filtre f = filtre(categorie, date_debut, date_fin);
        return Depense::mapper().select(session, f.where, f.binds, kOrdre, limit);
    } catch (const std::exception& e) {
        logger->error("Erreur récupération dépenses: {}", e.what());
        emit depense_signals().erreur(QStringLiteral("Erreur chargement: ") + phrase_pour_exception(e));
        return {};
    }
}

std::vector<Depense> DepenseController::get_depenses_by_categorie(const QString& categorie, int limit)
{
    try {
        // A null category gives an empty list without a query. The text is otherwise matched
        // literally, so "Tous" has no special meaning here, unlike in get_depenses.
        if (categorie.isNull())
            return {};
        return Depense::mapper().select(session, QStringLiteral("categorie = ?"), {categorie}, kOrdre, limit);
    } catch (const std::exception& e) {
        logger->error("Erreur récupération dépenses par catégorie: {}", e.what());
        return {};
    }
}

std::vector<Depense> DepenseController::get_depenses_by_periode(const QString& date_debut, const QString& date_fin,
                                                                int limit)
{
    try {
        // An empty bound would mean an open range to filtre, so both are required beforehand. The
        // exception is caught just below: the caller sees an empty list and the reason goes to the
        // log.
        if (date_debut.isEmpty() || date_fin.isEmpty())
            throw DbError(QStringLiteral("Les deux dates de la période sont obligatoires"));
        const Filtre f = filtre(QString(), date_debut, date_fin);
        return Depense::mapper().select(session, f.where, f.binds, kOrdre, limit);
    } catch (const std::exception& e) {
        logger->error("Erreur récupération dépenses par période: {}", e.what());
        return {};
    }
}

StatsDepenses DepenseController::get_stats(const QString& date_debut, const QString& date_fin)
{
    StatsDepenses r;
    try {
        const Filtre f = filtre(QString(), date_debut, date_fin);
        // SUM over no rows is NULL, hence the COALESCE. An aggregate without GROUP BY yields
        // exactly one row, which is why next is called without a test.
        QSqlQuery q = session.exec(QStringLiteral("SELECT COALESCE(SUM(montant), 0), COUNT(*) FROM depenses") + clause(f),
                                   f.binds);
        q.next();
        r.total = q.value(0).toDouble();
        r.nombre = q.value(1).toLongLong();
        // Leaves before the average, which would divide by zero, and before the two frequency
        // queries; the other fields keep their defaults.
        if (r.nombre == 0)
            return r;
        // The mean per expense: three expenses totalling 15000 give 5000.
        r.moyenne = r.total / double(r.nombre);
        // Ties go to the value met first in the rows' order.
        const auto le_plus_frequent = [&](const QString& colonne, const QString& condition) {
            // Joins the period and the extra condition only where each exists. The extra condition
            // must contain no placeholder, because only the period's values are bound.
            const QString where = f.where.isEmpty() ? condition
                                  : condition.isEmpty() ? f.where
                                                        : f.where + QStringLiteral(" AND ") + condition;
            // The column name is inserted in the SQL text, as a placeholder cannot stand for a
            // column; it must remain a fixed name from this method. Groups are ordered by size,
            // then by their earliest row.
            QSqlQuery t = session.exec(QStringLiteral("SELECT %1 FROM depenses%2 GROUP BY %1 ORDER BY COUNT(*) DESC, "
                                                      "MIN(rowid) ASC LIMIT 1")
                                           .arg(colonne, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                                       f.binds);
            return t.next() ? std::optional<QString>(t.value(0).toString()) : std::nullopt;
        };
        // The category is ranked without an extra condition, whereas the mode ignores empty and
        // NULL values and falls back to cash when no row has one.
        r.top_categorie = le_plus_frequent(QStringLiteral("categorie"), QString()).value_or(QStringLiteral("Aucune"));
        r.top_mode = le_plus_frequent(QStringLiteral("mode_paiement"),
                                      QStringLiteral("mode_paiement IS NOT NULL AND mode_paiement <> ''"))
                         .value_or(ModesPaiement::ESPECES);
        return r;
    } catch (const std::exception& e) {
        logger->error("Erreur calcul stats: {}", e.what());
        // A new result is returned because the first one may already hold a total without the
        // rest.
        StatsDepenses echec;
        echec.top_mode = ModesPaiement::ESPECES;
        return echec;
    }
}

std::vector<TotalCategorie> DepenseController::get_stats_par_categorie(const QString& date_debut,
                                                                      const QString& date_fin)
{
    try {
        const Filtre f = filtre(QString(), date_debut, date_fin);
        // Groups come out in the order in which each category first appears in the table, not by
        // amount or name.
        QSqlQuery q = session.exec(QStringLiteral("SELECT categorie, SUM(montant) FROM depenses") + clause(f) +
                                       QStringLiteral(" GROUP BY categorie ORDER BY MIN(rowid)"),
                                   f.binds);
        std::vector<TotalCategorie> out;
        while (q.next())
            out.push_back({q.value(0).toString(), q.value(1).toDouble()});
        return out;
    } catch (const std::exception& e) {
        logger->error("Erreur calcul stats par catégorie: {}", e.what());
        return {};
    }
}

QStringList DepenseController::get_categories()
{
    try {
        // Empty and NULL categories are left out of the choices. No order is requested, so a
        // caller needing a sorted list must sort it.
        QSqlQuery q = session.exec(
            QStringLiteral("SELECT DISTINCT categorie FROM depenses WHERE categorie IS NOT NULL AND categorie <> ''"));
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    } catch (const std::exception& e) {
        logger->error("Erreur récupération catégories: {}", e.what());
        return {};
    }
}

double DepenseController::get_total_depenses(std::optional<int> annee, std::optional<int> mois)
{
    try {
        QString where;
        QVariantList binds;
        // A missing or zero year means the whole table, and the month is then ignored, even an
        // invalid one.
        if (annee && *annee != 0) {
            QDate debut, fin;
            // A missing or zero month selects the full year, from 1 January up to, but not
            // including, the next 1 January.
            if (!mois || *mois == 0) {
                debut = QDate(*annee, 1, 1);
                fin = QDate(*annee + 1, 1, 1);
            } else {
                if (*mois < 1 || *mois > 12)
                    throw DbError(QStringLiteral("Mois invalide : %1").arg(*mois));
                debut = QDate(*annee, *mois, 1);
                // The end is the first day of the following month and is excluded by the query, so
                // month lengths do not matter. For December 2024 the range runs from 2024-12-01 to
                // before 2025-01-01.
                fin = debut.addMonths(1);
            }
            if (!debut.isValid() || !fin.isValid())
                throw DbError(QStringLiteral("Année invalide : %1").arg(*annee));
            where = QStringLiteral(" WHERE date_depense >= ? AND date_depense < ?");
            binds << texte_date(debut) << texte_date(fin);
        }
        QSqlQuery q = session.exec(QStringLiteral("SELECT COALESCE(SUM(montant), 0) FROM depenses") + where, binds);
        return q.next() ? q.value(0).toDouble() : 0.0;
    } catch (const std::exception& e) {
        // A failure and a period without expenses both give 0; only the log distinguishes them.
        logger->error("Erreur calcul total dépenses: {}", e.what());
        return 0.0;
    }
}

CartesDepenses DepenseController::get_cartes(const QString& categorie, const QString& date_debut,
                                             const QString& date_fin, const QDate& aujourdhui)
{
    CartesDepenses c;
    try {
        const Filtre f = filtre(categorie, date_debut, date_fin);
        // The filter as a prefix for further conditions, ending in AND, or nothing when there is
        // no filter. The two later queries put it directly before their own condition.
        const QString et = f.where.isEmpty() ? QString() : f.where + QStringLiteral(" AND ");
        // Count and total per category in one pass over the category index
        // (the whole selection's figures are their sums); today and the month
        // are two seeks on the date index. A test on the date of every row
        // would cost more than the pass itself.
        QSqlQuery q = session.exec(QStringLiteral("SELECT categorie, COUNT(*), COALESCE(SUM(montant), 0) FROM depenses") +
                                       clause(f) + QStringLiteral(" GROUP BY categorie"),
                                   f.binds);
        // Tracks the highest count so far and the categories that reach it. With counts 3, 5 and
        // 5, the first is dropped when the second exceeds it, and the third joins the second as a
        // tie.
        qint64 plus = 0;
        QStringList premieres;
        while (q.next()) {
            const qint64 n = q.value(1).toLongLong();
            c.nombre += n;
            c.total += q.value(2).toDouble();
            if (n > plus) {
                plus = n;
                premieres = {q.value(0).toString()};
            } else if (n == plus) {
                premieres << q.value(0).toString();
            }
        }
        // Nothing selected: the cards keep their default values and the remaining queries are
        // skipped.
        if (c.nombre == 0)
            return c;
        const QDate debut_mois(aujourdhui.year(), aujourdhui.month(), 1);
        // The filter prefix appears in both subqueries, so its values are bound twice: filter,
        // today, filter, first day, last day. BETWEEN includes both ends; for 10 February 2024 the
        // month is 2024-02-01 to 2024-02-29. Today's and the month's figures stay within the
        // chosen filter, so a period outside them gives 0.
        QVariantList binds = f.binds;
        binds << texte_date(aujourdhui) << f.binds << texte_date(debut_mois)
              << texte_date(debut_mois.addMonths(1).addDays(-1));
        QSqlQuery p = session.exec(
            QStringLiteral("SELECT (SELECT COALESCE(SUM(montant), 0) FROM depenses WHERE %1date_depense = ?),"
                           " (SELECT COALESCE(SUM(montant), 0) FROM depenses WHERE %1date_depense BETWEEN ? AND ?)")
                .arg(et),
            binds);
        if (p.next()) {
            c.aujourdhui = p.value(0).toDouble();
            c.mois = p.value(1).toDouble();
        }
        // At least one row was counted here, so the list holds a category: the sole leader, or a
        // provisional one when several tie.
        c.top_categorie = premieres.value(0);
        if (premieres.size() > 1) {
            // A tie goes to the category of the newest expense, as the list
            // shows it: down the date index to the first of them ("+" keeps
            // the planner off the category index, which would sort them all).
            QVariantList b = f.binds;
            // The tied categories follow the filter's values, matching the IN list, which has one
            // question mark for each: two ties give "?,?".
            b << QVariantList(premieres.begin(), premieres.end());
            QSqlQuery t = session.exec(QStringLiteral("SELECT categorie FROM depenses WHERE %1+categorie IN (%2)"
                                                      " ORDER BY date_depense DESC, id DESC LIMIT 1")
                                           .arg(et, QStringList(premieres.size(), QStringLiteral("?")).join(u',')),
                                       b);
            // Without a row, the provisional choice made above stands.
            if (t.next())
                c.top_categorie = t.value(0).toString();
        }
    } catch (const std::exception& e) {
        logger->error("Erreur calcul des cartes de dépenses: {}", e.what());
        // Returns new, default cards, so figures gathered before the failure are not shown beside
        // missing ones.
        return CartesDepenses{};
    }
    return c;
}
