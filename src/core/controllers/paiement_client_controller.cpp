#include "core/services/comptabilisation.h"
#include "core/controllers/paiement_client_controller.h"

#include "core/config/paiement_config.h"
#include "core/db/base.h"
#include "core/db/models/client.h"
#include "core/db/models/facture.h"
#include "core/db/models/formats.h"
#include "core/db/models/paiement_client.h"
#include "core/platform/console.h"
#include "core/services/ecriture_caisse.h"
#include "core/services/logger_service.h"
#include "core/signals/global_signals.h"
#include "core/utils/devise_utils.h"

#include <spdlog/logger.h>

#include <QDateTime>

#include <cmath>

namespace {

const QString kVente = QStringLiteral("VENTE");

QString reference_caisse(qint64 paiement_id)
{
    return QStringLiteral("PCL-%1").arg(paiement_id);
}

} // namespace

PaiementClientController::PaiementClientController()
    : logger(get_logger(QStringLiteral("core.controllers.paiement_client_controller")))
{
}

std::optional<qint64> PaiementClientController::enregistrer_paiement(qint64 client_id, double montant,
                                                                    const QString& mode_paiement,
                                                                    std::optional<qint64> facture_id,
                                                                    const std::optional<QString>& description,
                                                                    const std::optional<QString>& reference)
{
    if (facture_id && *facture_id == 0)
        facture_id.reset();
    const QString mode = mode_paiement.isEmpty() ? QStringLiteral("ESPECES") : mode_paiement;
    const double demande = std::isfinite(montant) ? static_cast<double>(arrondir_montant(montant)) : 0.0;
    if (demande <= 0) {
        logger->warn("Paiement client {} refusé : montant {} non positif", client_id, montant);
        return std::nullopt;
    }

    struct Issue {
        bool enregistre = false;
        DonneesPaiementClient donnees;
    };
    Issue issue;
    try {
        issue = session_scope([&](Session& s) {
            Issue r;
            const std::optional<Client> client = Client::mapper().get(s, client_id);
            if (!client) {
                logger->error("Client {} non trouvé", client_id);
                return r;
            }
            const double dette = static_cast<double>(arrondir_montant(client->solde_dette));
            if (dette <= 0) {
                logger->warn("Paiement client {} refusé : aucune dette", client_id);
                return r;
            }
            double a_payer = demande;
            if (a_payer > dette) {
                logger->warn("Montant {} > dette {}", float_text(a_payer).toStdString(), float_text(dette).toStdString());
                a_payer = dette;
            }
            std::optional<Facture> facture;
            if (facture_id) {
                facture = Facture::mapper().get(s, *facture_id);
                if (!facture || facture->Type_Facture != kVente || facture->ID_Client != client_id) {
                    logger->warn("Paiement client {} refusé : la facture {} n'est pas une vente de ce client",
                                    client_id, *facture_id);
                    return r;
                }
                // The invoice gets no more than it still owes, so a
                // cancellation gives back exactly what it received.
                const double reste =
                    static_cast<double>(arrondir_montant(facture->Total_Montant - facture->Montant_Paye));
                if (reste <= 0) {
                    logger->warn("Paiement client {} refusé : la facture {} est déjà payée", client_id, *facture_id);
                    return r;
                }
                a_payer = std::min(a_payer, reste);
            }

            PaiementClient p;
            p.client_id = client_id;
            p.facture_id = facture_id;
            p.montant = a_payer;
            p.mode_paiement = mode;
            p.description = description.value_or(QString());
            p.reference = reference.value_or(QString());
            PaiementClient::mapper().insert(s, p);

            const double nouveau_solde = client->solde_dette - a_payer;
            s.exec(QStringLiteral("UPDATE \"Clients\" SET solde_dette = ? WHERE \"ID_Client\" = ?"),
                   {nouveau_solde, client_id});
            if (facture)
                s.exec(QStringLiteral("UPDATE \"Factures\" SET \"Montant_Paye\" = ? WHERE \"ID_Facture\" = ?"),
                       {facture->Montant_Paye + a_payer, *facture_id});
            if (ModesPaiement::impacte_caisse(mode)) {
                caisse::MouvementCaisse m;
                m.type = QStringLiteral("ENTREE");
                m.montant = a_payer;
                m.reference = reference_caisse(p.id);
                m.description = QStringLiteral("Paiement dette client ") + client->Nom;
                m.mode_paiement = mode;
                caisse::ecrire_mouvement(s, m);
            }

            platform::console(QStringLiteral("✅ Paiement client #%1: %2 FCFA").arg(p.id).arg(grouped_comma(a_payer)));
            platform::console(QStringLiteral("   Client: ") + client->Nom);
            platform::console(QStringLiteral("   Mode: ") + ModesPaiement::get_label(mode));
            platform::console(QStringLiteral("   Nouveau solde: ") + grouped_comma(nouveau_solde) +
                              QStringLiteral(" FCFA"));

            auto& d = r.donnees;
            d.paiement_id = p.id;
            d.client_id = client_id;
            d.client_nom = client->Nom;
            d.montant = a_payer;
            d.mode_paiement = mode;
            d.mode_label = ModesPaiement::get_label(mode);
            d.date = QDateTime::currentDateTime();
            d.date_paiement = p.date_paiement.isValid() ? p.date_paiement : QDate::currentDate();
            d.description = description;
            d.facture_id = facture_id;
            d.reference = reference;
            d.nouveau_solde = nouveau_solde;
            comptabilisation::paiement_client(s, d);
            r.enregistre = true;
            return r;
        });
    } catch (const std::exception& e) {
        logger->error("Erreur lors de l'enregistrement du paiement: {}", e.what());
        return std::nullopt;
    }
    if (!issue.enregistre)
        return std::nullopt;

    const DonneesPaiementClient& d = issue.donnees;
    // Stored: a listener's failure is logged, never reported as a failed payment.
    try {
        GlobalSignals& hub = global_signals();
        emit hub.paiements.paiement_client_effectue(d.paiement_id, d);
        emit hub.tiers.dette_client_modifiee(d.client_id, *d.nouveau_solde);
        emit hub.paiements.refresh_historique_paiements();
    } catch (const std::exception& e) {
        logger->error("Erreur annonce paiement {}: {}", d.paiement_id, e.what());
    }
    platform::console(QStringLiteral("📡 Signaux émis pour paiement #%1").arg(d.paiement_id));
    return d.paiement_id;
}

QVariantList PaiementClientController::get_paiements_client(qint64 client_id, int limit)
{
    try {
        return session_scope(
            [&](Session& s) {
                QVariantList lignes;
                const auto paiements = PaiementClient::mapper().select(
                    s, QStringLiteral("client_id = ?"), {client_id}, QStringLiteral("date_paiement DESC, id DESC"),
                    limit);
                for (const PaiementClient& p : paiements) {
                    QVariantMap l;
                    l.insert(QStringLiteral("id"), p.id);
                    l.insert(QStringLiteral("montant"), p.montant);
                    l.insert(QStringLiteral("mode_paiement"), p.mode_paiement);
                    l.insert(QStringLiteral("mode_label"), ModesPaiement::get_label(p.mode_paiement));
                    l.insert(QStringLiteral("date"), p.date_paiement.isValid()
                                                         ? p.date_paiement.toString(QStringLiteral("dd/MM/yyyy"))
                                                         : QString(QLatin1String("")));
                    l.insert(QStringLiteral("description"), p.description);
                    l.insert(QStringLiteral("reference"), p.reference);
                    l.insert(QStringLiteral("facture_id"), p.facture_id ? QVariant(*p.facture_id) : QVariant());
                    lignes.append(l);
                }
                return lignes;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        logger->error("Erreur récupération paiements: {}", e.what());
        return {};
    }
}

double PaiementClientController::get_total_paye(qint64 client_id)
{
    try {
        return session_scope(
            [&](Session& s) {
                QSqlQuery q = s.exec(
                    QStringLiteral("SELECT COALESCE(SUM(montant), 0) FROM paiements_clients WHERE client_id = ?"),
                    {client_id});
                return q.next() ? q.value(0).toDouble() : 0.0;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        logger->error("Erreur calcul total payé: {}", e.what());
        return 0.0;
    }
}

bool PaiementClientController::annuler_paiement(qint64 paiement_id)
{
    struct Issue {
        bool annule = false;
        qint64 client_id = 0;
        double solde = 0.0;
    };
    Issue issue;
    try {
        issue = session_scope([&](Session& s) {
            Issue r;
            const std::optional<PaiementClient> p = PaiementClient::mapper().get(s, paiement_id);
            if (!p)
                return r;
            const std::optional<Client> client = Client::mapper().get(s, p->client_id);
            if (!client)
                return r;
            r.client_id = client->ID_Client;
            r.solde = client->solde_dette + p->montant;
            s.exec(QStringLiteral("UPDATE \"Clients\" SET solde_dette = ? WHERE \"ID_Client\" = ?"),
                   {r.solde, r.client_id});
            if (p->facture_id)
                s.exec(QStringLiteral("UPDATE \"Factures\" SET \"Montant_Paye\" ="
                                      " MAX(0, COALESCE(\"Montant_Paye\", 0) - ?) WHERE \"ID_Facture\" = ?"),
                       {p->montant, *p->facture_id});
            if (ModesPaiement::impacte_caisse(p->mode_paiement) && p->montant > 0) {
                caisse::MouvementCaisse m;
                m.type = QStringLiteral("SORTIE");
                m.montant = p->montant;
                m.reference = reference_caisse(paiement_id) + QStringLiteral("-A");
                m.description = QStringLiteral("Annulation paiement dette client ") + client->Nom;
                m.mode_paiement = p->mode_paiement;
                caisse::ecrire_mouvement(s, m);
            }
            AnnulationPaiementClient trace;
            trace.paiement_id = paiement_id;
            trace.client_id = p->client_id;
            trace.facture_id = p->facture_id;
            trace.montant = p->montant;
            trace.mode_paiement = p->mode_paiement;
            trace.date_annulation = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            AnnulationPaiementClient::mapper().insert(s, trace);
            PaiementClient::mapper().remove(s, paiement_id);
            r.annule = true;
            return r;
        });
    } catch (const std::exception& e) {
        logger->error("Erreur annulation paiement: {}", e.what());
        return false;
    }
    if (!issue.annule)
        return false;
    try {
        GlobalSignals& hub = global_signals();
        emit hub.paiements.paiement_client_annule(paiement_id);
        emit hub.tiers.dette_client_modifiee(issue.client_id, issue.solde);
        emit hub.paiements.refresh_historique_paiements();
    } catch (const std::exception& e) {
        logger->error("Erreur annonce annulation {}: {}", paiement_id, e.what());
    }
    return true;
}
