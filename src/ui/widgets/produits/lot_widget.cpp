/*
 * Lists the lots of a controller the widget creates for itself in a read-only table. The
 * constructor builds the widgets, fills the table once, then connects data_changed; from then on a
 * change in the controller and a click on the button both end in refresh(), which rewrites every
 * row from get_lots().
 */
#include "ui/widgets/produits/lot_widget.h"

#include "core/utils/texte_saisi.h"
#include "ui/theme/colors.h"
#include "ui/widgets/buttons/icon_button.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// A QDate is used directly; any other value is read from the first ten characters of its text, so
// an ISO date followed by a time loses the time. Text that is not a date comes back unchanged, and
// a missing value as an empty cell.
QString date_texte(const QVariant& v)
{
    const QDate d = v.typeId() == QMetaType::QDate ? v.toDate()
                                                   : QDate::fromString(v.toString().left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
}

} // namespace

LotWidget::LotWidget(QWidget* parent) : BaseWidget(parent), lot_controller(new LotController(this))
{
    // Must come before refresh(), which writes into the table created here.
    _setup_ui();
    refresh();
    connect(lot_controller, &LotController::data_changed, this, &LotWidget::refresh);
}

void LotWidget::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* entete = new QHBoxLayout;
    auto* titre = new QLabel(QStringLiteral("📦 Lots en stock"), this);
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 16px; font-weight: bold; color: %1; }").arg(QLatin1String(theme::PELVOR_BLUE)));
    entete->addWidget(titre);
    entete->addStretch();
    btn_refresh = new RefreshIconButton(this);
    connect(btn_refresh, &QPushButton::clicked, this, &LotWidget::refresh);
    entete->addWidget(btn_refresh);
    layout->addLayout(entete);

    table = new QTableWidget(0, 6, this);
    table->setHorizontalHeaderLabels({QStringLiteral("Numéro"), QStringLiteral("Produit"), QStringLiteral("Quantité"),
                                      QStringLiteral("Entrée"), QStringLiteral("Péremption"),
                                      QStringLiteral("Fournisseur")});
    table->horizontalHeader()->setStretchLastSection(true);
    table->setAlternatingRowColors(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->setVisible(false);
    layout->addWidget(table);
}

void LotWidget::refresh()
{
    const QList<QVariantMap> lots = lot_controller->get_lots();
    // Drops the rows left over from a longer list; setItem below deletes the item it replaces.
    table->setRowCount(int(lots.size()));
    for (int i = 0; i < lots.size(); ++i) {
        const QVariantMap& l = lots.at(i);
        const QString cellules[] = {
            l.value(QStringLiteral("numero")).toString(),
            l.value(QStringLiteral("produit_code")).toString() + QStringLiteral(" - ")
                + isole(l.value(QStringLiteral("produit_nom")).toString()),
            l.value(QStringLiteral("quantite")).toString(),
            date_texte(l.value(QStringLiteral("date_entree"))),
            date_texte(l.value(QStringLiteral("date_peremption"))),
            l.value(QStringLiteral("fournisseur_nom")).toString(),
        };
        // The 6 must match the entries of `cellules`, the table's column count and its header
        // labels.
        for (int c = 0; c < 6; ++c)
            table->setItem(i, c, new QTableWidgetItem(cellules[c]));
    }
    table->resizeColumnsToContents();
}
