#pragma once
// The product list of the stock dialog: a title bar, a six-column table
// (name, category, stock, unit price, stock value, actions) coloured by the
// stock left, and a footer with the count and the totals. It only shows the
// records it is handed, filters its rows by a text and announces the user's
// requests by signals carrying the product id; it never touches the database.
//
// The action buttons of a row are made when the row comes into view, so a
// catalogue of thousands of products fills at once.
#include "core/db/models/produit.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <vector>

class QFrame;
class QLabel;
class QTableWidget;

class ProductTableWidget : public QWidget {
    Q_OBJECT
public:
    explicit ProductTableWidget(QWidget* parent = nullptr);

    // Replaces every row by one per product, in order, then the footer.
    void afficher_produits(const std::vector<Produit>& produits);
    void clear_table();
    // "0", "3 kg", "1,234.6 kg".
    static QString format_stock(double quantite, const QString& unite);

    void filter_products(const QString& search_term);
    void update_filter_count(const QString& search_term);
    void update_statistics(qint64 count, double total_value, double total_stock);
    int get_visible_row_count() const;

    QWidget* create_actions_widget(qint64 produit_id);
    void show_context_menu(const QPoint& position);
    static QString get_context_menu_style();

    // Makes the action cells of the rows now in view (called on scroll,
    // resize, filter and fill).
    void creer_actions_visibles();

    QFrame* table_header = nullptr;
    QTableWidget* table = nullptr;
    QFrame* footer = nullptr;
    QLabel* label_count = nullptr;
    QLabel* label_total_value = nullptr;
    QLabel* label_total_stock = nullptr;

signals:
    void produit_clicked(qint64 produit_id);
    void produit_approvisionner(qint64 produit_id);
    void produit_modifier(qint64 produit_id);
    void produit_supprimer(qint64 produit_id);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setup_ui();
    void setup_table_header();
    void setup_table();
    void setup_table_footer();
    void setup_styles();

    // Row colour for each row ("transparent": none), for the lazy action cells.
    std::vector<QString> m_couleurs;
    std::vector<qint64> m_ids;
    // Lower-cased name and category of each row, so a keystroke compares
    // without re-reading and re-casing every cell.
    std::vector<QString> m_noms;
    std::vector<QString> m_categories;
};
