#pragma once
// The shop's customer controller: customer records and their debts, on a
// connection of its own that lives as long as the controller. Each write is
// one unit of work; every read returns the values stored at that moment, so
// changes committed through another controller show at the next read. Every
// committed change is announced on client_signals() before the call returns;
// refused or failed record writes send their French reason on its erreur.
#include "core/controllers/resultat_operation.h"
#include "core/db/models/client.h"
#include "core/db/models/facture.h"
#include "core/db/session.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

namespace spdlog { class logger; }

class ClientController {
public:
    ClientController();

    ClientController(const ClientController&) = delete;
    ClientController& operator=(const ClientController&) = delete;

    void close();

    // ---- records ----
    // Data: "Nom", "Telephone", "Email", "Adresse" (texts; a missing key is
    // no value). An empty e-mail or address is stored as no value.
    std::optional<Client> ajouter_client(const QVariantMap& client_data);
    std::optional<Client> modifier_client(qint64 client_id, const QVariantMap& client_data);
    // Refused for the walk-in customer and for a customer who owes money.
    bool supprimer_client(qint64 client_id);
    // The two list reads log and rethrow a failure: the window says the
    // list could not be read rather than show an empty one.
    std::vector<Client> lister_clients();
    // Name, telephone, e-mail or address containing the term (case-blind
    // for ASCII letters, wildcards taken literally); empty: everyone.
    std::vector<Client> rechercher_clients(const QString& search_term);
    std::optional<Client> get_client_by_id(qint64 client_id);

    // ---- debts ----
    // A debt entered by hand (no invoice), in whole francs; refused when it
    // is not a number, rounds to 0 or would pass the program's limit.
    ResultatOperation ajouter_dette(qint64 client_id, double montant);
    // Balances only: no payment record.
    ResultatOperation payer_facture(qint64 facture_id, double montant);
    // A payment on the whole debt through the customer payment's one road
    // (PaiementClientController): recorded, spread over the unpaid sale
    // invoices oldest first, in the till for a drawer mode, in the books.
    // Capped at the debt; refused with that road's French reason.
    ResultatOperation payer_dette_globale(qint64 client_id, double montant,
                                          const QString& mode_paiement = QStringLiteral("ESPECES"),
                                          std::optional<qint64> utilisateur_id = std::nullopt);
    std::vector<Client> get_clients_avec_dettes(double min_montant = 0);
    double get_total_dettes();
    // Unpaid sale invoices of the customer, newest first.
    std::vector<Facture> get_historique_dettes(qint64 client_id);
    // Rebuilds the balance from the sale invoices' rests.
    ResultatOperation recalculer_dette_client(qint64 client_id);

private:
    std::shared_ptr<spdlog::logger> logger;
    SessionManager session_manager;
    Session session;
};
