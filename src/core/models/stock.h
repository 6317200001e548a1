#pragma once
// Gestion du stock avec historique des mouvements.
//
// The stock ledger: records movements with a wider set of type words
// ("ENTRÉE", "ACHAT", "VENTE", "CORRECTION" besides the service's words),
// converts units both ways, and answers stock questions with a console
// report. Recording raises ErreurStock (French message) on any refusal;
// queries never raise. Every call is its own unit of work.
#include "core/db/models/produit.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>
#include <vector>

namespace stock {

// A refused movement; nothing was written.
class ErreurStock : public std::invalid_argument {
public:
    explicit ErreurStock(const QString& message) : std::invalid_argument(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

struct ProduitStock {
    qint64 id = 0;
    QString nom;
    QString unite;
    double quantite = 0.0;
    double prix_unitaire = 0.0;
    double valeur_totale = 0.0;
    bool gestion_stock = true;
    QString categorie;         // listing form only
};

struct StockBas {
    qint64 id = 0;
    QString nom;
    double quantite = 0.0;
    QString unite;
    double prix_unitaire = 0.0;
};

struct MouvementHistorique {
    qint64 id = 0;
    QString produit;           // the product's name, "Inconnu" without one
    QString type;
    double quantite = 0.0;
    QString unite;
    double quantite_base = 0.0;
    double stock_avant = 0.0;
    double stock_apres = 0.0;
    QString reference;
    QString motif;
    QString date;              // "dd/MM/yyyy HH:mm", empty without one
    QString utilisateur;
};

// One product of the stock report, as the stock overview controller reads it.
struct LigneStock {
    qint64 ID_Produit = 0;
    QString Nom;
    QString Categorie;
    QString Stock;             // "12.00 Unités"
    double prix_unitaire = 0.0;
    double val_stock = 0.0;
    bool gestion_stock = true;
};

class MouvementStock {
public:
    MouvementStock();

    // The movement's id. Types are upper-cased: entries "ENTREE", "ENTRÉE",
    // "ENTREE_INITIALE", "ACHAT"; exits "SORTIE", "VENTE"; adjustments
    // "AJUSTEMENT", "CORRECTION" (the row keeps the signed change). Refused
    // with ErreurStock: unknown product, type or unit, a negative quantity,
    // a zero entry or exit, a short stock. Database errors throw as well.
    qint64 enregistrer_mouvement(qint64 id_produit, const QString& type_mouvement, double quantite,
                                 const QString& type_unite, std::optional<double> prix_unitaire = std::nullopt,
                                 const QString& reference = QString(), const QString& motif = QString(),
                                 const QString& utilisateur = QString());

    // `quantite` from one unit to the other (base unit on either side), or
    // none when the product has no such unit.
    static std::optional<double> _convertir_en_unite_base(const Produit& produit, double quantite,
                                                          const QString& unite_source, const QString& unite_cible);

    qint64 entree_stock(qint64 produit_id, double quantite, const QString& unite,
                        std::optional<double> prix_unitaire = std::nullopt, const QString& reference = QString(),
                        const QString& motif = QStringLiteral("Entrée stock"), const QString& utilisateur = QString());
    qint64 sortie_stock(qint64 produit_id, double quantite, const QString& unite, const QString& reference = QString(),
                        const QString& motif = QStringLiteral("Sortie stock"), const QString& utilisateur = QString());
    qint64 ajuster_stock(qint64 produit_id, double nouvelle_quantite, const QString& unite,
                         const QString& motif = QStringLiteral("Ajustement"), const QString& utilisateur = QString());
    qint64 stock_initial(qint64 produit_id, double quantite, const QString& unite,
                         std::optional<double> prix_unitaire = std::nullopt,
                         const QString& motif = QStringLiteral("Stock initial"));

    // ---- queries ------------------------------------------------------------

    std::optional<ProduitStock> get_stock_actuel(qint64 id_produit);
    // Every product by name, stock managed or not, with its category.
    std::vector<ProduitStock> get_stock_actuel();
    // Newest first; every product for none; at most `limit` (none: all).
    std::vector<MouvementHistorique> get_historique_mouvements(std::optional<qint64> produit_id = std::nullopt,
                                                               std::optional<int> limit = 100);
    // Stock-managed products holding less than `seuil` base units, lowest first.
    std::vector<StockBas> verifier_stock_critique(double seuil = 10);
    // The stock in the base unit or a sub-unit; 0 for an unknown product or unit.
    double get_stock_par_unites(qint64 produit_id, const QString& unite);
    // Prints the stock report (values in FCFA) and returns its lines.
    std::vector<LigneStock> afficher_tous_les_stocks();
};

} // namespace stock
