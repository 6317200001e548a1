#pragma once
// Délégué pour le rendu personnalisé des suggestions de produits: each row of
// the purchase search pop-up on two lines, the name in bold and the stock
// under it. Everything comes with the row (the suggestion query's roles):
// painting never reads the database, and a refreshed list shows fresh stock.
#include <QStyledItemDelegate>

#include <optional>

namespace achats {

class ProductCompletionDelegateAchat : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ProductCompletionDelegateAchat(QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // "Stock: 12.0 unités" ("0" for none), "Stock illimité" when the stock
    // is not managed; none for a row without a product.
    static std::optional<QString> _get_stock_info(const QModelIndex& index);
};

} // namespace achats
