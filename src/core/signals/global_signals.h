#pragma once
// The signal hub: one group of signals per business area, reached as
// global_signals().<group>.<signal>, e.g.
//
//     connect(&global_signals().ventes, &VenteSignals::vente_validee, this, &X::on_vente);
//
// Rules for the users of the hub:
// - An emitter announces a stored event only after its unit of work has
//   committed, never inside it, so no listener hears of a rolled-back change.
// - Groups live on the GUI thread; listeners there run inside emit, in the
//   order they connected. Connect with a receiver context (the receiving
//   QObject) so the connection ends when the receiver is destroyed.
// - A listener's failure stays in the listener: slots catch and report. A
//   screen that answers with a dialog connects with Qt::QueuedConnection, so
//   the emitter never waits on the user; every payload type is registered
//   for that.
//
// ProcessSignals owns the hub and the module instances (achat_signals(),
// client_signals(), fournisseur_signals(), notification_signals(),
// transaction_signals(), finance_signals()). The
// application context creates exactly one, early at start-up; tests create
// their own. The accessors hand out its objects and throw std::logic_error
// (after logging the error) when none exists, so that a component reaching
// the signals too early fails loudly instead of emitting into a hub no
// listener is connected to.
#include "core/signals/achat_signals.h"
#include "core/signals/app_signals.h"
#include "core/signals/client_signals.h"
#include "core/signals/depense_signals.h"
#include "core/signals/finance_signals.h"
#include "core/signals/fournisseur_signals.h"
#include "core/signals/initialisation_signals.h"
#include "core/signals/journal_vente_signals.h"
#include "core/signals/notification_signals.h"
#include "core/signals/paiement_signals.h"
#include "core/signals/parametre_signals.h"
#include "core/signals/transaction_signals.h"
#include "core/signals/payloads.h"
#include "core/signals/produit_signals.h"
#include "core/signals/tiers_signals.h"
#include "core/signals/vente_signals.h"

// A plain holder of the groups, built in this order. A hub built by hand has
// groups of its own that no listener of global_signals() hears.
class GlobalSignals {
public:
    GlobalSignals();
    GlobalSignals(const GlobalSignals&) = delete;
    GlobalSignals& operator=(const GlobalSignals&) = delete;

    AppSignals app;
    InitialisationSignals initialisation;
    ComptesInitSignals comptes_init;
    WizardSignals wizard;
    ProduitSignals produits;
    CategorieSignals categories;
    StockSignals stock;
    VenteSignals ventes;
    tiers::ClientSignals clients;
    tiers::FournisseurSignals fournisseurs;
    TiersSignals tiers;
    ParametreSignals parametres;
    EntrepriseSignals entreprise;
    UtilisateurSignals utilisateurs;
    BackupSignals backup;
    AchatSignals achats;
    DepenseSignals depenses;
    PaiementSignals paiements;
};

// The process's signal objects. Building one registers the payload types and
// makes it the one the accessors hand out until it is destroyed; building a
// second while one exists throws std::logic_error.
class ProcessSignals {
public:
    ProcessSignals();
    ~ProcessSignals();
    ProcessSignals(const ProcessSignals&) = delete;
    ProcessSignals& operator=(const ProcessSignals&) = delete;

    GlobalSignals hub;
    AchatSignals achats;                       // achat_signals()
    client::ClientSignals clients;             // client_signals()
    fournisseur::FournisseurSignals fournisseurs;  // fournisseur_signals()
    NotificationSignals notifications;         // notification_signals()
    journal_vente::VenteSignals journal_ventes;    // journal_vente_signals()
    transaction::TransactionSignals transactions;  // transaction_signals()
    finance::FinanceSignals finances;          // finance_signals()

    // The current instance; throws std::logic_error when there is none.
    static ProcessSignals& current();
    static bool exists();
};

GlobalSignals& global_signals();
