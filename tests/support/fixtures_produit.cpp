/*
 * Prepares a database file for catalogue tests and puts products and invoice lines in it.
 * base_produits registers the product tables, creates them, then adds a plain invoice-line table
 * if there is none. The other two functions write through the session the caller gives them.
 */
#include "fixtures_produit.h"

#include "core/db/base.h"
#include "core/db/models/lot.h"
#include "core/db/models/mouvement_stock.h"
#include "core/db/models/sous_unite.h"
#include "core/db/session.h"

namespace test_support {

void enregistrer_tables_produit()
{
    Registry& r = Registry::instance();
    r.add(Produit::mapper().table());
    r.add(SousUnite::mapper().table());
    r.add(Lot::mapper().table());
    r.add(MouvementStock::mapper().table());
}

std::unique_ptr<SessionManager> base_produits(const QString& dossier, const QString& nom)
{
    enregistrer_tables_produit();
    auto m = std::make_unique<SessionManager>(QStringLiteral("sqlite:///%1/%2").arg(dossier, nom));
    m->init();
    Registry::instance().create_missing(m->get_session());
    // Runs after create_missing, so a "Lignes_Facture" table made from the registry stays as it is
    // and IF NOT EXISTS skips this one.
    m->get_session().exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS \"Lignes_Facture\" (id INTEGER NOT NULL PRIMARY KEY, id_facture INTEGER NOT NULL, "
        "id_produit INTEGER NOT NULL, \"Type_unite\" VARCHAR(10), quantite FLOAT NOT NULL, prix_unitaire FLOAT, "
        "\"Montant\" FLOAT, total FLOAT NOT NULL)"));
    return m;
}

Produit creer_produit_avec_sous_unites(Session& s, double stock, const QString& nom)
{
    Produit p;
    p.nom = nom;
    p.categorie = QStringLiteral("Alimentation");
    p.prix_unitaire = 150.0;
    p.prix_achat = 100.0;
    p.quantite_base = stock;
    p.gestion_sous_unites = true;
    // The product is stored before its sub-units are added, so that it already has its id when
    // they are attached to it.
    Produit::mapper().insert(s, p);
    // Paquet's own price differs from the one its factor would give, 6 × 150 = 900 against 850, so
    // a test can tell which was used. Carton has no prix entry at all.
    p.ajouter_sous_unites(s, {
        {{QStringLiteral("nom"), QStringLiteral("Paquet")}, {QStringLiteral("facteur"), 6.0},
         {QStringLiteral("prix"), 850.0}},
        {{QStringLiteral("nom"), QStringLiteral("Carton")}, {QStringLiteral("facteur"), 12.0}},
    });
    return p;
}

// Each line goes under invoice number 1, and no invoice is created for it. The total is worked out
// here: 2 units at 150 store 300.
void ajouter_ligne_facture(Session& s, qint64 id_produit, double quantite, double prix)
{
    s.exec(QStringLiteral("INSERT INTO \"Lignes_Facture\" (id_facture, id_produit, quantite, prix_unitaire, total) "
                          "VALUES (1, ?, ?, ?, ?)"),
           {id_produit, quantite, prix, quantite * prix});
}

} // namespace test_support
