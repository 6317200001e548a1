#include "core/services/facture_service/paiement_service.h"

#include "core/config/paiement_config.h"
#include "core/db/base.h"
#include "core/db/models/client.h"
#include "core/db/models/facture.h"
#include "core/db/models/fournisseur.h"
#include "core/db/models/paiement_client.h"
#include "core/db/models/paiement_fournisseur.h"
#include "core/services/logger_service.h"
#include "core/signals/global_signals.h"
#include "core/utils/devise_utils.h"

#include <spdlog/logger.h>

#include <cmath>
#include <cstdio>

namespace {

const QString kLogger = QStringLiteral("core.services.facture_service.paiement_service");

const QString kVente = QStringLiteral("VENTE");
const QString kAchat = QStringLiteral("ACHAT");

// The amount asked for in whole francs, or the reason it cannot be paid.
std::optional<QString> refus_montant(double montant)
{
    if (!std::isfinite(montant))
        return QStringLiteral("Montant de paiement invalide.");
    if (arrondir_montant(montant) <= 0)
        return QStringLiteral("Le montant du paiement doit être supérieur à zéro.");
    return std::nullopt;
}

// Checks the invoice and works out the amount to record: what was asked,
// lowered to what remains. Returns the refusal text when nothing can be paid.
std::optional<QString> verifier_facture(const std::optional<Facture>& facture, const QString& type,
                                        double demande, double& montant)
{
    if (!facture)
        return QStringLiteral("Facture introuvable.");
    if (facture->Type_Facture != type)
        return type == kVente ? QStringLiteral("Cette facture n'est pas une facture de vente.")
                              : QStringLiteral("Cette facture n'est pas une facture d'achat.");
    const double reste = static_cast<double>(arrondir_montant(facture->Total_Montant - facture->Montant_Paye));
    if (reste <= 0)
        return QStringLiteral("Cette facture est déjà entièrement payée.");
    montant = std::min(static_cast<double>(arrondir_montant(demande)), reste);
    return std::nullopt;
}

QString message_succes(double montant, qint64 facture_id)
{
    return QStringLiteral("Paiement de %1 enregistré sur la facture %2.")
        .arg(formater_fcfa(montant), DonneesPaiementClient::numero_facture(facture_id));
}

QString message_erreur(const char* what)
{
    return QStringLiteral("Erreur lors de l'enregistrement du paiement : %1").arg(QString::fromUtf8(what));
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
    if (auto refus = refus_montant(montant))
        return {std::nullopt, *refus};

    struct Issue {
        std::optional<QString> refus;
        DonneesPaiementClient donnees;
        double nouvelle_dette = 0.0;
    };

    Issue issue;
    try {
        issue = session_scope([&](Session& s) {
            Issue r;
            const std::optional<Facture> facture = Facture::mapper().get(s, facture_id);
            double a_payer = 0.0;
            r.refus = verifier_facture(facture, kVente, montant, a_payer);
            if (r.refus)
                return r;
            const std::optional<Client> client = facture->client(s);
            if (!client) {
                r.refus = QStringLiteral("Aucun client n'est lié à cette facture.");
                return r;
            }

            PaiementClient paiement;
            paiement.client_id = client->ID_Client;
            paiement.facture_id = facture_id;
            paiement.montant = a_payer;
            paiement.mode_paiement = mode_paiement;
            paiement.reference = reference.value_or(QString());
            paiement.description = description.value_or(QString());
            PaiementClient::mapper().insert(s, paiement);

            s.exec(QStringLiteral("UPDATE \"Factures\" SET \"Montant_Paye\" = COALESCE(\"Montant_Paye\", 0) + ? "
                                  "WHERE \"ID_Facture\" = ?"),
                   {a_payer, facture_id});
            // No lower bound: a debt below zero is money the shop owes back.
            r.nouvelle_dette = static_cast<double>(arrondir_montant(client->solde_dette - a_payer));
            s.exec(QStringLiteral("UPDATE \"Clients\" SET solde_dette = ? WHERE \"ID_Client\" = ?"),
                   {r.nouvelle_dette, client->ID_Client});

            DonneesPaiementClient& d = r.donnees;
            d.paiement_id = paiement.id;
            d.client_id = client->ID_Client;
            d.client_nom = client->Nom;
            d.facture_id = facture_id;
            d.facture_numero = DonneesPaiementClient::numero_facture(facture_id);
            d.montant = a_payer;
            d.mode_paiement = mode_paiement;
            d.mode_label = ModesPaiement::get_label(mode_paiement);
            d.date = QDateTime::currentDateTime();
            d.reference = reference;
            d.description = description;
            return r;
        });
    } catch (const std::exception& e) {
        logger->error("Erreur paiement facture client {}: {}", facture_id, e.what());
        return {std::nullopt, message_erreur(e.what())};
    }
    if (issue.refus)
        return {std::nullopt, *issue.refus};

    const DonneesPaiementClient& d = issue.donnees;
    // The payment is stored: a failure to announce it is logged, not
    // reported as a failed payment.
    try {
        GlobalSignals& hub = global_signals();
        emit hub.paiements.paiement_client_effectue(d.paiement_id, d);
        emit hub.tiers.dette_client_modifiee(d.client_id, issue.nouvelle_dette);
    } catch (const std::exception& e) {
        logger->error("Erreur paiement facture client {}: {} (paiement {} enregistré)", facture_id, e.what(),
                      d.paiement_id);
    }
    return {d.paiement_id, message_succes(d.montant, facture_id)};
}

ResultatPaiementFacture PaiementFactureService::payer_facture_fournisseur(
    qint64 facture_id, double montant, const QString& mode_paiement, const std::optional<QString>& reference,
    const std::optional<QString>& description) const
{
    if (auto refus = refus_montant(montant))
        return {std::nullopt, *refus};

    struct Issue {
        std::optional<QString> refus;
        DonneesPaiementFournisseur donnees;
    };

    Issue issue;
    try {
        issue = session_scope([&](Session& s) {
            Issue r;
            const std::optional<Facture> facture = Facture::mapper().get(s, facture_id);
            double a_payer = 0.0;
            r.refus = verifier_facture(facture, kAchat, montant, a_payer);
            if (r.refus)
                return r;
            const std::optional<Fournisseur> fournisseur = facture->fournisseur(s);
            if (!fournisseur) {
                r.refus = QStringLiteral("Aucun fournisseur n'est lié à cette facture.");
                return r;
            }

            PaiementFournisseur paiement;
            paiement.fournisseur_id = fournisseur->ID_Fournisseur;
            paiement.facture_id = facture_id;
            paiement.montant = a_payer;
            paiement.mode_paiement = mode_paiement;
            paiement.reference = reference.value_or(QString());
            paiement.description = description.value_or(QString());
            PaiementFournisseur::mapper().insert(s, paiement);

            s.exec(QStringLiteral("UPDATE \"Factures\" SET \"Montant_Paye\" = COALESCE(\"Montant_Paye\", 0) + ? "
                                  "WHERE \"ID_Facture\" = ?"),
                   {a_payer, facture_id});
            const double nouvelle_dette = static_cast<double>(arrondir_montant(fournisseur->solde_dette - a_payer));
            s.exec(QStringLiteral("UPDATE \"Fournisseurs\" SET solde_dette = ? WHERE \"ID_Fournisseur\" = ?"),
                   {nouvelle_dette, fournisseur->ID_Fournisseur});

            DonneesPaiementFournisseur& d = r.donnees;
            d.paiement_id = paiement.id;
            d.fournisseur_id = fournisseur->ID_Fournisseur;
            d.fournisseur_nom = fournisseur->Nom_Fournisseur;
            d.facture_id = facture_id;
            d.montant = a_payer;
            d.mode_paiement = mode_paiement;
            d.date = QDateTime::currentDateTime();
            return r;
        });
    } catch (const std::exception& e) {
        logger->error("Erreur paiement facture fournisseur {}: {}", facture_id, e.what());
        return {std::nullopt, message_erreur(e.what())};
    }
    if (issue.refus)
        return {std::nullopt, *issue.refus};

    const DonneesPaiementFournisseur& d = issue.donnees;
    try {
        emit global_signals().paiements.paiement_fournisseur_effectue(d.paiement_id, d);
    } catch (const std::exception& e) {
        logger->error("Erreur paiement facture fournisseur {}: {} (paiement {} enregistré)", facture_id, e.what(),
                      d.paiement_id);
    }
    return {d.paiement_id, message_succes(d.montant, facture_id)};
}
