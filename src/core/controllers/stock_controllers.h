#pragma once
// Contrôleur principal pour la gestion du stock et inventaire: the products
// of the stock ledger's report as flat records graded by alert level, their
// statistics, a search and a console diagnostic. Never raises: a failure is
// logged or printed and gives an empty answer.
#include "core/models/base_de_donnees.h"
#include "core/models/stock.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace stock_controllers {

struct StockProduit {
    qint64 id = 0;
    QString nom;
    QString categorie;
    double prix_unitaire = 0.0;
    QString stock;              // the report's text, unchanged
    double val_stock = 0.0;
    QString image;              // empty: the report carries none
    QString code_bar = QStringLiteral("N/A");
    QString niveau_alerte;      // "critique", "bas" or "normal"
};

struct StatistiquesStock {
    qint64 total_produits = 0;
    double total_valeur = 0.0;
    qint64 alertes_critique = 0;
    qint64 alertes_bas = 0;
    qint64 stock_normal = 0;
    bool operator==(const StatistiquesStock&) const = default;
    // "{'total_produits': 3, 'total_valeur': 1500, ...}"
    QString texte() const;
};

class StockController {
public:
    explicit StockController(BaseDeDonnees db);

    std::vector<StockProduit> get_all_stock();
    std::optional<StockProduit> get_stock_by_id(qint64 produit_id);
    std::vector<StockProduit> get_produits_alerte();

    StatistiquesStock get_statistiques_stock();
    // Name or bar code containing the term, ignoring case.
    std::vector<StockProduit> rechercher_produit(const QString& terme);
    void debug_database();

    // From the first run of digits of a text, its sign kept (a number is
    // truncated): at most 5 "critique", at most 15 "bas", else "normal";
    // no digit or no value: "critique".
    static QString _determiner_niveau_alerte(const QVariant& stock);

    BaseDeDonnees db;
    stock::MouvementStock mouvement_stock;

private:
    static StockProduit fiche(const stock::LigneStock& ligne);
};

} // namespace stock_controllers
