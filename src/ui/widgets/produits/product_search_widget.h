#pragma once
// A one-line product finder: a small picture, a search field whose pop-up
// offers the products whose name contains the typed text (each row drawn
// with its picture, name and stock), and a stock badge. Choosing a row of
// the pop-up loads that product by its id (names repeat) and emits
// product_selected.
#include <QStyledItemDelegate>
#include <QVariantMap>
#include <QWidget>

#include "core/db/models/produit.h"
#include "ui/widgets/produits/vignettes_produit.h"

#include <optional>
#include <utility>

class QCompleter;
class QLabel;
class QLineEdit;
class QStandardItemModel;

// The item roles of a suggestion row, filled by the name query: painting a
// row reads them and never the database.
namespace suggestion_roles {
inline constexpr int ID = Qt::UserRole + 1;
inline constexpr int QUANTITE = Qt::UserRole + 2;   // base units; a null stock reads 0
inline constexpr int GESTION_STOCK = Qt::UserRole + 3;
inline constexpr int CHEMIN_IMAGE = Qt::UserRole + 4;
} // namespace suggestion_roles

// The one product suggestion query of the search fields: the products whose
// name contains `contient` literally (every non-empty name without it), by
// name then id, at most `limite` rows (0: no limit). On success the model's
// rows become one row per product, its name with the roles above; on a
// failure the model keeps its rows and the exception goes on.
void charger_suggestions_produits(QStandardItemModel* model, const std::optional<QString>& contient, int limite);

// Draws a suggestion row as a small card: picture (or a box icon), the name
// in bold and a coloured stock line, from the row's roles. Each picture is
// loaded and scaled once, then kept.
class ProductCompletionDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    struct Donnees {
        QString image_path;
        bool gestion_stock = true;
        double quantite = 0.0;
    };

    explicit ProductCompletionDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The row's product data, none for a row without a product.
    static std::optional<Donnees> get_product_data(const QModelIndex& index);
    // The stock line of a row and its colour.
    static std::pair<QString, QColor> texte_stock(const Donnees& d);
    void draw_fallback_icon(QPainter* painter, const QRect& rect) const;

private:
    VignettesProduit m_vignettes{36};
};

class ProductSearchWidget : public QWidget {
    Q_OBJECT
public:
    explicit ProductSearchWidget(QWidget* parent = nullptr);
    ~ProductSearchWidget() override;

    void clear();
    void set_text(const QString& text);
    QString get_current_text() const;
    // {"id", "nom"} of the last chosen product (the field's text as "nom").
    std::optional<QVariantMap> get_selected_product() const;
    void select_product_by_name(const QString& product_name);
    // The product with that id; what a chosen pop-up row calls.
    void select_product_by_id(qint64 produit_id);
    std::optional<QVariantMap> get_product_details(const QString& product_name) const;
    void debug_completer() const;
    // The names of the suggestion rows, in order.
    QStringList noms_suggeres() const;

    QLineEdit* search_input = nullptr;
    QLabel* icon_label = nullptr;
    QLabel* stock_label = nullptr;
    QCompleter* completer = nullptr;
    // One row per suggested product: its name, with the roles above.
    QStandardItemModel* completion_model = nullptr;
    std::optional<qint64> current_product_id;

signals:
    void product_selected(const QVariantMap& produit);
    void text_changed(const QString& text);

public slots:
    void on_text_changed(const QString& text);
    void on_product_selected(const QString& product_name);
    void on_suggestion_activated(const QModelIndex& index);

private:
    void setup_ui();
    void setup_completer();
    void setup_styles();
    void load_initial_suggestions();
    void update_completions(const QString& text);
    void set_default_icon();
    void set_product_icon(const QString& image_path);
    void set_product_fallback_icon();
    void update_stock_display(const QVariantMap& product_info);
    void selectionner(const std::optional<Produit>& p, const QString& texte);

    ProductCompletionDelegate* delegate = nullptr;
};
