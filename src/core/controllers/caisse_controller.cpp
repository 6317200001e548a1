/*
 * Records cash movements and daily closings, and computes the drawer's balance with one SQL
 * statement shared by every reader. The three public writers funnel into ecrire, which validates
 * the amount and mode first, then runs the fund or balance check and the insert inside one session
 * scope. Payments made elsewhere arrive through the writer installed by installer_ecrivain_caisse,
 * which applies the same balance check but refuses by throwing. The prepared balance statement is
 * cached per connection, replaced when the connection changes and dropped after a failed balance
 * read.
 */
#include "core/controllers/caisse_controller.h"

#include "core/config/paiement_config.h"
#include "core/db/erreurs_db.h"
#include "core/db/session.h"
#include "core/services/comptabilite/validators.h"
#include "core/services/ecriture_caisse.h"
#include "core/services/logger_service.h"
#include "core/utils/devise_utils.h"

#include <QSqlQuery>

#include <cmath>

namespace {

std::shared_ptr<spdlog::logger> journal()
{
    return get_logger(QStringLiteral("core.controllers.caisse_controller"));
}

// "mode_paiement IN (?, …)" over the modes that move the drawer.
QString modes_tiroir(QVariantList& binds)
{
    QStringList marques;
    for (const QString& mode : ModesPaiement::LISTE_COMPLETE())
        if (ModesPaiement::impacte_caisse(mode)) {
            // One mark and one value are added together, so the nth "?" matches the nth bind;
            // sql_solde relies on this when it replaces the marks in order.
            marques << QStringLiteral("?");
            binds << mode;
        }
    return QStringLiteral("mode_paiement IN (%1)").arg(marques.join(QStringLiteral(", ")));
}

// Gives the exclusive upper bound of a day's range as text: 2024-01-31 gives "2024-02-01". A
// stored "2024-01-31 23:59:59.999000" sorts before it, so "date >= day AND date < next day" takes
// in the last fraction of a second without naming it.
QString jour_suivant(const QDate& jour)
{
    return jour.addDays(1).toString(Qt::ISODate);
}

// The drawer cannot give more than it holds. `solde` is the balance
// statement prepared on the exit's own connection: read inside the exit's
// write transaction, no other program can take the same francs between this
// read and the exit's write.
std::optional<QString> refus_au_dela_du_solde(QSqlQuery& solde, double montant, const QString& mode)
{
    if (!ModesPaiement::impacte_caisse(mode))
        return std::nullopt;   // a mobile-money or bank exit takes nothing from the drawer
    solde.bindValue(QStringLiteral(":moment"), datetime_to_db(QDateTime::currentDateTime()));
    Session::exec(solde);
    const double contenu = solde.next() ? solde.value(0).toDouble() : 0.0;
    // The statement is kept for later calls; finish() ends the current read and leaves it prepared
    // for the next bind.
    solde.finish();
    // Both sides are compared in whole francs, so a fraction in the stored sum cannot decide the
    // outcome. Equality passes, which lets the drawer be emptied: with 5000 in it, an exit of 5000
    // is accepted and one of 5001 is refused.
    if (arrondir_montant(montant) <= arrondir_montant(contenu))
        return std::nullopt;
    return QStringLiteral("La caisse ne contient que %1 : la sortie de %2 est refusée.")
        .arg(texte_fcfa(contenu), texte_fcfa(montant));
}

} // namespace

void installer_ecrivain_caisse()
{
    // The check and the record both run on the session handed in, so they belong to the caller's
    // unit of work. This callback returns nothing, so throwing is how a refusal reaches the caller
    // and stops the insert below.
    caisse::installer_ecrivain([](Session& s, const caisse::MouvementCaisse& m) {
        // Every road's cash exit (a purchase, a supplier payment, an expense,
        // a cancelled customer payment) meets the till page's own check.
        if (m.type == MouvementCaisse::SORTIE) {
            // The text does not change while the program runs, so it is built once. No
            // CaisseController instance exists on this path, hence the statement comes from the
            // session itself and not from Requetes.
            static const QString sql = CaisseController::sql_solde();
            if (auto refus = refus_au_dela_du_solde(s.preparee(sql), m.montant, m.mode_paiement))
                throw caisse::SortieRefusee(*refus);
        }
        MouvementCaisse::enregistrer(s, m.type, m.montant, m.description, m.mode_paiement, m.reference,
                                     m.utilisateur_id);
    });
}

// The balance is read often (after every operation of the page): one
// statement, consistent on its own, prepared once per connection.
struct CaisseController::Requetes {
    explicit Requetes(Session& s)
        : identite(s.identite_connexion()), solde(s.prepare(CaisseController::sql_solde()))
    {
    }

    // Identity of the connection `solde` was prepared on; requetes() compares it with the current
    // session's to decide whether the statement can be reused.
    QString identite;
    QSqlQuery solde;
};

// The latest fund at the moment (a step down its index) sets the day the
// sum starts from; without any fund the sum covers every movement.
QString CaisseController::sql_solde()
{
    QVariantList modes;
    const QString filtre = modes_tiroir(modes);
    // Exits count as negative, and the sum starts at the beginning of the fund's day, not at the
    // fund's own time. With an entry of 2000 at 07:00, a fund of 10000 at 08:30 and an exit of
    // 3000 at noon, the result is 2000 + 10000 - 3000 = 9000, and earlier days are left out. The
    // fund is itself an ENTREE row, so it is summed like the others and needs no separate term.
    QString sql = QStringLiteral(
        "SELECT COALESCE(SUM(CASE WHEN type_mouvement = 'ENTREE' THEN montant ELSE -montant END), 0) "
        "FROM mouvements_caisse WHERE date <= :moment AND date >= COALESCE((SELECT substr(date, 1, 10) "
        "FROM mouvements_caisse WHERE fond_initial = 1 AND date <= :moment ORDER BY date DESC LIMIT 1), '') "
        "AND ") + filtre;
    // The modes are the program's own constant codes, never user text.
    for (const QVariant& m : modes)
        sql.replace(sql.indexOf(QLatin1Char('?')), 1, QLatin1Char('\'') + m.toString() + QLatin1Char('\''));
    // With the modes written in, the named :moment is the only kind of placeholder left. Qt does
    // not allow named and positional placeholders in one statement, so a "?" must not be added
    // back.
    return sql;
}

CaisseController::CaisseController() = default;
CaisseController::~CaisseController() = default;

CaisseController::Requetes& CaisseController::requetes(Session& s) const
{
    // A prepared statement belongs to its connection, so another identity forces a new one. The
    // returned reference holds only until the next replacement here or the reset in get_solde_au;
    // callers must not keep it.
    if (!m_requetes || m_requetes->identite != s.identite_connexion())
        m_requetes = std::make_unique<Requetes>(s);
    return *m_requetes;
}

std::optional<double> CaisseController::get_solde_actuel() const
{
    return get_solde_au(QDateTime::currentDateTime());
}

std::optional<double> CaisseController::get_solde_au(const QDateTime& moment) const
{
    try {
        Session s = get_manager().get_session();
        QSqlQuery& q = requetes(s).solde;
        q.bindValue(QStringLiteral(":moment"), datetime_to_db(moment));
        Session::exec(q);
        // The statement always gives one row: none is a failed read.
        if (!q.next())
            throw DbError(QStringLiteral("Le solde de la caisse n'a pas été lu"));
        const double solde = q.value(0).toDouble();
        q.finish();
        return solde;
    } catch (const std::exception& e) {
        // Drops the statement after any failure, so the next read prepares a fresh one and does
        // not reuse one left in an unknown state.
        m_requetes.reset();
        journal()->error("Erreur calcul solde caisse: {}", e.what());
        return std::nullopt;
    }
}

ResumeCaisseJour CaisseController::get_mouvements_par_jour(const QString& date) const
{
    try {
        // Parsing is strict: text that is not a real calendar day, such as "2024-02-30", throws
        // below into this method's own catch, which logs it and returns an empty summary.
        const QDate jour = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
        if (!jour.isValid())
            throw std::invalid_argument("date illisible");
        return session_scope(
            [&](Session& s) {
                ResumeCaisseJour r;
                r.mouvements = MouvementCaisse::mapper().select(s, QStringLiteral("date >= ? AND date < ?"),
                                                                {jour.toString(Qt::ISODate), jour_suivant(jour)},
                                                                QStringLiteral("date, id"));
                // The totals cover all modes and include the opening fund as an entry, so entries
                // less exits need not equal the drawer's balance, which counts only the modes that
                // move the drawer.
                for (const MouvementCaisse& m : r.mouvements) {
                    if (m.est_entree()) {
                        r.total_entrees += m.montant;
                        ++r.nb_entrees;
                    } else {
                        r.total_sorties += m.montant;
                        ++r.nb_sorties;
                    }
                }
                return r;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        journal()->error("Erreur lecture caisse du {}: {}", date.toStdString(), e.what());
        return {};
    }
}

std::vector<MouvementCaisse> CaisseController::get_historique(int limite) const
{
    try {
        return session_scope(
            [&](Session& s) {
                // The id separates movements with the same date, so their order is stable. A
                // negative limit is raised to 0 before it reaches the mapper.
                return MouvementCaisse::mapper().select(s, QString(), {}, QStringLiteral("date DESC, id DESC"),
                                                        std::max(0, limite));
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        journal()->error("Erreur historique caisse: {}", e.what());
        return {};
    }
}

QVariantMap CaisseController::mouvement_to_dict(const MouvementCaisse& m)
{
    return QVariantMap{
        {QStringLiteral("date"), m.date.toString(QStringLiteral("dd/MM/yyyy HH:mm"))},
        {QStringLiteral("type"), m.type_mouvement},
        {QStringLiteral("montant"), m.montant},
        {QStringLiteral("motif"), m.motif},
        {QStringLiteral("mode_paiement"), m.mode_paiement},
        {QStringLiteral("fond_initial"), m.fond_initial},
    };
}

ResultatCaisse CaisseController::ecrire(const QString& type, double montant, const QString& motif, const QString& mode,
                                       const QString& reference, bool fond, const QString& succes)
{
    // Amount and mode are settled before a session is opened. From here on only the rounded value
    // is used, so the balance check, the stored row and the message agree: 12.5 is checked, stored
    // and shown as 13.
    const MontantEntier lu = montant_entier_positif(montant);
    if (!lu.ok())
        return {false, lu.erreur + QLatin1Char('.')};
    if (const QString refus = ModesPaiement::refus_mode(mode, true); !refus.isEmpty())
        return {false, refus};
    const double arrondi = double(*lu.valeur);
    try {
        // The scope returns the refusal, or nullopt once the movement is recorded. Each refusal
        // returns before the insert, so nothing has been written by then; exceptions are left for
        // real failures and get a translated message below.
        const std::optional<QString> refus = session_scope([&](Session& s) -> std::optional<QString> {
            if (fond) {
                // The fund is counted in the same unit of work as the insert that follows. The
                // range covers the whole current day, so a fund entered at 08:00 blocks another at
                // 18:00.
                const QDate aujourdhui = QDate::currentDate();
                if (MouvementCaisse::mapper().count(s, QStringLiteral("fond_initial = 1 AND date >= ? AND date < ?"),
                                                    {aujourdhui.toString(Qt::ISODate), jour_suivant(aujourdhui)})
                    > 0)
                    return QStringLiteral("La caisse initiale du jour est déjà enregistrée.");
            }
            if (type == MouvementCaisse::SORTIE)
                if (auto refus = refus_au_dela_du_solde(requetes(s).solde, arrondi, mode))
                    return refus;
            MouvementCaisse::enregistrer(s, type, arrondi, motif, mode, reference, m_utilisateur_id, fond);
            return std::nullopt;
        });
        if (refus)
            return {false, *refus};
        return {true, succes.arg(texte_fcfa(arrondi))};
    } catch (const std::exception& e) {
        return {false, traduire_erreur_db(e, QStringLiteral("le mouvement de caisse n'a pas été enregistré"))};
    }
}

ResultatCaisse CaisseController::cloturer_caisse(const QDate& jour, double solde_theorique, double solde_reel,
                                                 const QString& observations, const QString& operateur)
{
    if (!jour.isValid())
        return {false, QStringLiteral("La date de la clôture est illisible.")};
    // The years every dated event of the shop takes (2000 to next year).
    if (const auto annee = comptabilite::ExerciceValidator::valider_code(QString::number(jour.year()));
        !annee.est_valide)
        return {false, QStringLiteral("Date de la clôture refusée (%1) : %2.")
                           .arg(jour.toString(QStringLiteral("dd/MM/yyyy")), annee.message.value_or(QString()))};
    // The finiteness test is needed because NaN < 0 is false and would pass the sign test. Only
    // the counted cash must be at least 0; the sign of the theoretical balance is not tested.
    if (!std::isfinite(solde_reel) || solde_reel < 0 || !montant_dans_limites(solde_reel)
        || !montant_dans_limites(solde_theorique))
        return {false, QStringLiteral("Le solde compté doit être un montant positif ou nul.")};
    try {
        session_scope([&](Session& s) {
            ClotureCaisse c;
            c.jour = jour;
            c.date = QDateTime::currentDateTime();
            c.solde_theorique = double(arrondir_montant(solde_theorique));
            c.solde_reel = double(arrondir_montant(solde_reel));
            // Both balances are rounded before the subtraction, so the gap is a whole number that
            // matches the two stored figures. Counting 9500 against a theoretical 10000 gives
            // -500: a negative gap means cash is missing.
            c.ecart = c.solde_reel - c.solde_theorique;
            c.observations = observations.trimmed();
            c.operateur = operateur;
            c.utilisateur_id = m_utilisateur_id;
            // A closing is inserted, never updated, so one day can hold several;
            // get_cloture_du_jour picks the newest.
            ClotureCaisse::mapper().insert(s, c);
        });
        journal()->info("Clôture de caisse du {} enregistrée", jour.toString(Qt::ISODate).toStdString());
        return {true, QStringLiteral("Caisse clôturée avec succès !")};
    } catch (const std::exception& e) {
        return {false, traduire_erreur_db(e, QStringLiteral("la clôture n'a pas été enregistrée"))};
    }
}

std::optional<ClotureCaisse> CaisseController::get_cloture_du_jour(const QDate& jour) const
{
    try {
        return session_scope(
            [&](Session& s) -> std::optional<ClotureCaisse> {
                auto lignes = ClotureCaisse::mapper().select(s, QStringLiteral("jour = ?"), {date_to_db(jour)},
                                                             QStringLiteral("date DESC, id DESC"), 1);
                if (lignes.empty())
                    return std::nullopt;
                return lignes.front();
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        journal()->error("Erreur lecture clôture du {}: {}", jour.toString(Qt::ISODate).toStdString(), e.what());
        return std::nullopt;
    }
}

ResultatCaisse CaisseController::initialiser_caisse_jour(double montant, const QString& motif)
{
    // The `true` marks the movement as the day's fund, which turns on the once-a-day check in
    // ecrire and makes sql_solde start from this day. The mode is fixed to cash.
    return ecrire(MouvementCaisse::ENTREE, montant, motif, ModesPaiement::ESPECES, QString(), true,
                  QStringLiteral("Caisse initialisée avec %1."));
}

ResultatCaisse CaisseController::entree_caisse(double montant, const QString& motif, const QString& mode_paiement)
{
    return ecrire(MouvementCaisse::ENTREE, montant, motif, mode_paiement, QString(), false,
                  QStringLiteral("Entrée de %1 enregistrée."));
}

ResultatCaisse CaisseController::sortie_caisse(double montant, const QString& motif, const QString& mode_paiement,
                                              const QString& reference)
{
    // The SORTIE type is what makes ecrire compare the amount with the drawer's balance before
    // recording it.
    return ecrire(MouvementCaisse::SORTIE, montant, motif, mode_paiement, reference, false,
                  QStringLiteral("Sortie de %1 enregistrée."));
}
