#pragma once
// The product picker of the sales screens: find a product by name, see its
// picture, stock management and units with their prices and stocks, choose
// a unit and a whole quantity within the stock, then announce the checked
// line through quantite_changee (the host's cart takes it) or cancel.
// Nothing here writes to the database.
#include "ui/widgets/inputs/spin_nombre.h"
#include "core/db/models/produit.h"

#include <QFrame>
#include <QMap>
#include <QString>

#include <optional>

class ProductSearchWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class ProduitSelectionWidget : public QFrame {
    Q_OBJECT
public:
    struct EntreeUnite {
        double stock = 0.0;    // counted in that unit
        double prix = 0.0;     // price of one of that unit
        double facteur = 1.0;  // base units in one
    };

    ProduitSelectionWidget();

    std::optional<Produit> current_product;
    QMap<QString, EntreeUnite> current_unites_data;

    ProductSearchWidget* product_search_widget = nullptr;
    QLabel* image_label = nullptr;
    QLabel* gestion_stock_indicator = nullptr;
    QLabel* stock_value = nullptr;
    QLineEdit* nom_input = nullptr;
    inputs::SpinNombre* quantite_spin = nullptr;   // whole counts, read by the shared rule
    QLineEdit* prix_input = nullptr;
    QComboBox* unite_combo = nullptr;
    QPushButton* btn_annuler = nullptr;
    QPushButton* btn_ajouter = nullptr;

    void setFocus();

signals:
    void quantite_changee(qint64 produit_id, const QString& nom, const QString& image, int quantite,
                          const QString& unite, double prix);

public slots:
    void on_product_selected(const QVariantMap& product_info);
    void on_unite_change(const QString& unite);
    void on_quantite_change(double qte);
    void ajouter_au_facture();
    void annuler_selection();

private:
    void setup_ui();
    void setup_search_bar(QVBoxLayout* parent_layout);
    QLabel* create_image_label();
    void setup_info_frame(QVBoxLayout* parent_layout);
    void setup_buttons_frame(QVBoxLayout* parent_layout);
    void setup_connections();
    static QString get_label_style();
    static QString get_line_edit_style();

    void afficher_produit_selectionne(const Produit& produit);
    void _update_gestion_stock_indicator(bool gestion_active);
    void _reset_ui();
};
