#pragma once
// The right panel of the seller screen: the cart (header with line count and
// total, customer choice, the cart line rows, the product selector, validate
// and cancel) and the operations that change it. The cart lives here; the
// sales controller receives it only when the payment is confirmed. Its
// buttons are reached by Tab only, never by a click, and the end of every
// mouse action on it is announced: a scanner types at any moment, and what
// it types must land where the screen wants it, never press a button or
// pick a customer.
#include "ui/widgets/ventes/validation_dialog.h"
#include "ui/widgets/ventes/produit_card.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class GestionnaireAccesSimple;
class LignePanierWidget;
class ProduitSelectorWidget;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class VenteController;

// One line of the seller's cart.
struct ArticlePanier {
    qint64 id = 0;                   // product
    QString nom;
    double quantite = 0.0;           // counted in `unite`, a fraction kept (12,5 kg)
    QString unite;
    double prix = 0.0;               // price of one `unite`
    double total = 0.0;              // what the sale records: whole francs
    double facteur = 1.0;            // base units in one `unite`
};

class PanierPanel : public QWidget {
    Q_OBJECT

public:
    // `acces`: the rights of the user's role, which the customer window
    // opened by "➕" grants no more than (nothing but adding without one).
    // It must outlive the panel.
    PanierPanel(VenteController& controller, const GestionnaireAccesSimple* acces, QWidget* parent = nullptr);

    VenteController& controller;
    const GestionnaireAccesSimple* const acces;
    std::vector<ArticlePanier> panier;
    double total_panier = 0.0;
    QHash<QPair<qint64, QString>, double> prix_par_unite;
    QHash<QPair<qint64, QString>, double> facteurs_unite;

    QLabel* cart_count = nullptr;
    QLabel* total_label = nullptr;
    QComboBox* combo_client = nullptr;
    QPushButton* new_client_btn = nullptr;
    QWidget* cart_container = nullptr;
    QVBoxLayout* cart_layout = nullptr;
    QWidget* empty_widget = nullptr;
    ProduitSelectorWidget* produit_selector = nullptr;
    QPushButton* validate_btn = nullptr;
    QPushButton* cancel_btn = nullptr;

    // How the payment is asked for: runs a modal dialog for the total and
    // gives the confirmed payment, none when the seller cancelled. The
    // payment validation dialog by default; replaceable.
    using DemandePaiement = std::function<std::optional<PaiementVendeur>(double total, QWidget* parent)>;
    void set_demande_paiement(DemandePaiement demande) { m_demande_paiement = std::move(demande); }

    void mettre_a_jour_affichage();
    void charger_clients();
    void ajouter_client();

    // Base units in one `unite` of the product; none for a unit it does not have.
    std::optional<double> get_facteur_unite(qint64 produit_id, const QString& unite);
    // Price of one `unite`: the base price, a sub-unit's own price, else the
    // base price times the factor; none for an unknown product or unit.
    std::optional<double> get_prix_pour_unite(qint64 produit_id, const QString& unite);
    // Base units the cart holds of the product, every unit counted; the line
    // at `sauf` (when given) is left out.
    double base_dans_panier(qint64 produit_id, int sauf = -1) const;

    // The rows on show, in cart order.
    QList<LignePanierWidget*> lignes_affichees() const;

public slots:
    void _on_produit_ajoute(const ChoixProduit& produit);
    void modifier_quantite(int index, double quantite, double total);
    void supprimer_ligne(int index);
    void valider_vente();
    void on_paiement_valide(const PaiementVendeur& paiement);
    void annuler_ticket();

signals:
    void vente_validee(qint64 facture_id);
    // A mouse action on the panel is over: a product added (or refused), a
    // line's quantity changed or the line removed, a unit, a quantity or a
    // customer chosen, the new-customer window closed.
    void geste_termine();

private:
    void setup_ui();
    QWidget* _create_empty_widget();
    void oublier_caches();
    // The warnings held while the sale's own boxes were open, one box each.
    void dire_avertissements();

    QHash<qint64, double> m_stock_connu;     // last stock a pick handed on, base units
    QList<LignePanierWidget*> m_lignes;
    DemandePaiement m_demande_paiement;
    QString m_refus_controleur;              // what the controller refused while the cart was pushed
    bool m_vente_en_cours = false;           // a confirmed payment is being stored and its boxes shown
    QStringList m_avertissements;            // what the controller warned of, not said yet
};
