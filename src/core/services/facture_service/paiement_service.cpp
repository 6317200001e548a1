/*
 * Records a payment on one invoice through a single template, payer_facture, which is instantiated
 * with CoteClient for sales and CoteFournisseur for purchases. Amount and mode are checked before
 * the database is opened; the invoice and its party are checked inside the unit of work, ahead of
 * the first write. The payment row, the invoice, the till, the debt and the accounting entry are
 * then written together. Signals are emitted only after that unit has ended, so listeners see
 * stored data. Refusals travel as text in the result, and exceptions are turned into messages.
 */
#include "core/services/comptabilisation.h"
#include "core/services/facture_service/paiement_service.h"

#include "core/config/paiement_config.h"
#include "core/db/base.h"
#include "core/db/models/client.h"
#include "core/db/models/facture.h"
#include "core/db/models/fournisseur.h"
#include "core/db/models/paiement_client.h"
#include "core/db/models/paiement_fournisseur.h"
#include "core/services/ecriture_caisse.h"
#include "core/services/logger_service.h"
#include "core/signals/global_signals.h"
#include "core/utils/devise_utils.h"

#include <spdlog/logger.h>

#include <cmath>
#include <cstdio>

namespace {

const QString kLogger = QStringLiteral("core.services.facture_service.paiement_service");

// These values are compared with the stored Type_Facture and must match it exactly.
const QString kVente = QStringLiteral("VENTE");
const QString kAchat = QStringLiteral("ACHAT");

// The amount asked for in whole francs, or the reason it cannot be paid.
std::optional<QString> refus_montant(double montant)
{
    // NaN and infinities are turned away first, because the comparisons and the rounding below
    // have no meaningful answer for them.
    if (!std::isfinite(montant))
        return QStringLiteral("Montant de paiement invalide.");
    // Out-of-range amounts are caught before rounding. The wording comes from the shared amount
    // check, which supplies the sentence without its full stop.
    if (!montant_dans_limites(montant))
        return montant_entier_positif(montant).erreur + QLatin1Char('.');
    // The test is on the rounded amount, so 0.4, although above zero, is refused once it rounds to
    // 0.
    if (arrondir_montant(montant) <= 0)
        return QStringLiteral("Le montant du paiement doit être supérieur à zéro.");
    return std::nullopt;
}

// Checks the invoice and works out the amount to record: what was asked,
// lowered to what remains. Returns the refusal text when nothing can be paid.
std::optional<QString> verifier_facture(const std::optional<Facture>& facture, const QString& type,
                                        double demande, double& montant)
{
    // This test comes first because the following ones dereference the invoice.
    if (!facture)
        return QStringLiteral("Facture introuvable.");
    if (facture->Type_Facture != type)
        return type == kVente ? QStringLiteral("Cette facture n'est pas une facture de vente.")
                              : QStringLiteral("Cette facture n'est pas une facture d'achat.");
    // Works from the amounts read in the current unit of work, not from what a screen showed
    // earlier, so an invoice settled in the meantime is refused.
    const double reste = static_cast<double>(arrondir_montant(facture->Total_Montant - facture->Montant_Paye));
    if (reste <= 0)
        return QStringLiteral("Cette facture est déjà entièrement payée.");
    // With 3000 left, a request for 5000 records 3000 and a request for 1000 records 1000. The
    // output is written only on this path; after a refusal it keeps the caller's value.
    montant = std::min(static_cast<double>(arrondir_montant(demande)), reste);
    return std::nullopt;
}

QString message_succes(double montant, qint64 facture_id)
{
    // Takes the amount actually recorded, so a user whose request was lowered sees the lower
    // figure.
    return QStringLiteral("Paiement de %1 enregistré sur la facture %2.")
        .arg(formater_fcfa(montant), DonneesPaiementClient::numero_facture(facture_id));
}

QString message_erreur(const char* what)
{
    return QStringLiteral("Erreur lors de l'enregistrement du paiement : %1").arg(QString::fromUtf8(what));
}

// The payment's cash through the till's one writer, in its unit of work.
template <typename Paiement>
void ecrire_caisse(Session& s, const QString& type, const Paiement& p, const QString& reference,
                   const QString& description)
{
    // Works for both payment records because each has montant and mode_paiement; the direction,
    // reference and wording come from the side. It uses the caller's session, so the till movement
    // stands or falls with the payment.
    caisse::MouvementCaisse m;
    m.type = type;
    m.montant = p.montant;
    m.reference = reference;
    m.description = description;
    m.mode_paiement = p.mode_paiement;
    caisse::ecrire_mouvement(s, m);
}

// What differs between the two sides of an invoice payment: the kind of
// invoice, the party and its table, the payment record, the announcement.
struct CoteClient {
    using Tiers = Client;
    using Paiement = PaiementClient;
    using Donnees = DonneesPaiementClient;

    static constexpr const char* libelle = "client";
    static const QString& type_facture() { return kVente; }
    static QString sans_tiers() { return QStringLiteral("Aucun client n'est lié à cette facture."); }
    // The new balance is bound first and the id second; payer_facture relies on this order for
    // both sides.
    static QString sql_dette()
    {
        return QStringLiteral("UPDATE \"Clients\" SET solde_dette = ? WHERE \"ID_Client\" = ?");
    }
    // An empty result means the invoice has no usable party, which payer_facture turns into the
    // sans_tiers refusal.
    static std::optional<Tiers> tiers(Session& s, const Facture& f) { return f.client(s); }
    static qint64 tiers_id(const Tiers& t) { return t.ID_Client; }
    static void lier(Paiement& p, const Tiers& t) { p.client_id = t.ID_Client; }

    // Completes the data that the accounting entry and the signal both receive; payer_facture has
    // already filled the fields common to the two sides.
    static void decrire(Donnees& d, const Tiers& t, qint64 facture_id, const QString& mode_paiement,
                        const std::optional<QString>& reference, const std::optional<QString>& description)
    {
        d.client_id = t.ID_Client;
        d.client_nom = t.Nom;
        d.facture_numero = DonneesPaiementClient::numero_facture(facture_id);
        d.mode_label = ModesPaiement::get_label(mode_paiement);
        d.reference = reference;
        d.description = description;
    }

    static void caisse(Session& s, const Paiement& p, const Tiers& t)
    {
        // The invoice id was set on the payment before this call, so the fallback to 0 only
        // satisfies the optional type.
        const QString numero = DonneesPaiementClient::numero_facture(p.facture_id.value_or(0));
        ecrire_caisse(s, QStringLiteral("ENTREE"), p, numero, QStringLiteral("Paiement client %1 facture %2").arg(t.Nom, numero));
    }

    static void comptabiliser(Session& s, const Donnees& d) { comptabilisation::paiement_client(s, d); }

    static void annoncer(const Donnees& d, double nouvelle_dette)
    {
        // The payment is announced before the new debt. If the first signal throws, the second is
        // not sent, and payer_facture logs the failure.
        GlobalSignals& hub = global_signals();
        emit hub.paiements.paiement_client_effectue(d.paiement_id, d);
        emit hub.tiers.dette_client_modifiee(d.client_id, nouvelle_dette);
    }
};

struct CoteFournisseur {
    using Tiers = Fournisseur;
    using Paiement = PaiementFournisseur;
    using Donnees = DonneesPaiementFournisseur;

    static constexpr const char* libelle = "fournisseur";
    static const QString& type_facture() { return kAchat; }
    static QString sans_tiers() { return QStringLiteral("Aucun fournisseur n'est lié à cette facture."); }
    static QString sql_dette()
    {
        return QStringLiteral("UPDATE \"Fournisseurs\" SET solde_dette = ? WHERE \"ID_Fournisseur\" = ?");
    }
    static std::optional<Tiers> tiers(Session& s, const Facture& f) { return f.fournisseur(s); }
    static qint64 tiers_id(const Tiers& t) { return t.ID_Fournisseur; }
    static void lier(Paiement& p, const Tiers& t) { p.fournisseur_id = t.ID_Fournisseur; }

    // The supplier data takes only the party's id and name. The unnamed parameters keep the
    // signature equal to the customer side, so the template can call either one.
    static void decrire(Donnees& d, const Tiers& t, qint64, const QString&, const std::optional<QString>&,
                        const std::optional<QString>&)
    {
        d.fournisseur_id = t.ID_Fournisseur;
        d.fournisseur_nom = t.Nom_Fournisseur;
    }

    static void caisse(Session& s, const Paiement& p, const Tiers& t)
    {
        // Money leaves the till here, and the reference names the supplier, not the invoice:
        // supplier 12 gives FOUR-12.
        ecrire_caisse(s, QStringLiteral("SORTIE"), p, QStringLiteral("FOUR-%1").arg(t.ID_Fournisseur),
                      QStringLiteral("Paiement fournisseur ") + t.Nom_Fournisseur);
    }

    static void comptabiliser(Session& s, const Donnees& d) { comptabilisation::paiement_fournisseur(s, d); }

    // The new debt is accepted for the template's sake and ignored, as this side emits only the
    // payment signal.
    static void annoncer(const Donnees& d, double)
    {
        emit global_signals().paiements.paiement_fournisseur_effectue(d.paiement_id, d);
    }
};

// One invoice payment, on either side: checks, then one unit of work that
// stores the payment, raises the invoice's paid amount and lowers the
// party's debt, then the announcement once committed.
template <typename Cote>
ResultatPaiementFacture payer_facture(spdlog::logger& logger, qint64 facture_id, double montant,
                                      const QString& mode_paiement, const std::optional<QString>& reference,
                                      const std::optional<QString>& description)
{
    if (auto refus = refus_montant(montant))
        return {std::nullopt, *refus};
    // An empty answer means the mode is accepted; other text is the refusal shown to the user.
    if (const QString refus = ModesPaiement::refus_mode(mode_paiement, true); !refus.isEmpty())
        return {std::nullopt, refus};

    // Carries the outcome out of the unit of work. When refus is set the other two fields are
    // meaningless; otherwise they hold what the announcement needs.
    struct Issue {
        std::optional<QString> refus;
        typename Cote::Donnees donnees;
        double nouvelle_dette = 0.0;
    };

    Issue issue;
    try {
        issue = session_scope([&](Session& s) {
            Issue r;
            const std::optional<Facture> facture = Facture::mapper().get(s, facture_id);
            double a_payer = 0.0;
            // Refusals return normally instead of throwing. This leaves nothing half done because
            // no write has happened yet, so a new check belongs above the insert.
            r.refus = verifier_facture(facture, Cote::type_facture(), montant, a_payer);
            if (r.refus)
                return r;
            const std::optional<typename Cote::Tiers> tiers = Cote::tiers(s, *facture);
            if (!tiers) {
                r.refus = Cote::sans_tiers();
                return r;
            }

            // The link to the party and to the invoice is set before the insert, since the row is
            // stored as it stands at that moment.
            typename Cote::Paiement paiement;
            Cote::lier(paiement, *tiers);
            paiement.facture_id = facture_id;
            paiement.montant = a_payer;
            paiement.mode_paiement = mode_paiement;
            paiement.reference = reference.value_or(QString());
            paiement.description = description.value_or(QString());
            // Has to come before the data is filled below, which reads the payment's id.
            Cote::Paiement::mapper().insert(s, paiement);

            // Adds to the stored figure inside SQL. COALESCE is needed because NULL plus an amount
            // stays NULL: with nothing recorded yet, a payment of 3000 gives 3000.
            s.exec(QStringLiteral("UPDATE \"Factures\" SET \"Montant_Paye\" = COALESCE(\"Montant_Paye\", 0) + ? "
                                  "WHERE \"ID_Facture\" = ?"),
                   {a_payer, facture_id});
            // Cash paid in or out moves the till in the same unit of work.
            if (ModesPaiement::impacte_caisse(mode_paiement))
                Cote::caisse(s, paiement, *tiers);
            // No lower bound: a debt below zero is an overpayment kept on record.
            r.nouvelle_dette = static_cast<double>(arrondir_montant(tiers->solde_dette - a_payer));
            // Unlike the invoice's paid amount, the debt is written as a finished value computed
            // from the party read above, so that read and this write must stay in the same unit of
            // work. A debt of 2000 and a payment of 3000 store -1000.
            s.exec(Cote::sql_dette(), {r.nouvelle_dette, Cote::tiers_id(*tiers)});

            auto& d = r.donnees;
            d.paiement_id = paiement.id;
            d.facture_id = facture_id;
            d.montant = a_payer;
            d.mode_paiement = mode_paiement;
            d.date = QDateTime::currentDateTime();
            // The description must precede the accounting call, which receives the completed data.
            // An exception from the accounting step makes the whole payment fail, and nothing is
            // announced.
            Cote::decrire(d, *tiers, facture_id, mode_paiement, reference, description);
            Cote::comptabiliser(s, d);
            return r;
        });
    } catch (const caisse::SortieRefusee& e) {
        return {std::nullopt, e.message()};   // the drawer holds less: nothing stored
    } catch (const std::exception& e) {
        // Reached by failures other than a refused till withdrawal, which is an expected answer
        // and is returned above without an error log.
        logger.error("Erreur paiement facture {} {}: {}", Cote::libelle, facture_id, e.what());
        return {std::nullopt, message_erreur(e.what())};
    }
    if (issue.refus)
        return {std::nullopt, *issue.refus};

    const auto& d = issue.donnees;
    // The payment is stored: a failure to announce it is logged, not
    // reported as a failed payment.
    try {
        // Runs outside the unit of work, so an exception from a listener can no longer undo the
        // payment.
        Cote::annoncer(d, issue.nouvelle_dette);
    } catch (const std::exception& e) {
        logger.error("Erreur paiement facture {} {}: {} (paiement {} enregistré)", Cote::libelle, facture_id,
                     e.what(), d.paiement_id);
    }
    // Having an id is what makes success() true; the refusal and error paths above leave it empty.
    return {d.paiement_id, message_succes(d.montant, facture_id)};
}

} // namespace

PaiementFactureService::PaiementFactureService()
    : logger(get_logger(kLogger))
{
    std::puts("🔧 PaiementFactureService initialisé");
}

PaiementFactureService& PaiementFactureService::get_instance()
{
    static PaiementFactureService instance;
    return instance;
}

ResultatPaiementFacture PaiementFactureService::payer_facture_client(qint64 facture_id, double montant,
                                                                     const QString& mode_paiement,
                                                                     const std::optional<QString>& reference,
                                                                     const std::optional<QString>& description) const
{
    // The side chosen here fixes the accepted invoice type, the party table and the till direction
    // together.
    return payer_facture<CoteClient>(*logger, facture_id, montant, mode_paiement, reference, description);
}

ResultatPaiementFacture PaiementFactureService::payer_facture_fournisseur(
    qint64 facture_id, double montant, const QString& mode_paiement, const std::optional<QString>& reference,
    const std::optional<QString>& description) const
{
    return payer_facture<CoteFournisseur>(*logger, facture_id, montant, mode_paiement, reference, description);
}
