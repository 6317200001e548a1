/*
 * Records and cancels payments a customer makes on a debt, and reads back the history and the
 * total paid. Recording caps the amount, then in one session writes the payment, the invoices it
 * settles, the customer's balance, the cash movement and the accounting entry; cancelling reads
 * the stored payment and undoes the balance, invoice and cash effects. Both announce themselves on
 * the global signals only after the session has ended, and leave the reason for a refusal in
 * m_derniere_erreur. Customer balance, invoice paid amounts and kept shares describe the same
 * money, so a change to one of these writes has to be matched in the others.
 */
#include "core/services/comptabilisation.h"
#include "core/controllers/paiement_client_controller.h"

#include "core/config/paiement_config.h"
#include "core/db/base.h"
#include "core/db/erreurs_db.h"
#include "core/db/models/client.h"
#include "core/db/models/facture.h"
#include "core/db/models/formats.h"
#include "core/db/models/paiement_client.h"
#include "core/platform/console.h"
#include "core/services/ecriture_caisse.h"
#include "core/services/repartition_paiement.h"
#include "core/services/logger_service.h"
#include "core/signals/global_signals.h"
#include "core/utils/devise_utils.h"
#include "core/utils/texte_saisi.h"

#include <spdlog/logger.h>

#include <QDateTime>

#include <cmath>

namespace {

const QString kVente = QStringLiteral("VENTE");

QString reference_caisse(qint64 paiement_id)
{
    // Payment 42 gives "PCL-42"; its cancellation adds "-A" to the same text, so the two cash
    // movements can be paired.
    return QStringLiteral("PCL-%1").arg(paiement_id);
}

// Spreads a payment on the debt as a whole over the customer's unpaid sale
// invoices, oldest first, in the payment's unit of work, and keeps each
// invoice's share: the invoices' rests then still add up to the debt, and a
// cancellation gives each invoice back what it took. A part no invoice can
// take (a debt entered by hand) lowers the balance only.
void repartir_sur_factures(Session& s, qint64 client_id, qint64 paiement_id, double montant)
{
    // A null paid amount counts as 0, so an untouched invoice is included. The invoice id settles
    // the order between invoices of the same date, which keeps the spread repeatable.
    const std::vector<Facture> factures = Facture::mapper().select(
        s,
        QStringLiteral("\"ID_Client\" = ? AND \"Type_Facture\" = ? AND"
                       " COALESCE(\"Montant_Paye\", 0) < \"Total_Montant\""),
        {client_id, kVente}, QStringLiteral("\"Date_Facture\" ASC, \"ID_Facture\" ASC"));
    repartir_et_garder_les_parts<PartPaiementClient>(s, factures, paiement_id, montant);
}

// Gives every invoice back its share of a cancelled payment. A payment
// recorded before shares were kept gives back to its own invoice only.
void rendre_aux_factures(Session& s, const PaiementClient& p)
{
    const std::vector<PartPaiementClient> parts =
        PartPaiementClient::mapper().select(s, QStringLiteral("paiement_id = ?"), {p.id}, QStringLiteral("id"));
    // The floor at 0 keeps a paid amount from going negative: 5,000 paid less a share of 3,000
    // leaves 2,000, while 2,000 less 3,000 leaves 0.
    const auto rendre = [&s](qint64 facture_id, double montant) {
        s.exec(QStringLiteral("UPDATE \"Factures\" SET \"Montant_Paye\" ="
                              " MAX(0, COALESCE(\"Montant_Paye\", 0) - ?) WHERE \"ID_Facture\" = ?"),
               {montant, facture_id});
    };
    for (const PartPaiementClient& part : parts)
        rendre(part.facture_id, part.montant);
    // A payment aimed at one invoice also comes through here, since enregistrer_paiement keeps
    // shares only for payments without an invoice. With neither shares nor an invoice, no invoice
    // changes.
    if (parts.empty() && p.facture_id)
        rendre(*p.facture_id, p.montant);
    // The shares must go with the payment: get_total_paye subtracts every share it finds on an
    // invoice, without checking that its payment still exists.
    s.exec(QStringLiteral("DELETE FROM parts_paiements_clients WHERE paiement_id = ?"), {p.id});
}

} // namespace

void installer_reprise_parts_clients()
{
    // The catch-up is registered under the name of the shares table and handles only payments
    // without an invoice; the others already point at the invoice they paid.
    Registry::instance().add_reprise(PartPaiementClient::mapper().table_name(), [](Session& s) {
        // In id order: each spread finds the invoices its elders left unpaid.
        const std::vector<PaiementClient> globaux = PaiementClient::mapper().select(
            s, QStringLiteral("facture_id IS NULL"), {}, QStringLiteral("id"));
        for (const PaiementClient& p : globaux)
            repartir_sur_factures(s, p.client_id, p.id, p.montant);
        if (!globaux.empty())
            get_logger(QStringLiteral("core.controllers.paiement_client_controller"))
                ->info("🔧 Fichier d'une version antérieure : {} paiement(s) sur toute la dette répartis sur les "
                       "plus anciennes factures",
                       globaux.size());
    });
}

PaiementClientController::PaiementClientController()
    : logger(get_logger(QStringLiteral("core.controllers.paiement_client_controller")))
{
}

// Returns the payment's id, or nothing with the reason in m_derniere_erreur. Mode and amount are
// checked before any session opens; customer, debt and invoice are checked inside it, on the rows
// the writes will change. The amount stored can be lower than the one asked for, so callers should
// read it back from the signal's data or the history.
std::optional<qint64> PaiementClientController::enregistrer_paiement(qint64 client_id, double montant,
                                                                    const QString& mode_paiement,
                                                                    std::optional<qint64> facture_id,
                                                                    const std::optional<QString>& description,
                                                                    const std::optional<QString>& reference)
{
    m_derniere_erreur.clear();
    // An invoice id of 0 means "no invoice": the payment then goes to the debt as a whole instead
    // of being refused for an unknown invoice.
    if (facture_id && *facture_id == 0)
        facture_id.reset();
    const QString mode = mode_paiement.isEmpty() ? QStringLiteral("ESPECES") : mode_paiement;
    QString refus = ModesPaiement::refus_mode(mode, true);
    const MontantEntier lu = montant_entier_positif(montant);
    // A refused mode takes precedence over a refused amount, and `lu.valeur` is read further down
    // only once `lu` is known to be good.
    if (refus.isEmpty() && !lu.ok())
        refus = lu.erreur;
    if (!refus.isEmpty()) {
        logger->warn("Paiement client {} refusé : {}", client_id, refus.toStdString());
        m_derniere_erreur = refus;
        return std::nullopt;
    }
    const double demande = static_cast<double>(*lu.valeur);

    // Carries the outcome out of the session: either `enregistre` with the data to announce, or a
    // refusal sentence.
    struct Issue {
        bool enregistre = false;
        QString refus;
        DonneesPaiementClient donnees;
    };
    Issue issue;
    try {
        // Each refusal below returns before the first write, so a refused payment leaves no row
        // behind.
        issue = session_scope([&](Session& s) {
            Issue r;
            const std::optional<Client> client = Client::mapper().get(s, client_id);
            if (!client) {
                r.refus = QStringLiteral("Client introuvable (n° %1) : le paiement n'est pas enregistré.").arg(client_id);
                return r;
            }
            const double dette = static_cast<double>(arrondir_montant(client->solde_dette));
            if (dette <= 0) {
                r.refus = QStringLiteral("%1 n'a pas de dette : le paiement n'est pas enregistré.").arg(isole(client->Nom));
                return r;
            }
            double a_payer = demande;
            // Paying too much is not refused but cut down to the debt. With a debt of 12,000 and
            // 15,000 offered, 12,000 is kept; if the chosen invoice still owes 5,000, the second
            // cap below brings it to 5,000.
            if (a_payer > dette) {
                logger->warn("Montant {} > dette {}", float_text(a_payer).toStdString(), float_text(dette).toStdString());
                a_payer = dette;
            }
            std::optional<Facture> facture;
            if (facture_id) {
                facture = Facture::mapper().get(s, *facture_id);
                // The invoice must exist, be a sale and belong to this customer; otherwise the
                // payment would lower one customer's debt while settling another's invoice.
                if (!facture || facture->Type_Facture != kVente || facture->ID_Client != client_id) {
                    // Both values go through a single arg call, so a customer name containing "%1"
                    // or "%2" is not taken for a placeholder.
                    r.refus = QStringLiteral("La facture %1 n'est pas une vente de %2 : le paiement n'est pas "
                                             "enregistré.")
                                  .arg(DonneesPaiementClient::numero_facture(*facture_id), client->Nom);
                    return r;
                }
                // The invoice gets no more than it still owes, so a
                // cancellation gives back exactly what it received.
                const double reste =
                    static_cast<double>(arrondir_montant(facture->Total_Montant - facture->Montant_Paye));
                if (reste <= 0) {
                    r.refus = QStringLiteral("La facture %1 est déjà payée : le paiement n'est pas enregistré.")
                                  .arg(DonneesPaiementClient::numero_facture(*facture_id));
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
            p.utilisateur_id = m_utilisateur_id;
            // Inserted before the other writes because the shares, the cash reference and the
            // announced data all use the new id.
            PaiementClient::mapper().insert(s, p);
            // Only a payment without an invoice is spread. A targeted one raises its invoice's
            // paid amount in the update below, and doing both would count it twice.
            if (!facture)
                repartir_sur_factures(s, client_id, p.id, a_payer);

            // Starts from the stored balance, not from the rounded `dette` used for the cap. A
            // balance of 12,000 with 5,000 paid becomes 7,000.
            const double nouveau_solde = client->solde_dette - a_payer;
            s.exec(QStringLiteral("UPDATE \"Clients\" SET solde_dette = ? WHERE \"ID_Client\" = ?"),
                   {nouveau_solde, client_id});
            if (facture)
                s.exec(QStringLiteral("UPDATE \"Factures\" SET \"Montant_Paye\" = ? WHERE \"ID_Facture\" = ?"),
                       {facture->Montant_Paye + a_payer, *facture_id});
            // Modes that do not touch the cash drawer write no movement; annuler_paiement applies
            // the same test, so a cash entry and its reversal go together.
            if (ModesPaiement::impacte_caisse(mode)) {
                caisse::MouvementCaisse m;
                m.type = QStringLiteral("ENTREE");
                m.montant = a_payer;
                m.reference = reference_caisse(p.id);
                m.description = QStringLiteral("Paiement dette client ") + client->Nom;
                m.mode_paiement = mode;
                m.utilisateur_id = m_utilisateur_id;
                caisse::ecrire_mouvement(s, m);
            }

            platform::console(QStringLiteral("✅ Paiement client #%1: %2 FCFA").arg(p.id).arg(grouped_comma(a_payer)));
            platform::console(QStringLiteral("   Client: ") + client->Nom);
            platform::console(QStringLiteral("   Mode: ") + ModesPaiement::get_label(mode));
            platform::console(QStringLiteral("   Nouveau solde: ") + grouped_comma(nouveau_solde) +
                              QStringLiteral(" FCFA"));

            // Filled inside the session because the customer and the payment row are local to it,
            // while the signals are sent after it. The amount is the capped one.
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
            // Runs in the same session as the payment, and before `enregistre` is set, so an
            // exception here ends in the handler below and nothing is announced.
            comptabilisation::paiement_client(s, d);
            r.enregistre = true;
            return r;
        });
    } catch (const std::exception& e) {
        m_derniere_erreur = traduire_erreur_db(e, QStringLiteral("le paiement n'a pas été enregistré"),
                                               QStringLiteral("PaiementClientController::enregistrer_paiement"));
        return std::nullopt;
    }
    if (!issue.enregistre) {
        logger->warn("Paiement client {} refusé : {}", client_id, issue.refus.toStdString());
        m_derniere_erreur = issue.refus;
        return std::nullopt;
    }

    const DonneesPaiementClient& d = issue.donnees;
    // Stored: a listener's failure is logged, never reported as a failed payment.
    try {
        GlobalSignals& hub = global_signals();
        emit hub.paiements.paiement_client_effectue(d.paiement_id, d);
        // The balance is set on each path that reaches this point, since `enregistre` becomes true
        // only after it is filled.
        emit hub.tiers.dette_client_modifiee(d.client_id, *d.nouveau_solde);
        emit hub.paiements.refresh_historique_paiements();
    } catch (const std::exception& e) {
        logger->error("Erreur annonce paiement {}: {}", d.paiement_id, e.what());
    }
    platform::console(QStringLiteral("📡 Signaux émis pour paiement #%1").arg(d.paiement_id));
    return d.paiement_id;
}

// Newest payments come first, the id deciding between payments of one day. A failed read gives an
// empty list, just like a customer without payments; only the log tells them apart.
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
                    // A payment without a valid date shows an empty text.
                    l.insert(QStringLiteral("date"), p.date_paiement.isValid()
                                                         ? p.date_paiement.toString(QStringLiteral("dd/MM/yyyy"))
                                                         : QString(QLatin1String("")));
                    l.insert(QStringLiteral("description"), p.description);
                    l.insert(QStringLiteral("reference"), p.reference);
                    // An invalid QVariant marks a payment on the whole debt, which a caller can
                    // tell from a real invoice id.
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

// Adds the recorded payments to what each sale took at the counter, capped at the sale's total:
// 12,000 recorded on a sale of 10,000 counts as 10,000. Without a recorded counter part, a sale
// with 7,000 paid, 2,000 from payments aimed at it and 1,000 from shares took 4,000 at the
// counter. An error gives 0.0, as for a customer who paid nothing.
double PaiementClientController::get_total_paye(qint64 client_id)
{
    try {
        return session_scope(
            [&](Session& s) {
                // The payments on the debt, plus what each sale took at the
                // counter: the part recorded with the sale, or, for a sale
                // recorded before that was kept, its paid amount less what
                // later payments put on it (their own rows count above).
                QSqlQuery q = s.exec(
                    QStringLiteral(
                        "SELECT (SELECT COALESCE(SUM(montant), 0) FROM paiements_clients WHERE client_id = ?)"
                        " + (SELECT COALESCE(SUM(CASE WHEN r.facture_id IS NOT NULL"
                        "        THEN MIN(r.montant_paye, f.\"Total_Montant\")"
                        "        ELSE MAX(0, MIN(f.\"Total_Montant\", COALESCE(f.\"Montant_Paye\", 0)"
                        "            - COALESCE((SELECT SUM(p.montant) FROM paiements_clients p"
                        "                        WHERE p.facture_id = f.\"ID_Facture\"), 0)"
                        "            - COALESCE((SELECT SUM(x.montant) FROM parts_paiements_clients x"
                        "                        WHERE x.facture_id = f.\"ID_Facture\"), 0))) END), 0)"
                        "    FROM \"Factures\" f LEFT JOIN reglements_factures r ON r.facture_id = f.\"ID_Facture\""
                        "    WHERE f.\"ID_Client\" = ? AND f.\"Type_Facture\" = ?)"),
                    {client_id, client_id, kVente});
                return q.next() ? q.value(0).toDouble() : 0.0;
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        logger->error("Erreur calcul total payé: {}", e.what());
        return 0.0;
    }
}

// Undoes a payment from its stored row, so the capped amount is what goes back, not the one first
// asked for. False means nothing was cancelled, with the reason in m_derniere_erreur.
bool PaiementClientController::annuler_paiement(qint64 paiement_id)
{
    struct Issue {
        bool annule = false;
        qint64 client_id = 0;
        double solde = 0.0;
    };
    Issue issue;
    m_derniere_erreur.clear();
    try {
        issue = session_scope([&](Session& s) {
            Issue r;
            const std::optional<PaiementClient> p = PaiementClient::mapper().get(s, paiement_id);
            // Cancelling removes the row, so a second cancellation of the same payment stops here
            // and cannot raise the debt twice.
            if (!p) {
                m_derniere_erreur = QStringLiteral("Le paiement n° %1 n'existe plus : rien n'est annulé.").arg(paiement_id);
                return r;
            }
            const std::optional<Client> client = Client::mapper().get(s, p->client_id);
            if (!client) {
                m_derniere_erreur = QStringLiteral("Le client du paiement n° %1 n'existe plus : rien n'est annulé.")
                                        .arg(paiement_id);
                return r;
            }
            r.client_id = client->ID_Client;
            // The reverse of recording: a balance of 7,000 and a payment of 5,000 give 12,000
            // again.
            r.solde = client->solde_dette + p->montant;
            s.exec(QStringLiteral("UPDATE \"Clients\" SET solde_dette = ? WHERE \"ID_Client\" = ?"),
                   {r.solde, r.client_id});
            rendre_aux_factures(s, *p);
            // The cash leaves with the mode it came in by, and a payment of zero writes no
            // movement. A refusal by the drawer arrives as SortieRefusee, which has its own
            // handler below.
            if (ModesPaiement::impacte_caisse(p->mode_paiement) && p->montant > 0) {
                caisse::MouvementCaisse m;
                m.type = QStringLiteral("SORTIE");
                m.montant = p->montant;
                m.reference = reference_caisse(paiement_id) + QStringLiteral("-A");
                m.description = QStringLiteral("Annulation paiement dette client ") + client->Nom;
                m.mode_paiement = p->mode_paiement;
                m.utilisateur_id = m_utilisateur_id;
                caisse::ecrire_mouvement(s, m);
            }
            // Copies the payment's main fields, because the row itself is deleted just after and
            // this trace is what remains of it.
            AnnulationPaiementClient trace;
            trace.paiement_id = paiement_id;
            trace.client_id = p->client_id;
            trace.facture_id = p->facture_id;
            trace.montant = p->montant;
            trace.mode_paiement = p->mode_paiement;
            trace.date_annulation = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            AnnulationPaiementClient::mapper().insert(s, trace);
            // Once the row is gone, the history and get_total_paye no longer count the payment.
            PaiementClient::mapper().remove(s, paiement_id);
            r.annule = true;
            return r;
        });
    } catch (const caisse::SortieRefusee& e) {
        // The cash it took has left the drawer since: nothing is cancelled.
        m_derniere_erreur = e.message();
        return false;
    } catch (const std::exception& e) {
        m_derniere_erreur = traduire_erreur_db(e, QStringLiteral("le paiement n'a pas été annulé"),
                                               QStringLiteral("PaiementClientController::annuler_paiement"));
        return false;
    }
    // The lambda has already put the reason in m_derniere_erreur.
    if (!issue.annule)
        return false;
    // The cancellation is already done, so an exception while announcing it is logged and the
    // method still returns true.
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
