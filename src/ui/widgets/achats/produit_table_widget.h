#pragma once
// Tableau des produits ajoutés à l'achat: the product lines of a purchase
// being entered, under a title and a running-total badge. A product added
// again in the same unit grows its line at the line's first price; every
// change announces the new total. It talks to no controller or database.
#include <QFrame>
#include <QString>
#include <QVariantMap>

#include <vector>

class QLabel;
class QTableWidget;

namespace achats {

struct LigneProduitAchat {
    qint64 produit_id = 0;
    QString nom;
    double quantite = 0.0;        // in `unite`
    double quantite_base = 0.0;   // the same in the product's base unit
    QString unite;
    double prix_unitaire = 0.0;   // per `unite`
    double montant = 0.0;         // the line's amount in FCFA
    QVariantMap autres;           // whatever else the caller carries, untouched
};

class ProduitTableWidget : public QFrame {
    Q_OBJECT

public:
    explicit ProduitTableWidget(QWidget* parent = nullptr);

    // Merges into the line of the same product and unit (quantities summed,
    // amount recomputed at that line's price, rounded to whole francs) or
    // appends a new line with its amount as given; then announces the total.
    // A merged amount out of range throws std::out_of_range, nothing changed.
    void ajouter_produit(const LigneProduitAchat& produit_data);
    double get_total() const;
    std::vector<LigneProduitAchat> get_produits() const { return produits_ajoutes; }
    void vider();
    bool a_des_produits() const { return !produits_ajoutes.empty(); }

    QLabel* total_label = nullptr;
    QTableWidget* table = nullptr;

signals:
    void produits_changed(double total);
    void produit_removed(int index);

private:
    void setup_ui();
    void _ajouter_ligne_tableau(int row, const LigneProduitAchat& produit_data);
    void _mettre_a_jour_ligne(int index);
    double _update_total();

    std::vector<LigneProduitAchat> produits_ajoutes;
};

} // namespace achats
