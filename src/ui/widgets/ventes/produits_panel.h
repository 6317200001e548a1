#pragma once
// The left panel of the seller screen: a search bar above a grid of product
// cards, four to a row. The catalogue is read in one unit of work and kept in
// memory; cards are made a page at a time as the seller scrolls and are
// reused when the search changes, so that neither a large catalogue nor
// typing ever holds the screen up. Stock announcements update the card they
// concern; changes to the catalogue made elsewhere reload it.
#include "ui/widgets/ventes/produit_card.h"

#include <QHash>
#include <QString>
#include <QTimer>
#include <QWidget>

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
    QString nom_minuscule;           // what the search compares with
    double prix = 0.0;
    double stock_base = 0.0;
    QString categorie;               // "Divers" when the product has none
    QList<SousUniteEntree> sous_unites;
    QString unite_base;
};

// The sellable catalogue ordered by name. A product without name or with no
// positive price, and a sub-unit without name or positive factor, is left
// out with a log line; the rest is read.
std::vector<ProduitGrille> lire_catalogue(Session& s);

// Positions in `catalogue` of the products whose lower-cased name contains
// `texte` lower-cased and trimmed; every position for a blank text.
std::vector<int> filtrer_catalogue(const std::vector<ProduitGrille>& catalogue, const QString& texte);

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

    const std::vector<ProduitGrille>& catalogue() const { return m_catalogue; }
    // Products matching the current search, in grid order.
    int nombre_resultats() const { return int(m_resultats.size()); }
    // The cards on show, in grid order.
    QList<ProduitCard*> cartes_visibles() const;
    ProduitCard* carte_produit(qint64 produit_id) const;
    // Makes cards for the next page of results; false when all are shown.
    bool afficher_page_suivante();
    bool catalogue_vide_affiche() const;

public slots:
    void filtrer_produits_recherche(const QString& texte);
    void vider_recherche();
    void on_stock_modifie(qint64 produit_id, qint64 nouveau_stock);
    // Reloads on the next turn of the event loop (several requests, one reload).
    void planifier_rechargement();

signals:
    void produit_selectionne(const ChoixProduit& produit);

private:
    void setup_ui();
    void connecter_signaux();
    void afficher_resultats();
    void afficher_jusqua(int nombre);
    void on_defilement(int valeur);

    std::vector<ProduitGrille> m_catalogue;
    QHash<qint64, int> m_positions;      // product id -> position in m_catalogue
    std::vector<int> m_resultats;        // positions matching the search
    std::vector<ProduitCard*> m_cartes;  // card i sits in cell (i / 4, i % 4)
    int m_affichees = 0;                 // cards showing a result
    QLabel* m_aucun_produit = nullptr;
    QScrollArea* m_scroll = nullptr;
    QTimer m_rechargement;
};
