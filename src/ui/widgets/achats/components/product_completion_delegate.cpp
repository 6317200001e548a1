/*
 * Paints a suggestion row by reading the product data carried by the index, turning it into a
 * stock line and handing both texts to the shared peindre_suggestion. This class only picks the
 * measures, the colours and the wording. Nothing is kept between rows except one constant layout
 * description.
 */
#include "ui/widgets/achats/components/product_completion_delegate.h"

#include "core/db/models/formats.h"
#include "ui/widgets/achats/components/styles.h"
#include "ui/widgets/produits/product_search_widget.h"
#include "ui/widgets/produits/suggestion_produit.h"

#include <QPainter>

namespace achats {

ProductCompletionDelegateAchat::ProductCompletionDelegateAchat(QObject* parent) : QStyledItemDelegate(parent) {}

QSize ProductCompletionDelegateAchat::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The same size for every row, whatever its text, so the list never has to measure names.
    return {280, 48};
}

std::optional<QString> ProductCompletionDelegateAchat::_get_stock_info(const QModelIndex& index)
{
    const auto d = ProductCompletionDelegate::get_product_data(index);
    if (!d)
        return std::nullopt;
    if (!d->gestion_stock)
        return QStringLiteral("Stock illimité");
    // Zero is written apart, without decimals, and the comparison also catches a negative zero.
    const QString quantite = d->quantite == 0.0 ? QStringLiteral("0") : float_text(d->quantite);
    return QStringLiteral("Stock: ") + quantite + QStringLiteral(" unités");
}

void ProductCompletionDelegateAchat::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    const QString nom = index.data(Qt::DisplayRole).toString();
    // A row without a name is left to the standard painting.
    if (nom.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Built on the first paint and shared by all later ones; only the texts and the detail colour
    // change from row to row.
    static const MiseSuggestion mise{.marges = QMargins(8, 6, 8, 6), .texte_x = 4, .marge_droite = 4,
                                     .ligne_detail = 20, .taille_nom = 10, .taille_detail = 8,
                                     .fond_choisi = theme::to_qcolor(PELVOR_BLUE),
                                     .texte = theme::to_qcolor(TEXT_PRIMARY), .texte_choisi = QColor(Qt::white)};
    const bool choisi = option.state & QStyle::State_Selected;
    // A row without product data gives an empty second line. Its grey is lighter on a selected
    // row, to stay readable on the blue.
    const LigneSuggestion ligne{nom, _get_stock_info(index).value_or(QString()),
                           choisi ? QColor(230, 230, 230) : QColor(100, 100, 100), {}};
    peindre_suggestion(painter, option, mise, ligne);
}

} // namespace achats
