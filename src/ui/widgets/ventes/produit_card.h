#pragma once
// One tile of the seller's product grid: category icon, name, unit price and
// the stock spread over the product's sub-units, coloured by level. A press
// plays a short pulse and hands on the product pick at once.
//
// Also the values the seller screen passes between its parts: a sub-unit as
// the screen carries it, the product pick, and the screen's money text.
#include "core/utils/devise_utils.h"

#include <QList>
#include <QMetaType>
#include <QPushButton>
#include <QRect>
#include <QString>

#include <optional>

class NomCarte;
class QLabel;
class QPropertyAnimation;
class TexteStock;

// One sub-unit of a product as the seller screen carries it.
struct SousUniteEntree {
    QString nom;
    double facteur = 0.0;            // base units in one sub-unit, > 0
    std::optional<double> prix;      // its own price, when above 0

    bool operator==(const SousUniteEntree&) const = default;
};

// What a pick of a product hands on: the card's product, or (leaving the
// selector) the same product with the unit the seller chose in `unite`.
struct ChoixProduit {
    qint64 produit_id = 0;
    QString nom;
    double prix = 0.0;               // price of one base unit
    double stock_base = 0.0;         // stock in base units
    QString unite;                   // base unit name, or the chosen unit
    QList<SousUniteEntree> sous_unites;

    bool operator==(const ChoixProduit&) const = default;
};
Q_DECLARE_METATYPE(ChoixProduit)

namespace vente_vendeur {

// The money texts live in core/utils; older callers name them here.
using ::texte_fcfa;
using ::texte_montant;
// Price of one `unite` of the product: the base price for the base unit, the
// sub-unit's own price when it has one, else the base price times its
// factor; none for a unit the product does not have.
std::optional<double> prix_unite(const ChoixProduit& produit, const QString& unite);

} // namespace vente_vendeur

class ProduitCard : public QPushButton {
    Q_OBJECT

public:
    static constexpr int LARGEUR_MIN = 140;
    static constexpr int HAUTEUR_MIN = 160;
    static constexpr int LARGEUR_MAX = 160;
    static constexpr int HAUTEUR_MAX = 170;

    ProduitCard(qint64 produit_id, const QString& nom, double prix, double stock_base,
                const QString& categorie = QString(), const QList<SousUniteEntree>& sous_unites = {},
                const QString& unite_base = QStringLiteral("Unité"), QWidget* parent = nullptr);

    qint64 produit_id = 0;
    QString nom;
    double prix = 0.0;
    double stock_base = 0.0;
    QString categorie;
    QList<SousUniteEntree> sous_unites;
    QString unite_base;
    QPropertyAnimation* animation = nullptr;

    // Shows another product on this card (the grid reuses its cards).
    void set_produit(qint64 produit_id, const QString& nom, double prix, double stock_base, const QString& categorie,
                     const QList<SousUniteEntree>& sous_unites, const QString& unite_base);
    // New stock: stored and shown at once.
    void set_stock_base(double stock);

    QString get_icon_for_category() const;
    QString get_stock_formate() const;
    QString get_stock_color() const;
    ChoixProduit choix() const;

    // A button sizes itself on its own text, which a card has none of: the
    // card takes its full size, room for the icon and a name on two lines.
    QSize sizeHint() const override { return {LARGEUR_MAX, HAUTEUR_MAX}; }

    // The rules themselves, for any product.
    static QString icone_categorie(const QString& categorie, const QString& nom);
    static QString stock_formate(double stock, const QList<SousUniteEntree>& sous_unites, const QString& unite_base);
    static QString couleur_stock(double stock);

    // Texts on the card, for the screen's tests.
    QString texte_prix() const;
    QString texte_stock() const;
    QString couleur_affichee() const;

signals:
    void clicked_with_data(const ChoixProduit& produit);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setup_ui();
    void setStyle();
    void afficher();
    void afficher_stock();

    QLabel* m_icone = nullptr;
    NomCarte* m_nom = nullptr;
    QLabel* m_prix = nullptr;
    TexteStock* m_stock = nullptr;
    QString m_icone_affichee;
    QRect m_repos;                   // where the card sits when no pulse runs
    int m_pulsations = 0;            // presses whose pulse is not over
};
