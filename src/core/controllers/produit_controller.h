#pragma once
// The product controller of the product list, selection, category, lot and
// stock pages: it keeps no connection of its own, every call is one unit of
// work on the process-wide manager (session_scope) that has committed or
// rolled back before the call returns. The records it hands out are plain
// values. Its rules are those of the long-lived controller
// (produit_controllers.h, produit_commun) where the two agree.
//
// A product "code" (get_by_code, modifier_stock) is its barcode, else its id
// written in decimal; barcodes match first.
#include "core/controllers/produit_controllers.h"
#include "core/db/models/mouvement_stock.h"
#include "core/db/models/produit.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <vector>

namespace produit_controller {

using produit_controllers::MeilleureVente;

class ProduitController {
public:
    ProduitController();

    // The new product's id, or none when nothing was stored. The barcode is
    // "code_barre", else "code_bar"; empty: none.
    std::optional<qint64> ajouter(const QVariantMap& data);
    std::optional<Produit> get(qint64 produit_id);
    std::vector<Produit> get_all();
    // Only the products offered for sale (`actif`).
    std::vector<Produit> get_actifs();
    std::optional<Produit> get_by_code(const QString& code);
    // Also "chemin_image": a picture outside "assets/" is copied into the
    // picture folder under the product's id (the old path stays when the
    // copy fails).
    bool modifier(qint64 produit_id, const QVariantMap& data);
    // Refused while an invoice line names the product; the picture (inside
    // the picture folder only) is deleted once the deletion is committed.
    bool supprimer(qint64 produit_id);
    std::vector<Produit> rechercher(const QString& terme);
    QStringList get_categories();
    // The stock broken down over the sub-units ("2 Carton, 3.0 Unité"); "0"
    // for an unknown product.
    QString get_stock_info(qint64 produit_id);

    // Through the stock-movement operations; "Unité inconnue: <unité>" for a
    // unit the product does not have. Database errors reach the caller.
    ResultatStock ajouter_stock(qint64 produit_id, double quantite, const QString& unite,
                                const QString& motif = QString(), const QString& utilisateur = QString());
    ResultatStock sortir_stock(qint64 produit_id, double quantite, const QString& unite,
                               const QString& motif = QString(), const QString& utilisateur = QString());
    // An entry ("entree") or exit ("sortie") of `quantite` base units of the
    // product with that code; the movement names `utilisateur`.
    ResultatStock modifier_stock(const QString& code, double quantite, const QString& type,
                                 const QString& utilisateur);

    // The code get_by_code finds a product by: its barcode, else its id.
    static QString code_de(const Produit& produit);

    std::vector<MeilleureVente> get_top_produits(int limit = 10);

private:
    ResultatStock mouvement(bool entree, qint64 produit_id, double quantite, const QString& unite,
                            const QString& motif, const QString& utilisateur);
};

} // namespace produit_controller
