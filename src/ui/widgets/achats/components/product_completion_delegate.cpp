#include "ui/widgets/achats/components/product_completion_delegate.h"

#include "core/db/models/formats.h"
#include "ui/widgets/achats/components/styles.h"
#include "ui/widgets/produits/product_search_widget.h"

#include <QPainter>

namespace achats {

ProductCompletionDelegateAchat::ProductCompletionDelegateAchat(QObject* parent) : QStyledItemDelegate(parent) {}

QSize ProductCompletionDelegateAchat::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {280, 48};
}

std::optional<QString> ProductCompletionDelegateAchat::_get_stock_info(const QModelIndex& index)
{
    const auto d = ProductCompletionDelegate::get_product_data(index);
    if (!d)
        return std::nullopt;
    if (!d->gestion_stock)
        return QStringLiteral("Stock illimité");
    const QString quantite = d->quantite == 0.0 ? QStringLiteral("0") : float_text(d->quantite);
    return QStringLiteral("Stock: ") + quantite + QStringLiteral(" unités");
}

void ProductCompletionDelegateAchat::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    const QString nom = index.data(Qt::DisplayRole).toString();
    if (nom.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool choisi = option.state & QStyle::State_Selected;
    if (choisi) {
        painter->fillRect(option.rect, theme::to_qcolor(PELVOR_BLUE));
        painter->setPen(Qt::white);
    } else {
        painter->setPen(theme::to_qcolor(TEXT_PRIMARY));
    }
    const QRect interieur = option.rect.adjusted(8, 6, -8, -6);
    // The name keeps to the upper band so that it never runs into the stock line.
    const QRect zone_nom = interieur.adjusted(4, 0, -4, -16);
    QFont f = painter->font();
    f.setBold(true);
    f.setPointSize(10);
    painter->setFont(f);
    painter->drawText(zone_nom, Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(nom, Qt::ElideRight, zone_nom.width()));
    const auto stock = _get_stock_info(index);
    if (stock && !stock->isEmpty()) {
        f.setBold(false);
        f.setPointSize(8);
        painter->setFont(f);
        painter->setPen(choisi ? QColor(230, 230, 230) : QColor(100, 100, 100));
        painter->drawText(interieur.adjusted(4, 20, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, *stock);
    }
    painter->restore();
}

} // namespace achats
