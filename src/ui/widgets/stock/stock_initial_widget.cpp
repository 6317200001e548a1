/*
 * Builds an editable list of stock lines and keeps the totals in step with what is typed. Changes
 * to a unit, quantity or price, and lines added or removed, all end in calculer_total(), which
 * rewrites the labels and then emits the data. `lignes` mirrors the rows of the layout, and each
 * combo stores positions in `unites_disponibles`, so units and lines must be replaced together.
 * The signal and the getters build their entries through the same entrees().
 */
#include "ui/widgets/stock/stock_initial_widget.h"

#include "core/db/models/formats.h"
#include "core/utils/saisie_produit.h"
#include "ui/theme/icone.h"

#include <QComboBox>
#include "ui/widgets/inputs/choix_coupe.h"
#include "ui/widgets/inputs/spin_nombre.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

StockInitialWidget::StockInitialWidget(QWidget* parent) : QFrame(parent)
{
    // No line is made here: the form starts with none until set_unites_disponibles() supplies the
    // units.
    setup_ui();
}

void StockInitialWidget::setup_ui()
{
    setStyleSheet(QStringLiteral(
        "QFrame { background: transparent; border: none; }"
        "QComboBox, QDoubleSpinBox { border: 1px solid #e2e8f0; border-radius: 4px; padding: 0 8px;"
        " font-size: 12px; min-height: 36px; max-height: 36px; background: white; }"
        "QComboBox:focus, QDoubleSpinBox:focus { border: 1px solid #3b82f6; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);

    auto* titre = new QLabel(QStringLiteral("📦 Stock Initial"), this);
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 13px; font-weight: 600; color: #1e293b; }"));
    layout->addWidget(titre);

    // The lines have a layout of their own, so a row appended later still lands above the add
    // button and the total bar.
    lignes_container = new QVBoxLayout;
    lignes_container->setContentsMargins(0, 0, 0, 0);
    lignes_container->setSpacing(5);
    layout->addLayout(lignes_container);

    btn_ajouter = new QPushButton(QStringLiteral("+ Ajouter une ligne"), this);
    btn_ajouter->setFixedHeight(32);
    btn_ajouter->setCursor(Qt::PointingHandCursor);
    btn_ajouter->setStyleSheet(QStringLiteral(
        "QPushButton { background: #3b82f6; color: white; border: none; border-radius: 4px; font-size: 11px;"
        " font-weight: 600; text-align: left; padding-left: 10px; }"
        "QPushButton:hover { background: #2563eb; }"));
    connect(btn_ajouter, &QPushButton::clicked, this, &StockInitialWidget::ajouter_ligne);
    layout->addWidget(btn_ajouter);

    auto* barre = new QFrame(this);
    barre->setObjectName(QStringLiteral("totalBar"));
    // The selector names the bar because QLabel is a QFrame too: a plain QFrame rule would also
    // draw the border around the labels inside.
    barre->setStyleSheet(QStringLiteral(
        "QFrame#totalBar { background: #f0fdf4; border: 1px solid #dcfce7; border-radius: 4px; }"));
    auto* bl = new QHBoxLayout(barre);
    bl->setContentsMargins(10, 5, 10, 5);
    auto* libelle = new QLabel(QStringLiteral("Valeur totale:"), barre);
    libelle->setStyleSheet(QStringLiteral("QWidget { color: #059669; font-weight: 600; font-size: 12px; }"));
    total_value = new QLabel(QStringLiteral("0 FCFA"), barre);
    total_value->setStyleSheet(QStringLiteral("QWidget { color: #059669; font-weight: 700; font-size: 14px; }"));
    bl->addWidget(libelle);
    bl->addWidget(total_value);
    bl->addStretch();
    layout->addWidget(barre);
}

QString StockInitialWidget::texte_montant_lignes(double montant)
{
    return grouped_comma(montant) + QStringLiteral(" FCFA");
}

void StockInitialWidget::set_unites_disponibles(const std::vector<UniteChoix>& unites)
{
    // Stored before any line is rebuilt, since ajouter_ligne() fills its combo from this list.
    unites_disponibles = unites;
    for (const Ligne& l : lignes) {
        // Out of the layout now, so the fresh line is the only one shown
        // even before the deferred delete runs.
        lignes_container->removeWidget(l.widget);
        l.widget->hide();
        l.widget->deleteLater();
    }
    // Must be emptied before ajouter_ligne(), which takes an empty list to mean the first line and
    // gives that one no delete button.
    lignes.clear();
    if (!unites_disponibles.empty())
        ajouter_ligne();
}

void StockInitialWidget::ajouter_ligne()
{
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(5);

    Ligne l;
    // The row owns the controls created below as its children; Ligne only holds plain pointers, so
    // deleting the row frees them all.
    l.widget = row;
    l.combo = new QComboBox(row);
    inputs::couper_le_choix(*l.combo);
    l.combo->setMinimumWidth(120);
    l.combo->setFixedHeight(36);
    // Each item carries its position in `unites_disponibles`, which entrees() reads back, so two
    // units may share a name.
    for (int i = 0; i < int(unites_disponibles.size()); ++i)
        l.combo->addItem(unites_disponibles[size_t(i)].nom, i);
    // Connected after the combo is filled: adding the first item changes the current text, which
    // would run calculer_total() and emit before this line is in `lignes`.
    connect(l.combo, &QComboBox::currentTextChanged, this, &StockInitialWidget::calculer_total);
    h->addWidget(l.combo);

    l.quantite = new inputs::SpinNombre(inputs::SpinNombre::Genre::Quantite, row);
    l.quantite->setMinimumWidth(80);
    l.quantite->setFixedHeight(36);
    // The rule the workbook import reads a starting stock by.
    l.quantite->setRange(0, saisie_produit::STOCK_INITIAL_MAXIMUM);
    l.quantite->setDecimals(saisie_produit::STOCK_INITIAL_DECIMALES);
    l.quantite->setButtonSymbols(QAbstractSpinBox::NoButtons);
    connect(l.quantite, &inputs::SpinNombre::saisie_changee, this, &StockInitialWidget::calculer_total);
    h->addWidget(l.quantite);

    l.prix = new inputs::SpinNombre(inputs::SpinNombre::Genre::Prix, row);
    l.prix->setMinimumWidth(100);
    l.prix->setFixedHeight(36);
    l.prix->setDecimals(2);
    l.prix->setRange(0, 9999999);
    l.prix->setSuffix(QStringLiteral(" FCFA"));
    l.prix->setButtonSymbols(QAbstractSpinBox::NoButtons);
    connect(l.prix, &inputs::SpinNombre::saisie_changee, this, &StockInitialWidget::calculer_total);
    h->addWidget(l.prix);

    l.total = new QLabel(QStringLiteral("0 FCFA"), row);
    l.total->setMinimumWidth(90);
    l.total->setFixedHeight(36);
    l.total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l.total->setStyleSheet(QStringLiteral("QWidget { color: #059669; font-weight: 600; font-size: 12px; }"));
    h->addWidget(l.total);

    // This line is not in `lignes` yet, so an empty list means it is the first.
    if (!lignes.isEmpty()) {
        auto* del = new QPushButton(row);
        del->setObjectName(QStringLiteral("btnSupprimerLigne"));
        del->setFixedSize(28, 36);
        del->setIcon(theme::icone(QStringLiteral("fa5s.times"), QStringLiteral("#ef4444")));
        del->setCursor(Qt::PointingHandCursor);
        del->setStyleSheet(QStringLiteral("QWidget { background: transparent; border: none; }"));
        connect(del, &QPushButton::clicked, this, [this, row] { supprimer_ligne(row); });
        h->addWidget(del);
    } else {
        // The first line keeps the delete button's room, so the columns of
        // every line stand one under the other.
        h->addSpacing(28 + h->spacing());
    }

    lignes_container->addWidget(row);
    lignes.append(l);
    calculer_total();
}

void StockInitialWidget::supprimer_ligne(QWidget* ligne)
{
    for (int i = 0; i < lignes.size(); ++i) {
        if (lignes[i].widget == ligne) {
            lignes_container->removeWidget(ligne);
            ligne->hide();
            // The click that leads here comes from a button inside this row, so the row must
            // outlive the signal; an immediate delete would destroy the sender while it is still
            // emitting.
            ligne->deleteLater();
            // Removal shifts the later indices, hence the break. A widget that is not found
            // removes nothing, and the total is simply computed again.
            lignes.removeAt(i);
            break;
        }
    }
    calculer_total();
}

// The sum is left unrounded: two lines worth 0.4 each give 0.8, which get_valeur_totale() rounds
// to 1, where rounding line by line would give 0.
double StockInitialWidget::somme_lignes() const
{
    double total = 0.0;
    for (const Ligne& l : lignes)
        total += l.quantite->value() * l.prix->value();
    return total;
}

void StockInitialWidget::calculer_total()
{
    // As the boxes read now: a line whose quantity or price does not read
    // has no total, and neither has the sum.
    bool tout_lu = true;
    for (const Ligne& l : lignes) {
        const std::optional<double> q = l.quantite->nombre_lu();
        const std::optional<double> p = l.prix->nombre_lu();
        // Once false it stays false, so one unreadable box hides the grand total while the other
        // lines keep theirs: 3 x 1250 still shows 3,750 FCFA beside a line that shows
        // FIGURE_ILLISIBLE.
        tout_lu = tout_lu && q && p;
        l.total->setText(q && p ? texte_montant_lignes(*q * *p) : inputs::FIGURE_ILLISIBLE);
    }
    total_value->setText(tout_lu ? texte_montant_lignes(somme_lignes()) : inputs::FIGURE_ILLISIBLE);
    emit_stock_data();
}

// A sum of 2.5 gives 2 and one of 3.5 gives 4.
qint64 StockInitialWidget::get_valeur_totale() const
{
    // The number shown, computed from the lines rather than parsed back
    // from the label: the default rounding mode ties to the even neighbour,
    // as the shown text does.
    return qint64(std::nearbyint(somme_lignes()));
}

// The price is per chosen unit, not per base unit: 3 of a unit holding 12, at 1250 each, give
// quantite 3, quantite_base 36 and valeur 3750.
QVariantList StockInitialWidget::entrees(bool avec_base) const
{
    QVariantList out;
    for (const Ligne& l : lignes) {
        const double q = l.quantite->value();
        const double p = l.prix->value();
        // Written as a negation so that a NaN is skipped along with zero. The price is not tested:
        // a line with a quantity and a price of 0 is kept, with a value of 0.
        if (!(q > 0))
            continue;
        const QVariant idx = l.combo->currentData();
        // A combo without items returns an invalid QVariant, which toInt() would turn into 0, a
        // plausible index; hence the validity test first. The bounds are checked because
        // operator[] on the vector does not check them.
        if (!idx.isValid() || idx.toInt() < 0 || idx.toInt() >= int(unites_disponibles.size()))
            continue;
        const UniteChoix& u = unites_disponibles[size_t(idx.toInt())];
        QVariantMap e;
        e.insert(QStringLiteral("unite"), u.nom);
        e.insert(QStringLiteral("quantite"), q);
        if (avec_base)
            e.insert(QStringLiteral("quantite_base"), q * u.facteur_ou_un());
        e.insert(QStringLiteral("prix_unitaire"), p);
        e.insert(QStringLiteral("valeur"), q * p);
        out.append(e);
    }
    return out;
}

QVariantList StockInitialWidget::get_lignes() const
{
    return entrees(true);
}

// Nothing is cached: the boxes are read at the moment of the call, whether or not a signal was
// emitted before.
QVariantMap StockInitialWidget::get_stock_data() const
{
    QVariantMap m;
    m.insert(QStringLiteral("lignes_stock"), get_lignes());
    m.insert(QStringLiteral("valeur_totale"), get_valeur_totale());
    return m;
}

// Same two keys as get_stock_data(), but these lines carry no "quantite_base"; a receiver that
// needs base units calls get_stock_data().
void StockInitialWidget::emit_stock_data()
{
    QVariantMap m;
    m.insert(QStringLiteral("lignes_stock"), entrees(false));
    m.insert(QStringLiteral("valeur_totale"), get_valeur_totale());
    emit stock_initial_changed(m);
}
