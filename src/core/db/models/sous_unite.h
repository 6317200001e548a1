#pragma once
// A named packaging of a product (carton, pack, dozen) holding `facteur` base
// units, with an optional selling price of its own. Stock is never held in
// sub-units: a quantity in a sub-unit times its factor gives base units.
#include "core/db/base.h"

#include <QString>

#include <optional>
#include <stdexcept>

struct Produit;

// A sub-unit refused before it reaches the table (a factor of 0 or less
// would make every conversion and stock breakdown meaningless).
class SousUniteInvalide : public std::invalid_argument {
public:
    explicit SousUniteInvalide(const QString& message);
    QString message() const { return QString::fromStdString(what()); }
};

struct SousUnite {
    qint64 id = 0;
    std::optional<qint64> produit_id;   // nullable in the table
    QString nom;
    double facteur = 0.0;
    std::optional<double> prix;         // none, 0 or negative: no price of its own

    static const Mapper<SousUnite>& mapper();

    // The selling price of one sub-unit: its own price when above 0, else the
    // product's unit price times the factor, else 0 (no product given).
    double get_prix_reel(const Produit* produit) const;
    // The same, loading the product named by produit_id.
    double get_prix_reel(Session& s) const;

    // "<SousUnite Carton x12.0>"
    QString texte() const;

    // Inserts (id 0) or updates the sub-unit; a factor of 0 or less is refused
    // with SousUniteInvalide and nothing is written.
    static void enregistrer(Session& s, SousUnite& sous_unite);
    // Throws SousUniteInvalide when the factor cannot be stored.
    static void verifier_facteur(const QString& nom, double facteur);
    // A finite factor above 0: the sub-unit holds something.
    static bool facteur_valide(double facteur);
};
