#pragma once
// The left panel of the seller screen: a search bar above a grid of product
// cards, four to a row. The products matching the search are read from the
// database a page at a time as the seller scrolls (the search runs in SQL),
// and cards are reused when the search changes, so that neither a large
// catalogue nor typing ever holds the screen up. A search that finds nothing
// says so in the grid. A card is pressed by the mouse only, and the keyboard
// goes back to the search once it is. Stock announcements update the card
// they concern; changes to the catalogue made elsewhere reload it.
#include "ui/widgets/ventes/produit_card.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class Session;

// One sellable product of the grid.
struct ProduitGrille {
    qint64 id = 0;
    QString nom;
    double prix = 0.0;
    double stock_base = 0.0;
    QString categorie;               // "Divers" when the product has none
    QList<SousUniteEntree> sous_unites;
    QString unite_base;
};

// The sellable catalogue ordered by name, then id: the products with a name
// and a positive price whose name contains `texte` trimmed (whatever the case
// of its letters, taken literally; blank: every one), after `apres` (the last
// product read: its name and id), at most `nombre` (negative: all). A
// sub-unit without name or positive factor is left out with a log line.
std::vector<ProduitGrille> lire_catalogue(Session& s, const QString& texte = QString(),
                                          const std::optional<QPair<QString, qint64>>& apres = std::nullopt,
                                          int nombre = -1);

class ProduitsPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int COLONNES = 4;
    static constexpr int TAILLE_PAGE = 48;

    explicit ProduitsPanel(QWidget* parent = nullptr);

    QLineEdit* search_input = nullptr;
    QPushButton* clear_btn = nullptr;
    QWidget* produits_container = nullptr;
    QGridLayout* produits_grid = nullptr;

    // Re-reads the catalogue; on failure the grid keeps what it showed.
    void charger_produits();

    // The products matching the current search read so far, in grid order.
    const std::vector<ProduitGrille>& catalogue() const { return m_catalogue; }
    // The cards on show, in grid order.
    QList<ProduitCard*> cartes_visibles() const;
    ProduitCard* carte_produit(qint64 produit_id) const;
    // Makes cards for the next page of results; false when all are shown.
    bool afficher_page_suivante();
    bool catalogue_vide_affiche() const;
    // What the grid says in place of cards (an empty shop, a search that
    // finds nothing); empty while it shows cards.
    QString message_grille() const;

public slots:
    void filtrer_produits_recherche(const QString& texte);
    void vider_recherche();
    // The keyboard in the search field, its text selected: the next search
    // or scan replaces the last one.
    void prendre_le_clavier();
    void on_stock_modifie(qint64 produit_id, qint64 nouveau_stock);
    // Reloads on the next turn of the event loop (several requests, one reload).
    void planifier_rechargement();

signals:
    void produit_selectionne(const ChoixProduit& produit);

private:
    void setup_ui();
    void connecter_signaux();
    void afficher_resultats();
    void afficher_message();
    void afficher_jusqua(int nombre);
    void on_defilement(int valeur);
    // Reads the first page of `texte`'s products in place of those read;
    // false (logged, nothing changed) when the read fails.
    bool lire_debut(const QString& texte);
    // Reads pages until `nombre` products are read or none is left.
    void lire_jusqua(int nombre);

    std::vector<ProduitGrille> m_catalogue;
    QHash<qint64, int> m_positions;      // product id -> position in m_catalogue
    QString m_texte;                     // the search the products were read for
    bool m_tout_lu = true;               // no product of that search is left to read
    std::vector<ProduitCard*> m_cartes;  // card i sits in cell (i / 4, i % 4)
    int m_affichees = 0;                 // cards showing a result
    bool m_boutique_vide = false;        // no sellable product at all
    QLabel* m_aucun_produit = nullptr;
    QScrollArea* m_scroll = nullptr;
    QTimer m_rechargement;
};
