#pragma once
// The purchase window: one purchase from a supplier (or "Ordinaire"), its
// supplier invoice number and its lines, paid through the payment dialog and
// recorded by the window's own purchase controller; the second tab lists the
// past purchases. It ends accepted only after a recorded purchase.
#include "ui/widgets/inputs/spin_nombre.h"
#include "core/controllers/achat_controllers.h"

#include <QDialog>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;

namespace achats {

class HeaderWidget;
class HistoriqueAchatWidget;

// One line of the window's cart.
struct LignePanierAchat {
    qint64 produit_id = 0;
    QString nom;
    double quantite = 0.0;        // in `unite`; merged additions add up
    double prix_unitaire = 0.0;   // the first addition's price
    QString unite;
    qint64 montant = 0;           // whole francs, the controller's rounding
};

class AchatDialog : public QDialog {
    Q_OBJECT
public:
    // `utilisateur_id` goes on the till exit of every purchase paid here.
    explicit AchatDialog(QWidget* parent = nullptr, std::optional<qint64> utilisateur_id = std::nullopt);
    ~AchatDialog() override;

    // ---- shell ----
    void setup_ui();
    void setup_connections();
    void connecter_signaux();
    void charger_donnees_initiales();
    void _on_refresh_historique();

    // ---- suppliers ----
    // Rebuilds the list; the supplier chosen before stays chosen (by id).
    void charger_fournisseurs();
    void _ajouter_fournisseur();
    void _on_fournisseur_ajoute(const QVariantMap& fournisseur_data);
    void _on_fournisseur_ajoute_signal(qint64 fournisseur_id, const QString& nom);
    std::optional<qint64> fournisseur_choisi() const;

    // ---- product lookup ----
    void setup_autocompletion();
    void load_suggestions_initiales();
    void update_autocompletion(const QString& text);
    void on_produit_autocomplete_selected(const QModelIndex& index);
    // A chosen suggestion's own product, by its id; no message either way.
    void rechercher_produit_auto(qint64 produit_id);
    // Return in the search field: the row chosen in the open list, else the
    // search by the text.
    void on_entree_recherche();
    void rechercher_produit_manuel();
    void afficher_produit(const ProduitAchat& produit);
    void effacer_produit();

    // ---- cart ----
    void setup_table_widget(QVBoxLayout* parent_layout);
    void ajouter_produit_panier();
    void ajouter_ligne_tableau(const LignePanierAchat& produit_data);
    void mettre_a_jour_ligne_tableau(int index);
    double calculer_montant_total();

    // ---- recording ----
    void _valider_achat();
    void _finaliser_achat(const QString& mode_paiement, const QString& mode_label, double montant_paye, double reste);

    std::unique_ptr<AchatController> controller;
    bool _signals_connected = false;
    std::vector<LignePanierAchat> produits_ajoutes;
    std::optional<qint64> produit_courant_id;
    std::optional<QString> produit_courant_nom;

    HeaderWidget* header = nullptr;
    QTabWidget* tabs = nullptr;
    QWidget* nouvel_achat = nullptr;
    HistoriqueAchatWidget* historique_widget = nullptr;

    QComboBox* combo_fournisseur = nullptr;
    QPushButton* btn_ajouter_fournisseur = nullptr;
    QLineEdit* numero_facture_input = nullptr;
    QLineEdit* recherche_input = nullptr;
    QPushButton* btn_recherche = nullptr;
    QLabel* label_nom_produit = nullptr;
    inputs::SpinNombre* quantite_input = nullptr;
    QComboBox* combo_unite = nullptr;
    inputs::SpinNombre* prix_input = nullptr;
    QPushButton* btn_ajouter_produit = nullptr;

    QLabel* label_total_facture = nullptr;
    QTableWidget* table_produits = nullptr;
    QPushButton* btn_annuler = nullptr;
    QPushButton* btn_valider = nullptr;

    // One row per suggested product: its name with the suggestion roles.
    QStandardItemModel* completion_model = nullptr;
    QCompleter* completer = nullptr;
    // The text of the list's row the keys are on (null once the user types).
    QString m_texte_surligne;

signals:
    void achat_valide(const QVariantMap& achat);

protected:
    void closeEvent(QCloseEvent* event) override;
    // A press on "Rechercher" while the suggestions are open searches: the
    // list, which takes every press then, would only close.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* _create_nouvel_achat_widget();

    // The id the quick dialog's save returned, selected after its reload.
    std::optional<qint64> m_fournisseur_ajoute;
};

} // namespace achats
