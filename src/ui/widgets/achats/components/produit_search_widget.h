#pragma once
// A block for entering purchase lines: a product-name field with stock-aware
// suggestions and a search button above the chosen product's row (name,
// quantity, unit, unit price, add button). It writes nothing: each accepted
// line leaves through produit_added, with its quantity in base units too.
#include "ui/widgets/inputs/spin_nombre.h"
#include "core/controllers/achat_controllers.h"
#include "ui/widgets/achats/produit_table_widget.h"

#include <QFrame>
#include <QString>

#include <optional>

class QComboBox;
class QCompleter;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QStandardItemModel;

namespace achats {

class ProductCompletionDelegateAchat;

class ProduitSearchWidget : public QFrame {
    Q_OBJECT
public:
    // `controller` (not owned) finds the products and their units.
    explicit ProduitSearchWidget(AchatController* controller, QWidget* parent = nullptr);
    ~ProduitSearchWidget() override;

    void rechercher_manuel();
    void ajouter_panier();
    std::optional<qint64> get_current_product_id() const { return produit_courant_id; }
    void set_focus();

    AchatController* controller = nullptr;
    std::optional<ProduitAchat> produit_courant_dict;
    std::optional<qint64> produit_courant_id;
    std::optional<QString> produit_courant_nom;
    QString unite_base_courante = QStringLiteral("Unité");

    QLineEdit* recherche_input = nullptr;
    QPushButton* btn_recherche = nullptr;
    QLabel* label_nom_produit = nullptr;
    inputs::SpinNombre* quantite_input = nullptr;
    QComboBox* combo_unite = nullptr;
    inputs::SpinNombre* prix_input = nullptr;
    QPushButton* btn_ajouter = nullptr;

    // One row per suggested product, its name with the suggestion roles.
    QStandardItemModel* completion_model = nullptr;
    QCompleter* completer = nullptr;
    ProductCompletionDelegateAchat* delegate = nullptr;

signals:
    void produit_selected(const ProduitAchat& produit);
    // The purchase line of the product table, its factor under "facteur" in `autres`.
    void produit_added(const LigneProduitAchat& ligne);

private:
    void setup_ui();
    void setup_autocompletion();
    void setup_connections();
    void _load_suggestions_initiales();
    void _update_autocompletion(const QString& text);
    void _on_autocomplete_selected(const QModelIndex& index);
    void _rechercher_produit(const QString& terme);
    // A chosen suggestion: its own product, by id (names repeat).
    void _rechercher_produit_id(qint64 produit_id, const QString& terme);
    void _montrer(const std::optional<ProduitAchat>& produit, const QString& terme);
    void _afficher_produit(const ProduitAchat& produit);
    void _effacer_produit();
};

} // namespace achats
