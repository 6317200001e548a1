#pragma once
// One article of the catalogue. Its stock is one number, `quantite_base`,
// counted in the base unit (`unite_base`); sub-units are packagings of
// `facteur` base units used for entry, conversion and display only.
// A product owns its sub-units, lots and stock movements; invoice lines refer
// to it and forbid its deletion.
#include "core/db/base.h"
#include "core/db/models/sous_unite.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

struct Lot;
struct MouvementStock;

// Refusal to delete a product that invoice lines still name.
class ProduitUtilise : public DbError {
public:
    explicit ProduitUtilise(const QString& message) : DbError(message) {}
};

// A unit a product is counted or sold in: how many base units one holds and
// the price of one.
struct UniteProduit {
    double facteur = 1.0;
    double prix = 0.0;
    // A unit holding nothing (a factor of 0 or less, possible in old files)
    // cannot be sold or converted into.
    bool vendable() const { return SousUnite::facteur_valide(facteur); }
};

struct Produit {
    qint64 id = 0;
    QString nom;
    QString categorie;
    QString code_barre;                          // null for none; unique when given
    double prix_unitaire = 0.0;
    double prix_achat = 0.0;
    QString unite_base = QStringLiteral("Unité");
    double quantite_base = 0.0;                  // stock on hand, base units
    double stock_min = 5.0;
    double stock_max = 1000.0;
    bool gestion_stock = true;
    bool gestion_sous_unites = false;
    bool gestion_lots = false;
    QString chemin_image;
    bool actif = true;
    QString description;
    QDateTime date_creation;                     // local time of the first write

    // The product's sub-units in table order, as loaded by charger() or
    // charger_sous_unites(); the conversions and the breakdown use them.
    std::vector<SousUnite> sous_unites;

    static const Mapper<Produit>& mapper();

    // The product with its sub-units, or none.
    static std::optional<Produit> charger(Session& s, qint64 id);
    void charger_sous_unites(Session& s);

    std::vector<Lot> lots(Session& s) const;
    std::vector<MouvementStock> mouvements_stock(Session& s) const;

    // ---- stock tests and units ---------------------------------------------

    bool est_en_rupture() const { return gestion_stock && quantite_base <= 0; }
    bool est_en_alerte() const { return gestion_stock && quantite_base <= stock_min; }

    // The one lookup of a unit by its exact name, over any sequence of
    // sub-units with `nom`, `facteur` and `prix` (optional): the base unit
    // first (factor 1, the unit price), else the first sub-unit of that name
    // (its factor; its own price when above 0, else the unit price times the
    // factor); none for a name the product does not have.
    template <class SousUnites>
    static std::optional<UniteProduit> trouver_unite(const QString& unite_base, double prix_unitaire,
                                                     const SousUnites& sous_unites, const QString& unite)
    {
        if (unite == unite_base)
            return UniteProduit{1.0, prix_unitaire};
        for (const auto& su : sous_unites)
            if (su.nom == unite)
                return unite_de(su.facteur, su.prix, prix_unitaire);
        return std::nullopt;
    }
    // One sub-unit's factor and price.
    static UniteProduit unite_de(double facteur, const std::optional<double>& prix_propre, double prix_unitaire)
    {
        return UniteProduit{facteur, prix_propre && *prix_propre > 0 ? *prix_propre : prix_unitaire * facteur};
    }
    // The lookup over this product's loaded sub-units.
    std::optional<UniteProduit> unite(const QString& nom) const
    {
        return trouver_unite(unite_base, prix_unitaire, sous_unites, nom);
    }

    // Factor of a unit named exactly `unite` (see unite()), as stored.
    std::optional<double> facteur_unite(const QString& unite) const;

    double get_stock_en_unite(const QString& unite) const;
    double convertir_en_base(double quantite, const QString& unite) const;
    double convertir_depuis_base(double quantite_base, const QString& unite_cible) const;

    // "<Produit Riz (Stock: 24.0 Unité)>"
    QString texte() const;

    // ---- sub-units, in the caller's unit of work ----------------------------

    // Adds one sub-unit per map ("nom", "facteur", optional "prix" = 0). Every
    // map is checked first: a missing key or a factor of 0 or less throws
    // SousUniteInvalide and nothing is added. The product must have its id.
    bool ajouter_sous_unites(Session& s, const QList<QVariantMap>& sous_unites_data);
    // Deletes every sub-unit of the product, then adds the given ones.
    bool mettre_a_jour_sous_unites(Session& s, const QList<QVariantMap>& nouvelles_sous_unites);

    // Deletes the product with its sub-units, lots and movements in one unit
    // of work (the caller's when there is one). Refused with ProduitUtilise,
    // nothing deleted, while an invoice line names the product.
    static void supprimer(Session& s, qint64 id);

    // ---- picture files (no database access) ---------------------------------

    // Copies the chosen picture into the product picture folder as "<id><ext>"
    // or "temp_<yyyyMMddHHmmss><ext>" without an id; the copy's full path, or
    // empty text when nothing was copied.
    static QString sauvegarder_image(const QString& chemin_source, std::optional<qint64> produit_id = std::nullopt);
    // Renames a picture of the picture folder to "<id><ext>"; the path where
    // the picture now is. chemin_image is left to the caller.
    QString renommer_image_avec_id(const QString& ancien_chemin) const;
    // Deletes the picture file (inside the picture folder only) and empties
    // chemin_image; true when a file was deleted. A failed delete throws.
    bool supprimer_image();
};
