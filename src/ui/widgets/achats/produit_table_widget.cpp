/*
 * Keeps the purchase lines in a vector and mirrors them in a table, row i showing element i; this
 * holds because lines are only added at the end or cleared all together. Adding a product either
 * grows the line with the same product and unit or appends one, then passes through _update_total,
 * which sums the stored amounts, rewrites the badge and emits produits_changed. The vector is the
 * source for totals and for get_produits; cells are text written from it and never read back.
 */
#include "ui/widgets/achats/produit_table_widget.h"

#include "core/controllers/achat_controllers.h"
#include "core/db/models/formats.h"
#include "ui/theme/colors.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace achats {

namespace {

// Column indexes in the order of the header labels set in setup_ui; a new column needs its place
// here, its label there and the column count of 5 raised.
enum Colonne { COL_PRODUIT, COL_QTE, COL_UNITE, COL_PRIX, COL_MONTANT };

QString c(const char* couleur)
{
    return QLatin1String(couleur);
}

// Six significant digits, trailing zeros dropped: 2 -> "2", 1500000 -> "1.5e+06".
QString texte_quantite(double q)
{
    return QString::number(q, 'g', 6);
}

// Builds a read-only cell. The item has no owner until setItem hands it to the table, which also
// deletes whatever item stood in that place, so updates can simply set a fresh one.
QTableWidgetItem* cellule(const QString& texte, const char* couleur, bool a_droite)
{
    auto* item = new QTableWidgetItem(texte);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setForeground(QColor(QLatin1String(couleur)));
    if (a_droite)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QTableWidgetItem* cellule_montant(double montant)
{
    QTableWidgetItem* item = cellule(grouped_comma(montant), theme::PELVOR_BLUE, true);
    QFont gras;
    gras.setBold(true);
    item->setFont(gras);
    return item;
}

} // namespace

ProduitTableWidget::ProduitTableWidget(QWidget* parent) : QFrame(parent)
{
    setup_ui();
}

void ProduitTableWidget::setup_ui()
{
    // Named: a bare QFrame rule would frame the labels and the table too.
    setObjectName(QStringLiteral("produitTableWidget"));
    setStyleSheet(QStringLiteral("QFrame#produitTableWidget { background-color: %1; border-radius: 12px; border: 1px solid %2; }")
                      .arg(c(theme::SURFACE_WHITE), c(theme::BORDER_LIGHT)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* entete = new QWidget(this);
    auto* entete_layout = new QHBoxLayout(entete);
    entete_layout->setContentsMargins(16, 12, 16, 8);
    auto* titre = new QLabel(QStringLiteral("📋 PRODUITS AJOUTÉS"), entete);
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 14px; font-weight: 700; color: %1; }").arg(c(theme::TEXT_PRIMARY)));
    entete_layout->addWidget(titre);
    entete_layout->addStretch();
    // Same wording as _update_total writes; the constructor does not call that method, so no
    // signal leaves before the first change.
    total_label = new QLabel(QStringLiteral("Total: 0 F"), entete);
    total_label->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 15px; font-weight: bold; background-color: %2;"
                                              " padding: 6px 14px; border-radius: 20px; }")
                                   .arg(c(theme::PELVOR_BLUE), theme::teinte(c(theme::PELVOR_BLUE), QStringLiteral("10"))));
    entete_layout->addWidget(total_label);
    layout->addWidget(entete);

    table = new QTableWidget(this);
    table->setColumnCount(5);
    table->setHorizontalHeaderLabels({QStringLiteral("PRODUIT"), QStringLiteral("QTÉ"), QStringLiteral("UNITÉ"),
                                      QStringLiteral("PRIX U."), QStringLiteral("MONTANT")});
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    table->setMinimumHeight(200);
    QHeaderView* h = table->horizontalHeader();
    h->setStretchLastSection(true);
    h->setSectionResizeMode(COL_PRODUIT, QHeaderView::Stretch);
    for (int col : {COL_QTE, COL_UNITE, COL_PRIX, COL_MONTANT})
        h->setSectionResizeMode(col, QHeaderView::ResizeToContents);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(48);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setStyleSheet(
        QStringLiteral("QTableWidget { background-color: %1; border: none; gridline-color: transparent; font-size: 12px;"
                       " color: %2; }"
                       " QTableWidget::item { padding: 10px 8px; border-bottom: 1px solid %3; }"
                       " QTableWidget::item:selected { background-color: %4; color: %5; }"
                       " QHeaderView::section { background-color: %6; color: %7; padding: 12px 8px; border: none;"
                       " border-bottom: 2px solid %8; font-weight: 700; font-size: 11px; letter-spacing: 0.5px; }")
            .arg(c(theme::SURFACE_WHITE), c(theme::TEXT_PRIMARY), theme::teinte(c(theme::BORDER_LIGHT), QStringLiteral("40")),
                 theme::teinte(c(theme::PELVOR_BLUE), QStringLiteral("15")), c(theme::PELVOR_BLUE), c(theme::BG_PRIMARY),
                 c(theme::TEXT_SECONDARY), c(theme::BORDER_LIGHT)));
    layout->addWidget(table);
}

// Units are compared as exact text, so the same product under "kg" and "Kg" makes two lines. On a
// merge only the quantities of produit_data count: a line of 2 at 500 given 3 more at 600 becomes
// 5 at 500, amount 2500.
void ProduitTableWidget::ajouter_produit(const LigneProduitAchat& produit_data)
{
    for (size_t i = 0; i < produits_ajoutes.size(); ++i) {
        LigneProduitAchat& ligne = produits_ajoutes[i];
        if (ligne.produit_id != produit_data.produit_id || ligne.unite != produit_data.unite)
            continue;
        // The line keeps its first price; checked before anything changes.
        const double quantite = ligne.quantite + produit_data.quantite;
        if (!achat_calcul::montant_ligne(quantite, ligne.prix_unitaire))
            throw std::out_of_range("Montant de la ligne hors limites : le produit n'a pas été ajouté.");
        ligne.quantite = quantite;
        ligne.quantite_base += produit_data.quantite_base;
        _mettre_a_jour_ligne(int(i));
        _update_total();
        return;
    }
    // Taken before the insertion, the row count equals the vector's size, so the new row and the
    // new element get the same index.
    const int row = table->rowCount();
    table->insertRow(row);
    produits_ajoutes.push_back(produit_data);
    _ajouter_ligne_tableau(row, produit_data);
    _update_total();
}

void ProduitTableWidget::_ajouter_ligne_tableau(int row, const LigneProduitAchat& p)
{
    table->setItem(row, COL_PRODUIT, cellule(p.nom, theme::TEXT_PRIMARY, false));
    table->setItem(row, COL_QTE, cellule(texte_quantite(p.quantite), theme::TEXT_PRIMARY, true));
    table->setItem(row, COL_UNITE, cellule(p.unite, theme::TEXT_PRIMARY, false));
    table->setItem(row, COL_PRIX, cellule(grouped_comma(p.prix_unitaire), theme::TEXT_PRIMARY, true));
    table->setItem(row, COL_MONTANT, cellule_montant(p.montant));
}

// Rewrites only the two cells a merge can change; name, unit and price keep those of the first
// addition. ajouter_produit has already had the amount for this same quantity and price accepted,
// so the fallback of 0 is not reached from there.
void ProduitTableWidget::_mettre_a_jour_ligne(int index)
{
    LigneProduitAchat& ligne = produits_ajoutes[size_t(index)];
    // Whole francs, rounded once, as the purchase stores its lines.
    ligne.montant = double(achat_calcul::montant_ligne(ligne.quantite, ligne.prix_unitaire).value_or(0));
    table->setItem(index, COL_QTE, cellule(texte_quantite(ligne.quantite), theme::TEXT_PRIMARY, true));
    table->setItem(index, COL_MONTANT, cellule_montant(ligne.montant));
}

double ProduitTableWidget::get_total() const
{
    double total = 0;
    for (const LigneProduitAchat& l : produits_ajoutes)
        total += l.montant;
    return total;
}

// Emits last, so a slot that calls get_total or get_produits from the signal finds lines, cells
// and badge already in step.
double ProduitTableWidget::_update_total()
{
    const double total = get_total();
    total_label->setText(QStringLiteral("Total: ") + grouped_comma(total) + QStringLiteral(" F"));
    emit produits_changed(total);
    return total;
}

// Drops the rows and their items but keeps the headers. The signal goes out with 0 even when the
// list was already empty.
void ProduitTableWidget::vider()
{
    produits_ajoutes.clear();
    table->setRowCount(0);
    _update_total();
}

} // namespace achats
