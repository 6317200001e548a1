/*
 * Manages customer records and their debts on one session opened in the constructor and kept until
 * close(). Writes run inside unit_of_work, whose lambda hands back a result or a refusal; the
 * shared client_signals are emitted only afterwards, so a failed or refused write announces no
 * change. Record methods report errors through the erreur signal, while debt operations return a
 * success flag with a message. The stored solde_dette is adjusted by ajouter_dette and
 * payer_facture, rebuilt from invoices by recalculer_dette_client, and left to
 * PaiementClientController in payer_dette_globale.
 */
#include "core/controllers/client_controller.h"

#include "core/controllers/paiement_client_controller.h"
#include "core/db/base.h"
#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "core/platform/console.h"
#include "core/services/logger_service.h"
#include "core/signals/client_signals.h"
#include "core/utils/devise_utils.h"

#include <spdlog/logger.h>

namespace {

// The Type_Facture value that marks sale invoices; the debt history and the debt recalculation
// ignore every other type.
const QString kVente = QStringLiteral("VENTE");

// A key that is missing, null or the empty text.
bool vide(const QVariantMap& data, const QString& cle)
{
    // QVariantMap::value() gives an invalid QVariant for an absent key, so a missing key and a
    // null value need no separate lookup with contains().
    const QVariant v = data.value(cle);
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

// E-mail and address: the empty text and a missing key store no value.
QString optionnel(const QVariantMap& data, const QString& cle)
{
    // The null QString returned here is bound by Qt SQL as NULL, which is how "no value" reaches
    // the column.
    if (vide(data, cle))
        return QString();
    return data.value(cle).toString();
}

QString texte(const QVariantMap& data, const QString& cle)
{
    const QVariant v = data.value(cle);
    return v.isValid() && !v.isNull() ? v.toString() : QString(QLatin1String(""));
}

const QString& ordre_nom()
{
    static const QString o = QStringLiteral("\"Nom\" ASC");
    return o;
}

} // namespace

ClientController::ClientController()
    : logger(get_logger(QStringLiteral("core.controllers.client_controller")))
    , session_manager(get_manager().url())
{
    // The manager is initialised before it hands out the session. That session is a member, so the
    // methods below share one connection and do not open one per call.
    session_manager.init();
    session = session_manager.get_session();
    platform::console(QStringLiteral("🔧 ClientController (session persistante) initialisé"));
}

void ClientController::close()
{
    // Ends the session the constructor opened. The other methods work on it, so this belongs after
    // the last of them.
    session.close();
}

// ---- records ---------------------------------------------------------------------

std::optional<Client> ClientController::ajouter_client(const QVariantMap& client_data)
{
    // Name and telephone are both required to create a customer, and the first one missing ends
    // the call with a single error and no database access.
    if (vide(client_data, QStringLiteral("Nom"))) {
        emit client_signals().erreur(QStringLiteral("Le nom du client est obligatoire"));
        return std::nullopt;
    }
    if (vide(client_data, QStringLiteral("Telephone"))) {
        emit client_signals().erreur(QStringLiteral("Le téléphone est obligatoire"));
        return std::nullopt;
    }
    Client client;
    try {
        client.Nom = client_data.value(QStringLiteral("Nom")).toString();
        client.Telephone = client_data.value(QStringLiteral("Telephone")).toString();
        client.Email = optionnel(client_data, QStringLiteral("Email"));
        client.Adresse = optionnel(client_data, QStringLiteral("Adresse"));
        // A new customer starts without debt whatever client_data contains; the balance changes
        // only through the debt operations.
        client.solde_dette = 0.0;
        unit_of_work(session, [&](Session& s) { Client::mapper().insert(s, client); });
    } catch (const std::exception& e) {
        logger->error("Erreur ajout client: {}", e.what());
        emit client_signals().erreur(QStringLiteral("Erreur base de données: ") + phrase_pour_exception(e));
        return std::nullopt;
    }
    // These come after the unit of work has ended, so a listener that reloads the list on
    // client_liste_modifiee finds the new customer.
    emit client_signals().client_ajoute(client.ID_Client, client.Nom);
    emit client_signals().client_liste_modifiee();
    return client;
}

std::optional<Client> ClientController::modifier_client(qint64 client_id, const QVariantMap& client_data)
{
    if (vide(client_data, QStringLiteral("Nom"))) {
        emit client_signals().erreur(QStringLiteral("Le nom du client est obligatoire"));
        return std::nullopt;
    }
    std::optional<Client> client;
    try {
        // An unknown id comes back as an empty optional and a database failure as an exception,
        // which lets the code below tell the two apart in its messages.
        client = unit_of_work(session, [&](Session& s) -> std::optional<Client> {
            std::optional<Client> c = Client::mapper().get(s, client_id);
            if (!c)
                return std::nullopt;
            // All four fields are replaced, not merged: a key absent from client_data does not
            // keep its stored value, so callers must pass the complete record. solde_dette is not
            // touched here.
            c->Nom = client_data.value(QStringLiteral("Nom")).toString();
            c->Telephone = texte(client_data, QStringLiteral("Telephone"));
            c->Email = optionnel(client_data, QStringLiteral("Email"));
            c->Adresse = optionnel(client_data, QStringLiteral("Adresse"));
            Client::mapper().update(s, *c);
            return c;
        });
    } catch (const std::exception& e) {
        logger->error("Erreur modification client {}: {}", client_id, e.what());
        emit client_signals().erreur(QStringLiteral("Erreur base de données: ") + phrase_pour_exception(e));
        return std::nullopt;
    }
    if (!client) {
        emit client_signals().erreur(QStringLiteral("Client non trouvé"));
        return std::nullopt;
    }
    emit client_signals().client_modifie(client_id, client_data);
    emit client_signals().client_liste_modifiee();
    return client;
}

bool ClientController::supprimer_client(qint64 client_id)
{
    QString refus;
    try {
        // The lambda returns the reason for refusing, and an empty text means the customer was
        // deleted. The checks and the deletion share one unit of work, so the debt tested is the
        // one read just before deleting.
        refus = unit_of_work(session, [&](Session& s) -> QString {
            const std::optional<Client> c = Client::mapper().get(s, client_id);
            if (!c)
                return QStringLiteral("Client non trouvé");
            if (client_id == Client::ID_CLIENT_DIVERS)
                return QStringLiteral("Impossible de supprimer le client divers : il porte les ventes au comptant");
            // Only a positive balance blocks the deletion: a customer owing 1500 is kept, one at 0
            // can go.
            if (c->solde_dette > 0)
                return QStringLiteral("Impossible de supprimer: le client a une dette de ") +
                       grouped_comma(c->solde_dette) + QStringLiteral(" FCFA");
            Client::supprimer(s, client_id);
            return QString();
        });
    } catch (const std::exception& e) {
        logger->error("Erreur suppression client {}: {}", client_id, e.what());
        emit client_signals().erreur(QStringLiteral("Erreur base de données: ") + phrase_pour_exception(e));
        return false;
    }
    if (!refus.isEmpty()) {
        emit client_signals().erreur(refus);
        return false;
    }
    emit client_signals().client_supprime(client_id);
    emit client_signals().client_liste_modifiee();
    return true;
}

std::vector<Client> ClientController::lister_clients()
{
    try {
        return Client::mapper().select(session, QString(), {}, ordre_nom());
    } catch (const std::exception& e) {
        // An empty list would read as "no customer": the window says it failed.
        logger->error("Erreur chargement: {}", e.what());
        throw;
    }
}

std::vector<Client> ClientController::rechercher_clients(const QString& search_term)
{
    // An empty search means no filter, so it returns the full list in the same name order.
    if (search_term.isEmpty())
        return lister_clients();
    try {
        // One pattern is bound four times, once per column. The ESCAPE clause makes the backslash
        // the escape character, so an escaped % or _ is matched literally. A NULL e-mail or
        // address does not match, but since the tests are joined by OR it does not hide a customer
        // found by name or telephone.
        const QString motif = motif_contient(search_term);
        return Client::mapper().select(session,
                                       QStringLiteral("lower(\"Nom\") LIKE lower(?) ESCAPE '\\'"
                                                      " OR lower(\"Telephone\") LIKE lower(?) ESCAPE '\\'"
                                                      " OR lower(\"Email\") LIKE lower(?) ESCAPE '\\'"
                                                      " OR lower(\"Adresse\") LIKE lower(?) ESCAPE '\\'"),
                                       {motif, motif, motif, motif}, ordre_nom());
    } catch (const std::exception& e) {
        logger->error("Erreur recherche: {}", e.what());
        throw;
    }
}

std::optional<Client> ClientController::get_client_by_id(qint64 client_id)
{
    try {
        return Client::mapper().get(session, client_id);
    } catch (const std::exception& e) {
        // A failed read and an unknown id both give an empty optional here; only the log line
        // distinguishes them.
        logger->error("Erreur: {}", e.what());
        return std::nullopt;
    }
}

// ---- debts -----------------------------------------------------------------------

ResultatOperation ClientController::ajouter_dette(qint64 client_id, double montant_saisi)
{
    // Refuses an unusable amount before touching the database and turns the rest into whole
    // francs; the original `montant_saisi` is not used again after this.
    const MontantEntier lu = montant_entier_positif(montant_saisi);
    if (!lu.ok())
        return {false, lu.erreur};
    const double montant = double(*lu.valeur);
    // These carry results out of the lambda, whose return value says only whether the customer
    // exists.
    double ancien = 0.0, nouveau = 0.0;
    bool hors_limites = false;
    try {
        const bool trouve = unit_of_work(session, [&](Session& s) {
            const std::optional<Client> c = Client::mapper().get(s, client_id);
            if (!c)
                return false;
            ancien = c->solde_dette;
            // The debt stays a whole amount the books can hold exactly.
            const std::optional<qint64> somme = somme_montants(arrondir_montant(ancien), *lu.valeur);
            // An empty sum means the total would pass the allowed maximum. The flag is set and
            // `true` returned because the customer does exist; the UPDATE has not run, so the
            // balance is unchanged.
            if (!somme) {
                hors_limites = true;
                return true;
            }
            // The old balance was rounded before the addition, so the stored result is whole: 1500
            // plus an entered 12.5, read as 13, gives 1513.
            nouveau = double(*somme);
            s.exec(QStringLiteral("UPDATE \"Clients\" SET solde_dette = ? WHERE \"ID_Client\" = ?"),
                   {nouveau, client_id});
            return true;
        });
        if (!trouve)
            return {false, QStringLiteral("Client non trouvé")};
        if (hors_limites)
            return {false, QStringLiteral("Montant hors limites : la dette dépasserait %1 FCFA")
                               .arg(grouper_chiffres(MONTANT_MAXIMUM))};
    } catch (const std::exception& e) {
        logger->error("Erreur ajout dette: {}", e.what());
        return {false, phrase_pour_exception(e)};
    }
    // dette_ajoutee carries the amount added and dette_modifiee the resulting balance; a listener
    // must not take one for the other.
    emit client_signals().dette_ajoutee(client_id, montant);
    emit client_signals().dette_modifiee(client_id, nouveau);
    emit client_signals().client_liste_modifiee();
    platform::console(QStringLiteral("💰 Dette client #%1: %2 → %3 FCFA (+%4)")
                          .arg(client_id)
                          .arg(float_text(ancien), float_text(nouveau), float_text(montant)));
    return {true, QStringLiteral("Dette ajoutée: +") + grouped_comma(montant) + QStringLiteral(" FCFA")};
}

ResultatOperation ClientController::payer_facture(qint64 facture_id, double montant)
{
    // Written as a negation so that NaN is refused too: every comparison with NaN is false, and
    // `montant <= 0` would let it through.
    if (!(montant > 0))
        return {false, QStringLiteral("Le montant doit être positif")};
    // What the unit of work reports back. A non-empty `refus` means nothing was written;
    // `client_id` is set only when a customer's balance was changed, and `solde` has meaning only
    // then.
    struct Issue {
        QString refus;
        std::optional<qint64> client_id;
        double solde = 0.0;
    };
    Issue r;
    try {
        r = unit_of_work(session, [&](Session& s) {
            Issue i;
            const std::optional<Facture> f = Facture::mapper().get(s, facture_id);
            if (!f) {
                i.refus = QStringLiteral("Facture non trouvée");
                return i;
            }
            // The amount still due caps the payment. For a total of 10000 with 4000 paid, 6000
            // remain: paying 6000 settles the invoice, 6001 is refused, and a second payment after
            // settlement stops at the test just below.
            const double reste = f->Total_Montant - f->Montant_Paye;
            if (reste <= 0) {
                i.refus = QStringLiteral("Cette facture est déjà payée");
                return i;
            }
            if (montant > reste) {
                i.refus = QStringLiteral("Le montant dépasse le reste dû (") + grouped_comma(reste) +
                          QStringLiteral(" FCFA)");
                return i;
            }
            // The new paid total builds on the value read above in the same unit of work, and the
            // customer's balance is lowered in it too, so invoice and debt change together.
            s.exec(QStringLiteral("UPDATE \"Factures\" SET \"Montant_Paye\" = ? WHERE \"ID_Facture\" = ?"),
                   {f->Montant_Paye + montant, facture_id});
            // An invoice may have no customer to load. The payment is then still recorded on the
            // invoice, and the debt signals below are skipped.
            if (const std::optional<Client> c = f->client(s)) {
                i.client_id = c->ID_Client;
                i.solde = c->solde_dette - montant;
                s.exec(QStringLiteral("UPDATE \"Clients\" SET solde_dette = ? WHERE \"ID_Client\" = ?"),
                       {i.solde, c->ID_Client});
            }
            return i;
        });
    } catch (const std::exception& e) {
        logger->error("Erreur paiement facture: {}", e.what());
        return {false, phrase_pour_exception(e)};
    }
    if (!r.refus.isEmpty())
        return {false, r.refus};
    if (r.client_id) {
        emit client_signals().dette_payee(*r.client_id, montant);
        emit client_signals().dette_modifiee(*r.client_id, r.solde);
        emit client_signals().client_liste_modifiee();
    }
    const QString message = QStringLiteral("✅ Facture #%1: %2 FCFA payé").arg(facture_id).arg(grouped_comma(montant));
    platform::console(message);
    return {true, message};
}

ResultatOperation ClientController::payer_dette_globale(qint64 client_id, double montant, const QString& mode_paiement,
                                                       std::optional<qint64> utilisateur_id)
{
    // The customer payment's one road: a payment row, the spread over the
    // unpaid invoices with each share kept, the till entry and the books'
    // entry, instead of balances changed behind the books' back.
    PaiementClientController paiements;
    // Must be set before enregistrer_paiement, so that the payment is made under this user.
    paiements.set_utilisateur_id(utilisateur_id);
    const std::optional<qint64> id = paiements.enregistrer_paiement(
        client_id, montant, mode_paiement, std::nullopt,
        QStringLiteral("Paiement de la dette de ") + grouped_comma(double(arrondir_montant(montant))) +
            QStringLiteral(" FCFA"));
    // No id means the payment was not recorded; the reason is held by the payment controller and
    // passed on as it stands.
    if (!id)
        return {false, paiements.derniere_erreur()};
    // The payment is already recorded at this point. The read below only collects figures for the
    // signals and the message, so an exception there is logged and does not turn the result into a
    // failure.
    double paye = 0.0, solde = 0.0;
    qint64 nb_factures = 0;
    try {
        unit_of_work(session, [&](Session& s) {
            // One row gives both figures: the amount as stored, which may differ from the
            // `montant` passed in, and the number of shares. A payment spread over three invoices
            // has three rows in parts_paiements_clients, so the message says 3.
            QSqlQuery q = s.exec(QStringLiteral("SELECT montant, (SELECT COUNT(*) FROM parts_paiements_clients"
                                                " WHERE paiement_id = p.id) FROM paiements_clients p WHERE id = ?"),
                                 {*id});
            if (q.next()) {
                paye = q.value(0).toDouble();
                nb_factures = q.value(1).toLongLong();
            }
            if (const std::optional<Client> c = Client::mapper().get(s, client_id))
                solde = c->solde_dette;
        });
    } catch (const std::exception& e) {
        logger->error("Relecture du paiement {}: {}", *id, e.what());
    }
    emit client_signals().dette_payee(client_id, paye);
    emit client_signals().dette_modifiee(client_id, solde);
    emit client_signals().client_liste_modifiee();
    return {true, QStringLiteral("✅ %1 FCFA payé sur %2 facture(s)").arg(grouped_comma(paye)).arg(nb_factures)};
}

std::vector<Client> ClientController::get_clients_avec_dettes(double min_montant)
{
    try {
        // The threshold is strict: with 5000, a customer owing exactly 5000 is left out, and with
        // 0 only customers who owe something are listed, the largest debts first.
        return Client::mapper().select(session, QStringLiteral("solde_dette > ?"), {min_montant},
                                       QStringLiteral("solde_dette DESC"));
    } catch (const std::exception& e) {
        // Unlike lister_clients, a failed read is logged and answered with an empty list, so the
        // caller cannot tell it from "no debts".
        logger->error("Erreur récupération clients avec dettes: {}", e.what());
        return {};
    }
}

double ClientController::get_total_dettes()
{
    try {
        // SUM over no rows is NULL in SQL; COALESCE turns it into 0, so a table without customers
        // gives a total of 0.
        QSqlQuery q = session.exec(QStringLiteral("SELECT COALESCE(SUM(solde_dette), 0) FROM \"Clients\""));
        return q.next() ? q.value(0).toDouble() : 0.0;
    } catch (const std::exception& e) {
        logger->error("Erreur calcul total dettes: {}", e.what());
        return 0.0;
    }
}

std::vector<Facture> ClientController::get_historique_dettes(qint64 client_id)
{
    try {
        // Selects the sale invoices not yet fully paid, newest first. An invoice leaves this list
        // once its paid amount reaches its total.
        return Facture::mapper().select(
            session,
            QStringLiteral("\"ID_Client\" = ? AND \"Type_Facture\" = ? AND \"Montant_Paye\" < \"Total_Montant\""),
            {client_id, kVente}, QStringLiteral("\"Date_Facture\" DESC"));
    } catch (const std::exception& e) {
        logger->error("Erreur récupération historique dettes: {}", e.what());
        return {};
    }
}

ResultatOperation ClientController::recalculer_dette_client(qint64 client_id)
{
    double ancien = 0.0, nouveau = 0.0;
    try {
        const bool trouve = unit_of_work(session, [&](Session& s) {
            const std::optional<Client> c = Client::mapper().get(s, client_id);
            if (!c)
                return false;
            // Adds up what remains due on each sale invoice, counting a NULL paid amount as 0.
            // With 4000 paid out of 10000 on one invoice and no payment on another of 3000, the
            // sum is 6000 + 3000 = 9000.
            QSqlQuery q = s.exec(QStringLiteral("SELECT COALESCE(SUM(\"Total_Montant\" - COALESCE(\"Montant_Paye\", 0)), 0)"
                                                " FROM \"Factures\" WHERE \"ID_Client\" = ? AND \"Type_Facture\" = ?"),
                                 {client_id, kVente});
            nouveau = q.next() ? q.value(0).toDouble() : 0.0;
            ancien = c->solde_dette;
            // The sum replaces the stored balance and is not added to it, so running this twice on
            // the same invoices gives the same debt. `ancien` is kept only for the message.
            s.exec(QStringLiteral("UPDATE \"Clients\" SET solde_dette = ? WHERE \"ID_Client\" = ?"), {nouveau, client_id});
            return true;
        });
        if (!trouve)
            return {false, QStringLiteral("Client non trouvé")};
    } catch (const std::exception& e) {
        logger->error("Erreur recalcul dette: {}", e.what());
        return {false, phrase_pour_exception(e)};
    }
    emit client_signals().dette_modifiee(client_id, nouveau);
    emit client_signals().client_liste_modifiee();
    return {true, QStringLiteral("Dette recalculée: ") + grouped_comma(ancien) + QStringLiteral(" → ") +
                      grouped_comma(nouveau) + QStringLiteral(" FCFA")};
}
