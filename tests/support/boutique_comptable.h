#pragma once
// The shop the accounting screen tests open: a test shop file with the shop's
// tables, the signal hub, the books over it, and "Client divers" (id 1), the
// customer a sale at the till names.
#include "core/db/models/produit.h"
#include "core/signals/global_signals.h"
#include "support/livres_boutique.h"
#include "support/test_support.h"

#include <QString>

#include <memory>

class ComptabiliteIntegration;
class DashboardCard;
class MainWindow;

namespace test_support {

struct BoutiqueComptable {
    std::unique_ptr<TempShopDatabase> db;
    std::unique_ptr<ProcessSignals> signaux;
    std::unique_ptr<LivresBoutique> livres;

    // Builds the shop; with `livres_charges`, waits for the books' load and
    // starts the accounting facade afresh before the customer is written.
    void ouvrir(bool livres_charges);
    // Drops the facade, then the books; the file and the hub stay until the
    // test object goes.
    void fermer();
};

// Books alone, without a shop: the app folders, the signal hub and an
// accounting integration over a store in memory (no catch-up), installed as
// the program's one instance and started.
struct LivresEnMemoire {
    std::unique_ptr<TempAppFolder> dossier;
    std::unique_ptr<ProcessSignals> signaux;
    std::unique_ptr<ComptabiliteIntegration> integration;

    // Builds them and starts the accounting facade afresh over them.
    void ouvrir();
    // Drops the facade, uninstalls the integration and ends it.
    void fermer();
};

// The card of the main window's grid that opens `type` ("compta", ...), or
// null when the grid has none.
DashboardCard* carte_du_tableau(MainWindow& fenetre, const QString& type);

// Who opens the accounting screens from the main window: a manager (role
// "admin") of login `login`, and a product with sub-units and 30 in stock
// to sell, both stored on the shop.
struct GerantEtProduit {
    qint64 admin = 0;
    Produit produit;
};
GerantEtProduit gerant_et_produit(const QString& login);

// `fenetre` shown at 1366 x 768; false when it was never exposed.
bool montrer_a_l_ecran(MainWindow& fenetre);

} // namespace test_support
