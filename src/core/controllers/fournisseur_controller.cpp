/*
 * Keeps supplier records and settles what the shop owes, on a single session held for the life of
 * the object. A payment is first checked for mode and amount without touching the database, then
 * one unit of work reads the debt, refuses or lowers it, writes the payment with its till exit and
 * books it. Business refusals travel out of the unit of work as text in the returned value, while
 * exceptions are caught outside it and turned into a French phrase. Signals go out only after the
 * unit of work has returned, so listeners hear of stored changes. Payment refusals come back in
 * the result, whereas refused record writes go through the `erreur` signal.
 */
#include "core/services/comptabilisation.h"
#include "core/controllers/fournisseur_controller.h"

#include "core/config/paiement_config.h"
#include "core/db/base.h"
#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "core/db/models/paiement_fournisseur.h"
#include "core/platform/console.h"
#include "core/services/ecriture_caisse.h"
#include "core/services/repartition_paiement.h"
#include "core/services/logger_service.h"
#include "core/signals/fournisseur_signals.h"
#include "core/signals/global_signals.h"
#include "core/utils/devise_utils.h"

#include <spdlog/logger.h>

#include <QDateTime>

namespace {

// The invoice type that marks a purchase; it is bound beside the supplier id wherever unpaid
// purchases are looked up.
const QString kAchat = QStringLiteral("ACHAT");

// A key that is missing, null or the empty text.
bool vide(const QVariantMap& data, const QString& cle)
{
    // `value()` on a missing key gives an invalid variant, so one lookup covers both an absent key
    // and an empty value.
    const QVariant v = data.value(cle);
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

// The value as given: null stays null.
QString valeur(const QVariant& v)
{
    // Null has to stay distinct from empty text here: in an update it carries "no value" through
    // to the column, which a required column then refuses.
    return !v.isValid() || v.isNull() ? QString() : v.toString();
}

// E-mail and address: the empty text and a missing key store no value.
QString optionnel(const QVariantMap& data, const QString& cle)
{
    return vide(data, cle) ? QString() : data.value(cle).toString();
}

// Telephone and contact at creation: a missing key is the empty text.
QString ou_vide(const QVariantMap& data, const QString& cle)
{
    // Only an absent key takes the fallback. A key present with a null value goes through `valeur`
    // and stays null.
    return data.contains(cle) ? valeur(data.value(cle)) : QString(QLatin1String(""));
}

// Shared by the full list and the search, so both show suppliers in the same order.
const QString& ordre_nom()
{
    static const QString o = QStringLiteral("\"Nom_Fournisseur\" ASC");
    return o;
}

// Shared by the unpaid list and the spreading of a global payment, so both agree on what is
// unpaid. Two values must be bound in this order: supplier id, then invoice type. The comparison
// is strict: a purchase of 50,000 with 50,000 paid is left out, one with 49,999 paid is still in.
const QString& sql_impayees()
{
    static const QString w = QStringLiteral(
        "\"ID_Fournisseur\" = ? AND \"Type_Facture\" = ? AND \"Montant_Paye\" < \"Total_Montant\"");
    return w;
}

// The checks every supplier payment makes before anything is read: a known
// mode that moves money now (a debt is not paid with another debt), an
// amount taken in whole francs. The reason when refused; else `montant`
// holds the rounded amount.
QString verifier_paiement(double& montant, const QString& mode)
{
    // The mode is judged before the amount, so when both are wrong the user reads the reason about
    // the mode.
    if (const QString refus = ModesPaiement::refus_mode(mode, true); !refus.isEmpty())
        return refus;
    const MontantEntier lu = montant_entier_positif(montant);
    if (!lu.ok())
        return lu.erreur;
    // Written back into the caller's variable: the comparisons with the debt, the rows stored and
    // the success message all use this whole amount, not the one first typed.
    montant = double(*lu.valeur);
    return QString();
}

// What a committed supplier payment announces.
struct PaiementFait {
    // Not empty means refused, and the other members are then not to be used. It is tested after
    // the unit of work, before anything is announced.
    QString refus;
    qint64 fournisseur_id = 0;
    // The debt left after the payment, set by the caller before `enregistrer`, which does not fill
    // it.
    double solde = 0.0;
    DonneesPaiementFournisseur donnees;
};

// The payment row and, for a drawer mode, the till exit, in the caller's
// unit of work.
void enregistrer(Session& s, const Fournisseur& f, std::optional<qint64> facture_id, double montant,
                 const QString& mode, const QString& description, std::optional<qint64> utilisateur_id,
                 PaiementFait& r)
{
    // A payment on the whole debt comes with no invoice id, and the row then names none.
    PaiementFournisseur p;
    p.fournisseur_id = f.ID_Fournisseur;
    p.facture_id = facture_id;
    p.montant = montant;
    p.mode_paiement = mode;
    p.description = description;
    p.utilisateur_id = utilisateur_id;
    // Must come before the announcement data is filled: `p.id` is read below as the payment's
    // number, which the spreading over purchases needs as well.
    PaiementFournisseur::mapper().insert(s, p);

    // A mode that does not touch the drawer leaves a payment row and a lower debt but no till
    // movement, so the cash count does not move.
    if (ModesPaiement::impacte_caisse(mode)) {
        caisse::MouvementCaisse m;
        m.type = QStringLiteral("SORTIE");
        m.montant = montant;
        // The reference carries the supplier's id, not the payment's: two cash payments to
        // supplier 7 both read "FOUR-7".
        m.reference = QStringLiteral("FOUR-%1").arg(f.ID_Fournisseur);
        m.description = QStringLiteral("Paiement fournisseur ") + f.Nom_Fournisseur;
        m.mode_paiement = mode;
        m.utilisateur_id = utilisateur_id;
        caisse::ecrire_mouvement(s, m);
    }

    r.fournisseur_id = f.ID_Fournisseur;
    auto& d = r.donnees;
    d.paiement_id = p.id;
    d.fournisseur_id = f.ID_Fournisseur;
    d.fournisseur_nom = f.Nom_Fournisseur;
    d.facture_id = facture_id;
    d.montant = montant;
    d.mode_paiement = mode;
    d.date = QDateTime::currentDateTime();
    // Booked last, because it takes the completed data, and through the same session `s`, so that
    // it belongs to the caller's unit of work like the rows above.
    comptabilisation::paiement_fournisseur(s, d);
}

// Spreads a payment on the debt as a whole over the supplier's unpaid
// purchases, oldest first, in the payment's unit of work, and keeps each
// purchase's share: the books' catch-up then tells what a purchase had paid
// when it was recorded from what this payment raised on it.
void repartir_sur_achats(Session& s, qint64 fournisseur_id, qint64 paiement_id, double montant)
{
    // The sort decides which purchase is served first. The invoice id settles purchases of the
    // same date, so the order does not depend on how the database returns equal rows.
    const std::vector<Facture> factures =
        Facture::mapper().select(s, sql_impayees(), {fournisseur_id, kAchat},
                                 QStringLiteral("\"Date_Facture\" ASC, \"ID_Facture\" ASC"));
    repartir_et_garder_les_parts<PartPaiementFournisseur>(s, factures, paiement_id, montant);
}

// To be called only once the unit of work has returned without a refusal: listeners may read the
// database again and must find the new debt there.
void annoncer(const PaiementFait& r, spdlog::logger& logger)
{
    // Sends the new balance itself, so a listener can refresh one supplier without a read.
    emit fournisseur_signals().dette_modifiee(r.fournisseur_id, r.solde);
    emit fournisseur_signals().fournisseur_liste_modifiee();
    try {
        // This signal has listeners beyond the supplier windows, so what they throw is logged with
        // the payment's number and the caller still reports success.
        emit global_signals().paiements.paiement_fournisseur_effectue(r.donnees.paiement_id, r.donnees);
    } catch (const std::exception& e) {
        // The payment is stored: a listener's failure does not undo it.
        logger.error("Erreur annonce paiement fournisseur {}: {}", r.donnees.paiement_id, e.what());
    }
}

} // namespace

FournisseurController::FournisseurController()
    : logger(get_logger(QStringLiteral("core.controllers.fournisseur_controller")))
    , session_manager(get_manager().url())
{
    // The manager is initialised before a session is taken from it. The session is declared after
    // the manager in the class, so it is destroyed first.
    session_manager.init();
    session = session_manager.get_session();
    platform::console(QStringLiteral("🔧 FournisseurController (session persistante) initialisé"));
}

void FournisseurController::close()
{
    // Reads and writes of this class all run on this one session, so call this when no further
    // operation is expected from the controller.
    session.close();
}

// ---- records ---------------------------------------------------------------------

std::optional<Fournisseur> FournisseurController::ajouter_fournisseur(const QVariantMap& data)
{
    // Refused before the unit of work opens. A name made only of spaces is not empty and passes
    // this test.
    if (vide(data, QStringLiteral("Nom_Fournisseur"))) {
        emit fournisseur_signals().erreur(QStringLiteral("Le nom du fournisseur est obligatoire"));
        return std::nullopt;
    }
    // Declared outside the `try` because the id obtained by the insert is read after it, for the
    // signal and the returned record.
    Fournisseur f;
    try {
        f.Nom_Fournisseur = data.value(QStringLiteral("Nom_Fournisseur")).toString();
        f.Telephone = ou_vide(data, QStringLiteral("Telephone"));
        f.Contact = ou_vide(data, QStringLiteral("Contact"));
        f.Email = optionnel(data, QStringLiteral("Email"));
        f.Adresse = optionnel(data, QStringLiteral("Adresse"));
        // A new supplier starts without debt, whatever `data` holds; a balance passed in the map
        // is not read.
        f.solde_dette = 0.0;
        unit_of_work(session, [&](Session& s) { Fournisseur::mapper().insert(s, f); });
    } catch (const std::exception& e) {
        logger->error("Erreur ajout fournisseur: {}", e.what());
        emit fournisseur_signals().erreur(QStringLiteral("Erreur: ") + phrase_pour_exception(e));
        return std::nullopt;
    }
    emit fournisseur_signals().fournisseur_ajoute(f.ID_Fournisseur, f.Nom_Fournisseur);
    emit fournisseur_signals().fournisseur_liste_modifiee();
    return f;
}

std::optional<Fournisseur> FournisseurController::modifier_fournisseur(qint64 fournisseur_id, const QVariantMap& data)
{
    std::optional<Fournisseur> f;
    try {
        // Read and update share one unit of work. An empty optional coming out means the id is
        // unknown, which is told apart from a failure: that one arrives as an exception.
        f = unit_of_work(session, [&](Session& s) -> std::optional<Fournisseur> {
            std::optional<Fournisseur> r = Fournisseur::mapper().get(s, fournisseur_id);
            if (!r)
                return std::nullopt;
            // The test is on the key, not on its value: leaving "Telephone" out keeps the stored
            // number, while passing it with null clears it.
            if (data.contains(QStringLiteral("Nom_Fournisseur")))
                r->Nom_Fournisseur = valeur(data.value(QStringLiteral("Nom_Fournisseur")));
            if (data.contains(QStringLiteral("Telephone")))
                r->Telephone = valeur(data.value(QStringLiteral("Telephone")));
            if (data.contains(QStringLiteral("Contact")))
                r->Contact = valeur(data.value(QStringLiteral("Contact")));
            // No test on the key here: a caller changing only the telephone must also pass the
            // current e-mail and address, or both are emptied.
            r->Email = optionnel(data, QStringLiteral("Email"));
            r->Adresse = optionnel(data, QStringLiteral("Adresse"));
            // A name given without value fails the table's requirement here.
            Fournisseur::mettre_a_jour(s, *r);
            return r;
        });
    } catch (const std::exception& e) {
        logger->error("Erreur modification fournisseur {}: {}", fournisseur_id, e.what());
        emit fournisseur_signals().erreur(QStringLiteral("Erreur: ") + phrase_pour_exception(e));
        return std::nullopt;
    }
    if (!f) {
        emit fournisseur_signals().erreur(QStringLiteral("Fournisseur non trouvé"));
        return std::nullopt;
    }
    // Carries the map as the caller gave it, which may hold only some fields; the complete stored
    // record is the return value.
    emit fournisseur_signals().fournisseur_modifie(fournisseur_id, data);
    emit fournisseur_signals().fournisseur_liste_modifiee();
    return f;
}

bool FournisseurController::supprimer_fournisseur(qint64 fournisseur_id)
{
    QString refus;
    try {
        // The lambda returns the reason for refusing, and the empty text once the supplier is
        // deleted. The debt is read in the same unit of work as the deletion, so the decision
        // rests on the stored balance and not on one shown earlier in a window.
        refus = unit_of_work(session, [&](Session& s) -> QString {
            const std::optional<Fournisseur> f = Fournisseur::mapper().get(s, fournisseur_id);
            if (!f)
                return QStringLiteral("Fournisseur non trouvé");
            // Only a positive balance blocks: with 15,000 owed the deletion is refused and the
            // amount quoted, with 0 it goes on.
            if (f->solde_dette > 0)
                return QStringLiteral("Impossible de supprimer: dette de ") + grouped_comma(f->solde_dette) +
                       QStringLiteral(" FCFA");
            Fournisseur::supprimer(s, fournisseur_id);
            return QString();
        });
    } catch (const std::exception& e) {
        logger->error("Erreur suppression fournisseur {}: {}", fournisseur_id, e.what());
        emit fournisseur_signals().erreur(QStringLiteral("Erreur: ") + phrase_pour_exception(e));
        return false;
    }
    if (!refus.isEmpty()) {
        emit fournisseur_signals().erreur(refus);
        return false;
    }
    emit fournisseur_signals().fournisseur_supprime(fournisseur_id);
    emit fournisseur_signals().fournisseur_liste_modifiee();
    return true;
}

std::vector<Fournisseur> FournisseurController::lister_fournisseurs()
{
    try {
        return Fournisseur::mapper().select(session, QString(), {}, ordre_nom());
    } catch (const std::exception& e) {
        // An empty list would read as "no supplier": the window says it failed.
        logger->error("Erreur chargement: {}", e.what());
        // The same exception goes on to the window; `rechercher_fournisseurs` with an empty term
        // lands here too and behaves alike.
        throw;
    }
}

std::vector<Fournisseur> FournisseurController::rechercher_fournisseurs(const QString& search_term)
{
    if (search_term.isEmpty())
        return lister_fournisseurs();
    try {
        const QString motif = motif_contient(search_term);
        // The one pattern is bound four times, once per column. Both sides are lowered so that
        // case does not matter, and `ESCAPE` lets the pattern carry a literal "%" or "_". A column
        // without value does not match, but the `OR` still lets the others find the supplier.
        return Fournisseur::mapper().select(session,
                                            QStringLiteral("lower(\"Nom_Fournisseur\") LIKE lower(?) ESCAPE '\\'"
                                                           " OR lower(\"Telephone\") LIKE lower(?) ESCAPE '\\'"
                                                           " OR lower(\"Contact\") LIKE lower(?) ESCAPE '\\'"
                                                           " OR lower(\"Email\") LIKE lower(?) ESCAPE '\\'"),
                                            {motif, motif, motif, motif}, ordre_nom());
    } catch (const std::exception& e) {
        logger->error("Erreur recherche: {}", e.what());
        throw;
    }
}

std::optional<Fournisseur> FournisseurController::get_fournisseur_by_id(qint64 fournisseur_id)
{
    try {
        return Fournisseur::mapper().get(session, fournisseur_id);
    } catch (const std::exception& e) {
        logger->error("Erreur: {}", e.what());
        // An unknown id and a failed read both give an empty optional; only the log tells them
        // apart.
        return std::nullopt;
    }
}

// ---- debts -----------------------------------------------------------------------

ResultatOperation FournisseurController::payer_facture_fournisseur(qint64 facture_id, double montant,
                                                                   const QString& mode_paiement,
                                                                   std::optional<qint64> utilisateur_id,
                                                                   const QString& motif)
{
    // `montant` is a by-value parameter that this call may change: from here on it is the whole
    // amount. The lambda below captures it by reference and sees the same.
    if (const QString refus = verifier_paiement(montant, mode_paiement); !refus.isEmpty())
        return {false, refus};
    PaiementFait r;
    try {
        r = unit_of_work(session, [&](Session& s) {
            PaiementFait i;
            // Read inside the unit of work, so the amount left is worked out from what is stored
            // now. The refusals that follow all return before the first `UPDATE` and so change
            // nothing.
            const std::optional<Facture> facture = Facture::mapper().get(s, facture_id);
            if (!facture) {
                i.refus = QStringLiteral("Facture non trouvée");
                return i;
            }
            // With a total of 50,000 and 20,000 paid, 30,000 is left: 30,000 is accepted and
            // settles the invoice, 30,001 is refused, and a later attempt finds 0 left and reads
            // "Facture déjà payée".
            const double reste = facture->Total_Montant - facture->Montant_Paye;
            if (reste <= 0) {
                i.refus = QStringLiteral("Facture déjà payée");
                return i;
            }
            if (montant > reste) {
                i.refus = QStringLiteral("Le montant dépasse le reste dû (") + grouped_comma(reste) +
                          QStringLiteral(" FCFA)");
                return i;
            }
            // The supplier comes from the invoice, not from the caller, so a payment cannot lower
            // the debt of somebody else.
            const std::optional<Fournisseur> f = facture->fournisseur(s);
            if (!f) {
                i.refus = QStringLiteral("Aucun fournisseur n'est lié à cette facture.");
                return i;
            }
            // Two balances move by the same amount: what the invoice has paid rises, and the
            // supplier's debt below falls. Changing one without the other would make the invoices
            // and the debt disagree.
            s.exec(QStringLiteral("UPDATE \"Factures\" SET \"Montant_Paye\" = ? WHERE \"ID_Facture\" = ?"),
                   {facture->Montant_Paye + montant, facture_id});
            i.solde = f->solde_dette - montant;
            s.exec(QStringLiteral("UPDATE \"Fournisseurs\" SET solde_dette = ?, \"DateModification\" = ?"
                                  " WHERE \"ID_Fournisseur\" = ?"),
                   {i.solde, now_for_db(), f->ID_Fournisseur});
            // The invoice id given here ties the payment row to this one invoice, so no spreading
            // over other purchases follows.
            enregistrer(s, *f, facture_id, montant, mode_paiement, motif, utilisateur_id, i);
            return i;
        });
    } catch (const std::exception& e) {
        logger->error("Erreur paiement facture fournisseur {}: {}", facture_id, e.what());
        return {false, phrase_pour_exception(e)};
    }
    // A refusal came out as an ordinary value, not an exception, so it has to be tested before
    // announcing: nothing was paid.
    if (!r.refus.isEmpty())
        return {false, r.refus};
    annoncer(r, *logger);
    return {true, QStringLiteral("✅ Paiement effectué sur facture #%1").arg(facture_id)};
}

ResultatOperation FournisseurController::payer_dette_globale_fournisseur(qint64 fournisseur_id, double montant,
                                                                         const QString& motif,
                                                                         const QString& mode_paiement,
                                                                         std::optional<qint64> utilisateur_id)
{
    if (const QString refus = verifier_paiement(montant, mode_paiement); !refus.isEmpty())
        return {false, refus};
    PaiementFait r;
    try {
        r = unit_of_work(session, [&](Session& s) {
            PaiementFait i;
            const std::optional<Fournisseur> f = Fournisseur::mapper().get(s, fournisseur_id);
            if (!f) {
                i.refus = QStringLiteral("Fournisseur non trouvé");
                return i;
            }
            // Tested before the amount, so a supplier with no debt gets this plain reason and not
            // one about exceeding a debt of 0.
            if (f->solde_dette <= 0) {
                i.refus = QStringLiteral("Ce fournisseur n'a pas de dette");
                return i;
            }
            // The limit is the supplier's balance, not the sum of the unpaid purchases. On a debt
            // of 80,000 a payment of 80,000 is accepted and leaves 0.
            if (montant > f->solde_dette) {
                i.refus = QStringLiteral("Le montant dépasse la dette (") + grouped_comma(f->solde_dette) +
                          QStringLiteral(" FCFA)");
                return i;
            }
            // The whole amount leaves the debt, also a part no invoice took.
            i.solde = f->solde_dette - montant;
            s.exec(QStringLiteral("UPDATE \"Fournisseurs\" SET solde_dette = ?, \"DateModification\" = ?"
                                  " WHERE \"ID_Fournisseur\" = ?"),
                   {i.solde, now_for_db(), fournisseur_id});
            // No invoice on the row, since the payment covers the debt as a whole. This runs
            // before the spreading because it produces the payment id to which the shares are
            // attached.
            enregistrer(s, *f, std::nullopt, montant, mode_paiement, motif, utilisateur_id, i);
            repartir_sur_achats(s, fournisseur_id, i.donnees.paiement_id, montant);
            return i;
        });
    } catch (const std::exception& e) {
        logger->error("Erreur paiement dette fournisseur {}: {}", fournisseur_id, e.what());
        return {false, phrase_pour_exception(e)};
    }
    if (!r.refus.isEmpty())
        return {false, r.refus};
    annoncer(r, *logger);
    return {true, QStringLiteral("✅ Paiement de ") + grouped_comma(montant) + QStringLiteral(" FCFA effectué")};
}

double FournisseurController::get_total_dettes()
{
    try {
        // `SUM` over an empty table is null in SQL; `COALESCE` turns that into 0.
        QSqlQuery q = session.exec(QStringLiteral("SELECT COALESCE(SUM(solde_dette), 0) FROM \"Fournisseurs\""));
        return q.next() ? q.value(0).toDouble() : 0.0;
    } catch (const std::exception& e) {
        logger->error("Erreur calcul total dettes: {}", e.what());
        return 0.0;
    }
}

std::vector<Facture> FournisseurController::get_factures_impayees(qint64 fournisseur_id)
{
    try {
        // Newest first for reading, the reverse of the order in which `repartir_sur_achats` serves
        // the same purchases.
        return Facture::mapper().select(session, sql_impayees(), {fournisseur_id, kAchat},
                                        QStringLiteral("\"Date_Facture\" DESC"));
    } catch (const std::exception& e) {
        logger->error("Erreur: {}", e.what());
        // A failed read looks like a supplier with nothing unpaid; the error appears only in the
        // log.
        return {};
    }
}
