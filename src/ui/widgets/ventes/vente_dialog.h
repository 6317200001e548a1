#pragma once
// The modal sales window: customer, product search with picture suggestions,
// product entry in any of its units, the cart with its discount and totals,
// and the validation through the sales controller; a second tab shows the
// sales journal.
#include "ui/widgets/inputs/spin_nombre.h"
#include <QDialog>
#include <QStyledItemDelegate>

#include <optional>
#include <vector>

#include "core/controllers/vente_controllers.h"
#include "ui/widgets/produits/suggestion_produit.h"

class JournalVenteWidget;
class QComboBox;
class QCompleter;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class QStandardItemModel;
class QTabWidget;
class QTableWidget;
class QWidget;

// Draws a product suggestion as a small card: picture (or a box icon), the
// name in bold and the price below. Everything comes from the model's item
// roles, filled by the suggestion query: painting reads no database.
class ProductCompletionDelegateVente : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum Role { RoleId = Qt::UserRole + 1, RolePrix, RoleImage };

    explicit ProductCompletionDelegateVente(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void draw_fallback_icon(QPainter* painter, const QRect& rect) const;

    // A stored picture path as a file: a relative one is taken below the
    // shop folder.
    static QString chemin_image(const QString& stocke);

private:
    VignettesProduit m_vignettes{28};
};

// One line of the dialog's cart.
struct LigneCartVente {
    qint64 produit_id = 0;
    QString nom;
    double quantite = 0.0;        // whole, counted in `unite`
    double prix_unitaire = 0.0;   // F for one `unite`
    QString unite;
    double total = 0.0;
};

class VenteDialog : public QDialog {
    Q_OBJECT

public:
    // A controller made here records under `id_utilisateur`; without a user
    // the sale is refused.
    explicit VenteDialog(VenteController* vente_controller = nullptr, qint64 id_utilisateur = 0,
                         QWidget* parent = nullptr);
    ~VenteDialog() override;

    VenteController* controller = nullptr;
    qint64 id_utilisateur = 0;
    std::vector<LigneCartVente> produits_vente;
    QStandardItemModel* completion_model = nullptr;
    std::optional<ProduitTrouve> produit_courant;

    QTabWidget* tabs = nullptr;
    QWidget* nouvelle_vente_widget = nullptr;
    JournalVenteWidget* journal_widget = nullptr;
    QLabel* label_total_global = nullptr;
    QPushButton* btn_fermer = nullptr;
    QLabel* total_global_footer = nullptr;
    QShortcut* shortcut_f2 = nullptr;
    QShortcut* shortcut_f4 = nullptr;
    QShortcut* shortcut_f5 = nullptr;
    QShortcut* shortcut_esc = nullptr;

    QComboBox* combo_client = nullptr;
    QPushButton* btn_nouveau_client = nullptr;
    QLineEdit* recherche_input = nullptr;
    QPushButton* btn_recherche = nullptr;
    QCompleter* completer = nullptr;
    ProductCompletionDelegateVente* delegate = nullptr;

    QLabel* label_image = nullptr;
    QLabel* label_nom_produit = nullptr;
    inputs::SpinNombre* prix_input = nullptr;
    inputs::SpinNombre* qte_input = nullptr;
    QComboBox* combo_unite = nullptr;
    QLabel* stock_label = nullptr;
    QPushButton* btn_ajouter = nullptr;

    QTableWidget* table_produits = nullptr;
    QLabel* label_total_panier = nullptr;
    QLineEdit* discount_input = nullptr;
    QComboBox* discount_type = nullptr;
    QPushButton* btn_apply_discount = nullptr;
    QLabel* sous_total_label = nullptr;
    QLabel* discount_total_label = nullptr;
    QLabel* total_label = nullptr;
    QPushButton* btn_annuler = nullptr;
    QPushButton* btn_valider = nullptr;

    void charger_clients();
    void load_suggestions_initiales();
    void update_autocompletion(const QString& text);
    void on_produit_autocomplete_selected(const QModelIndex& index);
    void rechercher_produit();
    void afficher_produit(const ProduitTrouve& produit);
    void effacer_produit();
    void ajouter_produit_panier();
    void ajouter_ligne_tableau(const LigneCartVente& ligne);
    void mettre_a_jour_ligne_tableau(int index);
    // The discount read from its two fields: a percentage of the sub-total
    // or an amount; none for an unreadable or negative value.
    double reduction_lue(double sous_total, QString* type = nullptr, double* valeur = nullptr) const;
    double calculer_totaux();
    void appliquer_reduction();
    void valider_vente();
    void creer_nouveau_client();

signals:
    void vente_validee(qint64 facture_id);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setup_ui();
    void setup_header();
    QWidget* setup_nouvelle_vente_widget();
    QFrame* setup_client_section();
    QFrame* setup_recherche_section();
    QFrame* setup_info_produit_section();
    QWidget* setup_table_widget();
    QFrame* setup_totals_section();
    QFrame* setup_action_buttons();
    void setup_footer();
    void setup_connections();
    void setup_shortcuts();
    void setup_autocompletion();
    // The suggestions: the first names, or those containing `contient`.
    void remplir_suggestions(const std::optional<QString>& contient);
    void on_unite_change(int index);

    QString m_refus;   // the controller's last refusal while the cart is copied
};
