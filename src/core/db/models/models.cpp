/*
 * Fills the registry with the shop's table descriptions, taken from the records' mappers, and then
 * with one pair of functions for the product search index. The sequence of calls is the registry's
 * order, so moving a line changes it. A new record type needs its header included above and its
 * own add call here; declaring a mapper alone does not register its table.
 */
#include "core/db/models/models.h"

#include "core/db/base.h"
#include "core/db/models/client.h"
#include "core/db/models/cloture_caisse.h"
#include "core/db/models/depense.h"
#include "core/db/models/facture.h"
#include "core/db/models/fournisseur.h"
#include "core/db/models/lot.h"
#include "core/db/models/mouvement_caisse.h"
#include "core/db/models/mouvement_stock.h"
#include "core/db/models/paiement_client.h"
#include "core/db/models/paiement_fournisseur.h"
#include "core/db/models/parametre.h"
#include "core/db/models/produit.h"
#include "core/db/models/produit_recherche.h"
#include "core/db/models/sous_unite.h"
#include "core/db/models/trace_comptable.h"
#include "core/db/models/transaction.h"
#include "core/db/models/utilisateur.h"

// The shop's tables, in the registry's fixed order; creation puts
// the tables that others refer to first.
void register_models(Registry& registry)
{
    registry.add(Utilisateur::mapper().table());
    registry.add(Parametre::mapper().table());
    registry.add(Client::mapper().table());
    registry.add(Fournisseur::mapper().table());
    registry.add(Produit::mapper().table());
    registry.add(SousUnite::mapper().table());
    // Lot declares a foreign key to produit, whose table is already registered above.
    registry.add(Lot::mapper().table());
    registry.add(Facture::mapper().table());
    registry.add(LigneFacture::mapper().table());
    registry.add(Depense::mapper().table());
    // Also refers to produit, with deletion passed on to the movements.
    registry.add(MouvementStock::mapper().table());
    registry.add(PaiementClient::mapper().table());
    registry.add(PaiementFournisseur::mapper().table());
    registry.add(PartPaiementClient::mapper().table());
    registry.add(PartPaiementFournisseur::mapper().table());
    registry.add(AnnulationPaiementClient::mapper().table());
    // Its utilisateur_id is a plain integer column with no foreign key declared, so this table
    // does not depend on the users' table.
    registry.add(MouvementCaisse::mapper().table());
    registry.add(ClotureCaisse::mapper().table());
    registry.add(Transaction::mapper().table());
    registry.add(ReglementFacture::mapper().table());
    registry.add(SuppressionDepense::mapper().table());
    registry.add(MarqueRattrapage::mapper().table());
    registry.add(RepriseComptable::mapper().table());
    // The first function ensures the search index and the second removes it. Both receive their
    // session when called and capture nothing, so registering them does not touch the database.
    registry.add_derive([](Session& s) { recherche_produit::assurer_index(s); },
                        [](Session& s) { recherche_produit::supprimer_index(s); });
}
