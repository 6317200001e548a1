#pragma once
// The shop's supplier controller: supplier records and the debts the shop
// owes them, on a connection of its own that lives as long as the
// controller. Each write is one unit of work; every read returns the values
// stored at that moment. Committed changes are announced on
// fournisseur_signals() before the call returns; refused or failed record
// writes send their French reason on its erreur.
#include "core/controllers/resultat_operation.h"
#include "core/db/models/facture.h"
#include "core/db/models/fournisseur.h"
#include "core/db/session.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

namespace spdlog { class logger; }

class FournisseurController {
public:
    FournisseurController();

    FournisseurController(const FournisseurController&) = delete;
    FournisseurController& operator=(const FournisseurController&) = delete;

    void close();

    // ---- records ----
    // Data: "Nom_Fournisseur", "Telephone", "Contact", "Email", "Adresse".
    // An empty or missing e-mail or address stores no value; a missing
    // telephone or contact the empty text.
    std::optional<Fournisseur> ajouter_fournisseur(const QVariantMap& data);
    // Name, telephone and contact change only when their key is present;
    // e-mail and address are always replaced.
    std::optional<Fournisseur> modifier_fournisseur(qint64 fournisseur_id, const QVariantMap& data);
    bool supprimer_fournisseur(qint64 fournisseur_id);
    // The two list reads log and rethrow a failure: the window says the
    // list could not be read rather than show an empty one.
    std::vector<Fournisseur> lister_fournisseurs();
    // Name, telephone, contact or e-mail containing the term; empty: all.
    std::vector<Fournisseur> rechercher_fournisseurs(const QString& search_term);
    std::optional<Fournisseur> get_fournisseur_by_id(qint64 fournisseur_id);

    // ---- debts ----
    // Each payment writes one supplier payment row (on the invoice, or on
    // none for a global payment) and, for a drawer mode, the till exit
    // "FOUR-<supplier>" in the same unit of work; once committed it is
    // announced as paiement_fournisseur_effectue. `utilisateur_id` is the
    // logged-in user who paid.
    // `motif` becomes the payment's description.
    ResultatOperation payer_facture_fournisseur(qint64 facture_id, double montant,
                                                const QString& mode_paiement = QStringLiteral("ESPECES"),
                                                std::optional<qint64> utilisateur_id = std::nullopt,
                                                const QString& motif = QString());
    // Spread over the supplier's unpaid purchases, oldest first; `motif`
    // becomes the payment's description.
    ResultatOperation payer_dette_globale_fournisseur(qint64 fournisseur_id, double montant,
                                                      const QString& motif = QString(),
                                                      const QString& mode_paiement = QStringLiteral("ESPECES"),
                                                      std::optional<qint64> utilisateur_id = std::nullopt);
    double get_total_dettes();
    // Unpaid purchase invoices of the supplier, newest first.
    std::vector<Facture> get_factures_impayees(qint64 fournisseur_id);

private:
    std::shared_ptr<spdlog::logger> logger;
    SessionManager session_manager;
    Session session;
};
