/*
 * Gives each shop event its accounting side through the session the caller passes in. Where an
 * event leaves a trace (a sale's or purchase's settlement, an expense's deletion), that row is
 * written first; the entry then goes to ComptabiliteIntegration::poster_dans_transaction as a
 * callback that builds it, together with the event's name. Events other than the deletion also
 * pass a Suivi, which pairs their kind with their id. The date check stands apart: it takes no
 * session and answers with a text, empty when nothing stands against the date.
 */
#include "core/services/comptabilisation.h"

#include "core/db/models/trace_comptable.h"
#include "core/db/session.h"
#include "comptabilite_pelvor/noyau/exceptions.h"
#include "core/services/comptabilite/validators.h"
#include "core/services/comptabilite_integration.h"
#include "core/services/ecritures_automatiques.h"
#include "core/utils/devise_utils.h"

#include <QDate>

namespace ea = ecritures_automatiques;

namespace comptabilisation {

// The names are built without QString::arg: each shop event asks for its
// name twice, in its unit of work and in the slot after its commit.
QString nom_vente(qint64 facture_id)
{
    return QStringLiteral("la vente #") + QString::number(facture_id);
}

QString nom_achat(qint64 facture_id)
{
    return QStringLiteral("l'achat #") + QString::number(facture_id);
}

QString nom_depense(qint64 depense_id)
{
    return QStringLiteral("la dépense #") + QString::number(depense_id);
}

// Worded apart from nom_depense because both events carry the same id: expense 7 gives "la dépense
// #7" when recorded and "la suppression de la dépense #7" when deleted.
QString nom_suppression_depense(qint64 depense_id)
{
    return QStringLiteral("la suppression de la dépense #") + QString::number(depense_id);
}

QString nom_paiement_client(qint64 paiement_id)
{
    return QStringLiteral("le paiement client #") + QString::number(paiement_id);
}

QString nom_paiement_fournisseur(qint64 paiement_id)
{
    return QStringLiteral("le paiement fournisseur #") + QString::number(paiement_id);
}

QString refus_date_depense(const QDate& date)
{
    // Tested first because an invalid QDate has year 0 and prints as an empty string, which would
    // make the range message below meaningless.
    if (!date.isValid())
        return QStringLiteral("La date de la dépense est invalide");
    const comptabilite::ResultatValidation annee = comptabilite::ExerciceValidator::valider_code(QString::number(date.year()));
    // Both texts go into a single arg call, so a "%1" inside the validator's message is not taken
    // for a placeholder.
    if (!annee.est_valide)
        return QStringLiteral("Date de la dépense refusée (%1) : %2")
            .arg(date.toString(QStringLiteral("dd/MM/yyyy")), annee.message.value_or(QString()));
    // Without an integration object the closed-year test is skipped and the year's range alone
    // decides.
    if (ComptabiliteIntegration* livres = ComptabiliteIntegration::instance()) {
        // The fiscal year returned is of no use here; the call is made for the exception a closed
        // one raises.
        try {
            (void)livres->exercice_pour_date(date);
        } catch (const comptabilite_pelvor::noyau::ErreurExerciceCloture& e) {
            return QStringLiteral("Dépense refusée : %1").arg(QString::fromUtf8(e.what()));
        } catch (const std::exception&) {
            // A year the books would refuse otherwise is said by the posting.
        }
    }
    return QString();
}

void vente(Session& s, const DonneesVente& vente)
{
    // Written ahead of the posting and so outside its savepoint: a refused entry leaves the
    // settlement in place for the catch-up.
    ReglementFacture::enregistrer(s, vente.facture_id, vente.mode_paiement, double(vente.montant_paye));
    ComptabiliteIntegration::poster_dans_transaction(
        s, nom_vente(vente.facture_id), [&](QStringList* r) { return ea::ecriture_vente(vente.facture_id, vente, r); },
        ComptabiliteIntegration::Suivi{SORTE_VENTES, vente.facture_id});
}

void achat(Session& s, const DonneesAchat& achat)
{
    // The part paid is rounded for the trace only; the entry's builder receives the purchase as it
    // came.
    ReglementFacture::enregistrer(s, achat.id, achat.mode_paiement, double(arrondir_montant(achat.montant_paye)));
    ComptabiliteIntegration::poster_dans_transaction(
        s, nom_achat(achat.id), [&](QStringList* r) { return ea::ecriture_achat(achat.id, achat, r); },
        ComptabiliteIntegration::Suivi{SORTE_ACHATS, achat.id});
}

void depense(Session& s, const DonneesDepense& depense)
{
    ComptabiliteIntegration::poster_dans_transaction(
        s, nom_depense(depense.depense_id),
        [&](QStringList* r) { return ea::ecriture_depense(depense.depense_id, depense, r); },
        ComptabiliteIntegration::Suivi{SORTE_DEPENSES, depense.depense_id});
}

void suppression_depense(Session& s, qint64 depense_id)
{
    // Comes before the test on the books, so the deletion is recorded even when there is no
    // integration object to post with.
    SuppressionDepense::enregistrer(s, depense_id);
    ComptabiliteIntegration* livres = ComptabiliteIntegration::instance();
    if (!livres)
        return;
    // The callback holds references to depense_id and livres, both local to this function, so it
    // must not be kept beyond this call.
    ComptabiliteIntegration::poster_dans_transaction(
        s, nom_suppression_depense(depense_id), [&](QStringList* r) -> std::optional<ea::Ecriture> {
            // The expense's entry is committed (its own transaction, or the
            // catch-up's): the store's read sees it.
            const std::vector<ea::Ecriture> stockees =
                livres->stockage().obtenir_ecritures_par_piece(ea::piece_depense(depense_id));
            if (stockees.empty()) {
                // The list of remarks is optional: a null pointer drops the explanation, and the
                // outcome is still no entry.
                if (r)
                    *r << QStringLiteral("Suppression de la dépense #%1 : la dépense n'a pas d'écriture %2, "
                                         "rien à contre-passer")
                              .arg(depense_id)
                              .arg(ea::piece_depense(depense_id));
                return std::nullopt;
            }
            // The reversal is built from the first entry found under the expense's piece and is
            // given the current day as its date.
            return ea::ecriture_annulation_depense(depense_id, stockees.front(), QDate::currentDate(), r);
        });
}

void paiement_client(Session& s, const DonneesPaiementClient& paiement)
{
    ComptabiliteIntegration::poster_dans_transaction(
        s, nom_paiement_client(paiement.paiement_id),
        [&](QStringList* r) { return ea::ecriture_paiement_client(paiement.paiement_id, paiement, r); },
        ComptabiliteIntegration::Suivi{SORTE_PAIEMENTS_CLIENTS, paiement.paiement_id});
}

void paiement_fournisseur(Session& s, const DonneesPaiementFournisseur& paiement)
{
    ComptabiliteIntegration::poster_dans_transaction(
        s, nom_paiement_fournisseur(paiement.paiement_id),
        [&](QStringList* r) { return ea::ecriture_paiement_fournisseur(paiement.paiement_id, paiement, r); },
        ComptabiliteIntegration::Suivi{SORTE_PAIEMENTS_FOURNISSEURS, paiement.paiement_id});
}

} // namespace comptabilisation
