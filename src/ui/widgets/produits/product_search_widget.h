#pragma once
// A one-line product finder: a small picture, a search field whose pop-up
// offers the products whose name contains the typed text (each row drawn
// with its picture, name and stock), and a stock badge. Choosing a name of
// the pop-up loads that product (exact name) and emits product_selected.
#include <QHash>
#include <QStyledItemDelegate>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class QCompleter;
class QLabel;
class QLineEdit;
class QStringListModel;

// Draws a suggestion row as a small card: picture (or a box icon), the name
// in bold and a coloured stock line. A name's picture path and stock are
// read once, then kept.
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

    std::optional<Donnees> get_product_data(const QString& product_name) const;
    void draw_fallback_icon(QPainter* painter, const QRect& rect) const;

private:
    mutable QHash<QString, Donnees> product_cache;
};

class ProductSearchWidget : public QWidget {
    Q_OBJECT
public:
    explicit ProductSearchWidget(QWidget* parent = nullptr);
    ~ProductSearchWidget() override;

    void clear();
    void set_text(const QString& text);
    QString get_current_text() const;
    void setFocus();
    // {"id", "nom"} of the last chosen product (the field's text as "nom").
    std::optional<QVariantMap> get_selected_product() const;
    void select_product_by_name(const QString& product_name);
    std::optional<QVariantMap> get_product_details(const QString& product_name) const;
    void debug_completer() const;

    QLineEdit* search_input = nullptr;
    QLabel* icon_label = nullptr;
    QLabel* stock_label = nullptr;
    QCompleter* completer = nullptr;
    QStringListModel* completion_model = nullptr;
    std::optional<qint64> current_product_id;

signals:
    void product_selected(const QVariantMap& produit);
    void text_changed(const QString& text);

public slots:
    void on_text_changed(const QString& text);
    void on_product_selected(const QString& product_name);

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

    ProductCompletionDelegate* delegate = nullptr;
};
