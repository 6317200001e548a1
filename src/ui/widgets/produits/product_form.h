#pragma once
// The form in which a product is entered: name, base unit, price, category,
// sub-units and, for a new product, opening stock lines. It checks what was
// typed and emits one product map; the product dialog stores it. Given a
// stored product it opens on it, and an unchanged save hands back what is
// stored.
#include "core/db/models/produit.h"

#include <QDialog>
#include <QHash>
#include <QString>
#include <QVariantMap>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class SousUniteContainerWidget;
class StockInitialWidget;

class ProductForm : public QDialog {
    Q_OBJECT
public:
    explicit ProductForm(QWidget* parent = nullptr, const std::optional<Produit>& produit = std::nullopt);

    static QHash<QString, QString> get_style();
    static QString input_style();
    static QString combo_style();
    static const QStringList& unites_base();

    void format_prix(const QString& text);
    void toggle_stock(bool checked);
    void charger_produit(const Produit& produit);
    void submit_form();

    // Called by a receiver of submit_complete_signal that could not store
    // the product: the form then stays open as typed.
    void refuser_enregistrement() { m_refuse = true; }

    std::optional<Produit> produit;
    QLabel* label_titre = nullptr;
    QPushButton* btn_fermer = nullptr;
    QLineEdit* nom_input = nullptr;
    QComboBox* unite_combo = nullptr;
    QLineEdit* prix_input = nullptr;
    QComboBox* categorie_combo = nullptr;
    SousUniteContainerWidget* sous_unites_widget = nullptr;
    QCheckBox* stock_checkbox = nullptr;
    StockInitialWidget* stock_widget = nullptr;
    QPushButton* btn_annuler = nullptr;
    QPushButton* btn_submit = nullptr;

signals:
    // {"nom", "categorie", "unite_base", "prix_unitaire", "code_bar",
    //  "chemin_image", "sous_unites", "stock_data", "quantite_base"}
    void submit_complete_signal(const QVariantMap& data);
    void produit_sauvegarde();

private:
    void setup_ui();
    void setup_header(QVBoxLayout* layout);
    void setup_grid(QVBoxLayout* parent_layout);
    void setup_buttons(QVBoxLayout* layout);
    void avertir(const QString& message);
    // The base price typed (or the stored one while the field is
    // unedited), or nothing with `raison`, the form's sentence, saying why.
    std::optional<double> lire_prix(QString& raison);

    std::optional<double> m_prix_stocke;
    bool m_refuse = false;
};
