/*
 * Sets up the shop or the in-memory books that accounting screen tests run on, and takes them down
 * in an order that drops the accounting facade first. The helpers for the main window find a card,
 * store a manager with a product, and show the window; the storing one goes through
 * `session_scope`, so a shop has to be open by then.
 */
#include "support/boutique_comptable.h"

#include "comptabilite_pelvor/livres_test.h"
#include "comptabilite_pelvor/stockage/memoire.h"
#include "core/db/session.h"
#include "core/services/comptabilite/service.h"
#include "core/services/comptabilite_integration.h"
#include "support/fixtures_commerce.h"
#include "support/fixtures_produit.h"
#include "ui/views/cards_grid.h"
#include "ui/views/main_window.h"

#include <QTest>

namespace test_support {

void BoutiqueComptable::ouvrir(bool livres_charges)
{
    enregistrer_tables_commerce();
    enregistrer_tables_produit();
    db = std::make_unique<TempShopDatabase>();
    signaux = std::make_unique<ProcessSignals>();
    livres = std::make_unique<LivresBoutique>();
    if (livres_charges) {
        livres->integration().attendre_chargement();
        // The facade is reset only after the load has ended, so the next one starts over loaded
        // books; without `livres_charges` neither step happens.
        comptabilite::ComptabiliteService::reset_instance();
    }
    session_scope([](Session& s) {
        s.exec(QStringLiteral("INSERT INTO \"Clients\" (\"ID_Client\", \"Nom\", \"solde_dette\") VALUES (1, "
                              "'Client divers', 0)"));
    });
}

void BoutiqueComptable::fermer()
{
    comptabilite::ComptabiliteService::reset_instance();
    livres.reset();
}

void LivresEnMemoire::ouvrir()
{
    dossier = std::make_unique<TempAppFolder>();
    signaux = std::make_unique<ProcessSignals>();
    ComptabiliteIntegration::Options o;
    o.rattrapage = false;
    integration = std::make_unique<ComptabiliteIntegration>(
        std::make_shared<comptabilite_pelvor::stockage::StockageMemoire>(), livres_test::plan_livre(), o);
    integration->demarrer(false);
    // The instance is installed as a raw pointer while `integration` keeps ownership, which is why
    // `fermer` installs null before destroying the object.
    ComptabiliteIntegration::definir_instance(integration.get());
    comptabilite::ComptabiliteService::reset_instance();
}

void LivresEnMemoire::fermer()
{
    comptabilite::ComptabiliteService::reset_instance();
    ComptabiliteIntegration::definir_instance(nullptr);
    integration.reset();
}

DashboardCard* carte_du_tableau(MainWindow& fenetre, const QString& type)
{
    DashboardCard* carte = nullptr;
    // The loop does not stop at a match, so the last card of that type wins.
    for (DashboardCard* c : fenetre.cards_grid()->cards())
        if (c->dialog_type() == type)
            carte = c;
    return carte;
}

GerantEtProduit gerant_et_produit(const QString& login)
{
    GerantEtProduit g;
    session_scope([&](Session& s) {
        g.admin = creer_utilisateur(s, login, QStringLiteral("admin")).id;
        g.produit = creer_produit_avec_sous_unites(s, 30.0);
    });
    return g;
}

bool montrer_a_l_ecran(MainWindow& fenetre)
{
    fenetre.resize(1366, 768);
    fenetre.show();
    return QTest::qWaitForWindowExposed(&fenetre);
}

} // namespace test_support
