/*
 * Lets the seller pick a product, choose its unit and quantity, and hand the line on to the sale.
 * A pick in the search field loads the product by id and fills `current_product`, the unit list
 * and `current_unites_data`, which holds stock and price per unit name. From there the widgets'
 * own signals keep the panel current: a change of unit rewrites price, stock and the quantity
 * limit, and a change of quantity rewrites the stock left. Adding checks the entry against that
 * same table, emits `quantite_changee` and empties the panel. Handlers treat an empty
 * `current_product` as "nothing picked", so it must be set before the widgets are filled and
 * dropped before they are cleared.
 */
#include "ui/widgets/ventes/produit_selection.h"
#include "ui/widgets/inputs/debut_montre.h"

#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/services/logger_service.h"
#include "ui/theme/icone.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/inputs/liste_bornee.h"
#include "ui/widgets/produits/product_search_widget.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kLogger = QStringLiteral("ui.widgets.ventes.produit_selection");

// Plain decimal notation with a dot whatever the locale: 1500 gives "1500.00".
QString deux(double v)
{
    return QString::number(v, 'f', 2);
}

// Rounded for display only: a stock of 4.1667 reads "4.2", while limits and checks work on the
// unrounded value.
QString un(double v)
{
    return QString::number(v, 'f', 1);
}

// Each of these replaces the whole style sheet of the stock label, including the caption style it
// was built with; nothing is merged.
const QString kVert = QStringLiteral("QWidget { color: #10b981; font-weight: bold; }");
const QString kRouge = QStringLiteral("QWidget { color: #ef4444; font-weight: bold; }");
const QString kGris = QStringLiteral("QWidget { color: #666; font-weight: normal; }");

} // namespace

// Built without a parent, so whoever places the panel gives it its owner. The connections come
// second because they need the widgets that setup_ui creates.
ProduitSelectionWidget::ProduitSelectionWidget() : QFrame(nullptr)
{
    setup_ui();
    setup_connections();
}

// ---- layout -------------------------------------------------------------------------------

QString ProduitSelectionWidget::get_label_style()
{
    return QStringLiteral("QLabel { color: #333333; font-size: 14px; background: transparent; padding: 5px; "
                          "border: none; }");
}

QString ProduitSelectionWidget::get_line_edit_style()
{
    return QStringLiteral("QLineEdit { background: #ffffff; color: #333333; border: 1px solid rgb(179, 179, 179); "
                          "padding: 5px 10px; font-size: 14px; min-height: 25px; }"
                          "QLineEdit:hover { border: 1px solid #007bff; }"
                          "QLineEdit:focus { border: 2px solid #0056b3; background: #f1f8ff; color: #000000; }");
}

void ProduitSelectionWidget::setup_ui()
{
    setMaximumWidth(527);
    setObjectName(QStringLiteral("produitSelection"));
    // The rule names the two frames by id because a QLabel is itself a QFrame: a bare "QFrame"
    // selector would also reach the labels inside.
    setStyleSheet(QStringLiteral("QFrame#produitSelection, QFrame#produitSelectionCorps { background: rgb(255, 255, 255); }"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* main_frame = new QFrame(this);
    main_frame->setObjectName(QStringLiteral("produitSelectionCorps"));
    main_frame->setMaximumWidth(527);
    auto* main_layout = new QVBoxLayout(main_frame);
    main_layout->setSpacing(15);
    main_layout->setContentsMargins(0, 0, 0, 0);
    setup_search_bar(main_layout);
    image_label = create_image_label();
    main_layout->addWidget(image_label);
    setup_info_frame(main_layout);
    setup_buttons_frame(main_layout);
    layout->addWidget(main_frame);
}

void ProduitSelectionWidget::setup_search_bar(QVBoxLayout* parent_layout)
{
    auto* barre = new QFrame(this);
    barre->setObjectName(QStringLiteral("barreRecherche"));
    barre->setMinimumHeight(49);
    barre->setMaximumHeight(50);
    barre->setStyleSheet(QStringLiteral("QFrame#barreRecherche { border: none; background-color: #f8f9fa; }"));
    auto* l = new QHBoxLayout(barre);
    l->setContentsMargins(6, 2, 6, 4);
    product_search_widget = new ProductSearchWidget;
    product_search_widget->setMaximumHeight(46);
    product_search_widget->setMinimumWidth(360);
    l->addWidget(product_search_widget);
    parent_layout->addWidget(barre);
}

QLabel* ProduitSelectionWidget::create_image_label()
{
    auto* label = new QLabel(this);
    label->setMinimumSize(378, 122);
    // One pixel more than the 138 px height that product images are scaled to, so a picture is not
    // cut.
    label->setMaximumHeight(139);
    QFont f;
    f.setPointSize(13);
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("QLabel { background: rgb(255, 255, 255); }"));
    label->setAlignment(Qt::AlignCenter);
    label->setText(QStringLiteral("Aucun produit sélectionné"));
    return label;
}

void ProduitSelectionWidget::setup_info_frame(QVBoxLayout* parent_layout)
{
    auto* cadre = new QFrame(this);
    cadre->setObjectName(QStringLiteral("cadreInfos"));
    cadre->setMaximumHeight(400);
    cadre->setStyleSheet(QStringLiteral("QFrame#cadreInfos { border: none; background: white; }"));
    auto* g = new QGridLayout(cadre);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(19);
    // Left and right margins follow the platform style. A negative metric means the style gives no
    // single value, and 9 px is used instead; top and bottom stay at 14 either way.
    const QMargins defaut = style()->pixelMetric(QStyle::PM_LayoutLeftMargin) >= 0
        ? QMargins(style()->pixelMetric(QStyle::PM_LayoutLeftMargin), 14, style()->pixelMetric(QStyle::PM_LayoutRightMargin), 14)
        : QMargins(9, 14, 9, 14);
    g->setContentsMargins(defaut);
    QFont italique;
    italique.setItalic(true);
    // Builds one caption without a parent; the grid gives it to `cadre` when it is added. The
    // lambda holds `italique` by reference, so it must not outlive this method.
    const auto legende = [&](const QString& texte, int largeur, int hauteur, bool ital) {
        auto* l = new QLabel(texte);
        l->setMaximumSize(largeur, hauteur);
        if (ital)
            l->setFont(italique);
        l->setStyleSheet(get_label_style());
        return l;
    };
    gestion_stock_indicator = new QLabel(QStringLiteral("🟡 Désactivée"));
    gestion_stock_indicator->setStyleSheet(QStringLiteral(
        "QLabel { color: #f59e0b; font-weight: bold; font-size: 12px; background: transparent; padding: 5px; border: none; }"));
    stock_value = new QLabel(QStringLiteral("0"));
    stock_value->setStyleSheet(get_label_style());
    nom_input = new QLineEdit;
    nom_input->setMaximumWidth(360);
    nom_input->setStyleSheet(get_line_edit_style());
    // The name is shown, not edited: the name sent on comes from `current_product`.
    nom_input->setReadOnly(true);
    quantite_spin = new inputs::SpinNombre(inputs::SpinNombre::Genre::Quantite);
    // Whole quantities only, although the spin box works in doubles; this is why
    // ajouter_au_facture can cast the value to int without losing anything.
    quantite_spin->setDecimals(0);
    // Zero can be entered here and is turned down with a message when the seller adds the line.
    quantite_spin->setMinimum(0);
    quantite_spin->setMinimumHeight(38);
    quantite_spin->setMaximumWidth(356);
    // Limit while no product is shown; on_unite_change replaces it for each unit and _reset_ui
    // puts it back.
    quantite_spin->setMaximum(1000);
    quantite_spin->setStyleSheet(QStringLiteral(
        "QSpinBox { background: #f0f0f0; color: #333333; border: 2px solid rgb(60, 132, 250); border-radius: 1px; "
        "padding: 2px; font-weight: bold; font-size: 14px; min-height: 30px; }"
        "QSpinBox::up-button { background: rgb(60, 132, 250); width: 24px; border: none; border-top-right-radius: 1px; }"
        "QSpinBox::down-button { background: rgb(255, 5, 22); width: 24px; border: none; border-bottom-right-radius: 1px; }"
        "QSpinBox::up-button:hover, QSpinBox::down-button:hover { background: #7bc; }"));
    prix_input = new QLineEdit;
    prix_input->setMaximumWidth(360);
    prix_input->setStyleSheet(get_line_edit_style());
    // The price sent is the unit's own; a field the user could type in and
    // that is never read would mislead.
    prix_input->setReadOnly(true);
    unite_combo = new inputs::ListeBornee(inputs::CARACTERES_D_UNE_LISTE_DE_NOMS);
    unite_combo->setMaximumWidth(360);
    unite_combo->setStyleSheet(QStringLiteral(
        "QComboBox { border: 2px solid rgb(221, 221, 221); border-radius: 5px; padding: 8px; background: #ecf0f1; "
        "color: #2c3e50; font-size: 14px; }"
        "QComboBox:hover { border: 2px solid #2980b9; }"
        "QComboBox::drop-down { width: 25px; border: none; }"
        "QComboBox QAbstractItemView { selection-background-color: #3498db; selection-color: white; }"));

    const int sans_limite = QWIDGETSIZE_MAX;
    g->addWidget(legende(QStringLiteral("Gestion stock:"), sans_limite, 40, false), 0, 0);
    g->addWidget(gestion_stock_indicator, 0, 2);
    g->addWidget(legende(QStringLiteral("Stock :"), sans_limite, 40, false), 1, 0);
    g->addWidget(stock_value, 1, 2);
    g->addWidget(legende(QStringLiteral("Nom :"), 130, 50, true), 2, 0);
    g->addWidget(nom_input, 2, 2);
    g->addWidget(legende(QStringLiteral("Quantité :"), 130, sans_limite, true), 3, 0);
    g->addWidget(quantite_spin, 3, 2);
    // 100 px cuts "Prix Unitaire :" in the caption's 14 px: the captions get the room they need.
    g->addWidget(legende(QStringLiteral("Prix Unitaire :"), 130, sans_limite, true), 4, 0);
    g->addWidget(prix_input, 4, 2);
    g->addWidget(legende(QStringLiteral("Unité :"), 130, sans_limite, false), 5, 0);
    g->addWidget(unite_combo, 5, 2);
    parent_layout->addWidget(cadre);
}

void ProduitSelectionWidget::setup_buttons_frame(QVBoxLayout* parent_layout)
{
    auto* rangee = new QFrame(this);
    rangee->setObjectName(QStringLiteral("rangeeBoutons"));
    rangee->setFixedHeight(58);
    rangee->setStyleSheet(QStringLiteral("QFrame#rangeeBoutons { background: white; border: none; }"));
    auto* l = new QHBoxLayout(rangee);
    l->setContentsMargins(style()->pixelMetric(QStyle::PM_LayoutLeftMargin), 0, 9, 0);
    btn_annuler = new QPushButton(QStringLiteral("Annuler"));
    btn_annuler->setMinimumSize(84, 35);
    btn_annuler->setMaximumWidth(121);
    btn_annuler->setStyleSheet(QStringLiteral(
        "QPushButton { background: #EF4444; color: white; padding: 8px; border-radius: 6px; font: 45 12pt; border: none; }"
        "QPushButton:hover { background: #DC2626; }"));
    btn_ajouter = new QPushButton(QStringLiteral("Ajouter"));
    btn_ajouter->setMinimumSize(95, 33);
    btn_ajouter->setMaximumWidth(140);   // room for the icon and the word with its padding
    btn_ajouter->setIcon(theme::icone(QStringLiteral("fa5s.plus"), QStringLiteral("white")));
    btn_ajouter->setIconSize(QSize(20, 21));
    btn_ajouter->setStyleSheet(QStringLiteral(
        "QPushButton { background: rgb(60, 132, 250); color: white; font-size: 12px; font-weight: bold; "
        "padding: 10px 20px; border: none; border-radius: 4px; }"
        "QPushButton:hover { background: #2563EB; } QPushButton:pressed { background: #1E40AF; }"));
    l->addWidget(btn_annuler);
    // The space between takes what is left: a fixed 358 px request would
    // squeeze "Ajouter" inside the 527 px panel.
    l->addStretch();
    l->addWidget(btn_ajouter);
    parent_layout->addWidget(rangee);
}

// These signals also fire when the code itself changes the widgets, not just the seller. Filling
// the unit list therefore updates price and stock with no direct call, and the handlers must cope
// with a half-filled or emptied panel.
void ProduitSelectionWidget::setup_connections()
{
    connect(product_search_widget, &ProductSearchWidget::product_selected, this,
            &ProduitSelectionWidget::on_product_selected);
    connect(unite_combo, &QComboBox::currentTextChanged, this, &ProduitSelectionWidget::on_unite_change);
    connect(quantite_spin, &QDoubleSpinBox::valueChanged, this, &ProduitSelectionWidget::on_quantite_change);
    connect(btn_ajouter, &QPushButton::clicked, this, &ProduitSelectionWidget::ajouter_au_facture);
    connect(btn_annuler, &QPushButton::clicked, this, &ProduitSelectionWidget::annuler_selection);
}

// ---- behaviour -------------------------------------------------------------------------------

void ProduitSelectionWidget::on_product_selected(const QVariantMap& product_info)
{
    // A missing or non-numeric "id" converts to 0, which counts as no product.
    const qint64 id = product_info.value(QStringLiteral("id")).toLongLong();
    if (id == 0)
        return;
    try {
        // The product is read afresh from the database under a read lock, so the panel does not
        // rely on what the search result carried. If none is found, the panel keeps what it was
        // showing.
        const auto p = session_scope([&](Session& s) { return Produit::charger(s, id); }, Verrou::Lecture);
        if (p)
            afficher_produit_selectionne(*p);
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur lors de la sélection produit: ") + QString::fromUtf8(e.what()));
    }
}

// Fills the panel from a product, replacing any earlier pick. The order of steps matters, since
// several of them trigger the handlers at once.
void ProduitSelectionWidget::afficher_produit_selectionne(const Produit& produit)
{
    // Set first: on_unite_change returns early without a product, and the price and stock would
    // then stay unfilled when the first unit is added below.
    current_product = produit;
    inputs::montrer_le_debut(*nom_input, produit.nom);
    // If this changes the value, on_quantite_change runs while the unit table is still the former
    // one. The stock text it writes is passing, as adding the base unit below rewrites it.
    quantite_spin->setValue(1);
    _update_gestion_stock_indicator(produit.gestion_stock);

    QPixmap image;
    if (!produit.chemin_image.isEmpty() && QFileInfo::exists(produit.chemin_image))
        image.load(produit.chemin_image);
    // Covers an empty path, a file that is gone and a file that does not load. A label holds
    // either text or a picture and the last call wins, so the text must be set after the pixmap is
    // emptied.
    if (!image.isNull()) {
        image_label->setText(QString());
        image_label->setPixmap(image.scaled(149, 138, Qt::KeepAspectRatio));
    } else {
        image_label->setPixmap(QPixmap());
        image_label->setText(QStringLiteral("Image non disponible"));
    }

    // Emptying the list reports an empty unit name, which on_unite_change ignores. It also makes
    // the next addItem count as a change even when both products share the same base unit name.
    unite_combo->clear();
    current_unites_data.clear();
    // Must come before addItem: the first entry of an empty list becomes current at once, and
    // on_unite_change looks it up in this table during that call.
    current_unites_data.insert(produit.unite_base, {produit.quantite_base, produit.prix_unitaire, 1.0});
    unite_combo->addItem(produit.unite_base);
    // A sub-unit named like the base unit is passed over, because inserting it would overwrite the
    // base entry's stock and price.
    for (const SousUnite& su : produit.sous_unites) {
        if (su.nom == produit.unite_base)
            continue;
        // A factor of 0 or less holds nothing and would give a negative or
        // zero price: such a stored sub-unit is not offered.
        if (!(su.facteur > 0)) {
            // Written as "not above 0", the test also catches a NaN factor, which "0 or less"
            // would let through.
            get_logger(kLogger)->warn(to_log(QStringLiteral("Sous-unité « %1 » de « %2 » ignorée : facteur %3")
                                                 .arg(su.nom, produit.nom, QString::number(su.facteur))));
            continue;
        }
        unite_combo->addItem(su.nom);
        // Stock counted in this unit: 50 base units with a factor of 12 give 4.1667, shown as
        // "4.2" with a quantity limit of 4.
        current_unites_data.insert(su.nom, {produit.quantite_base / su.facteur, su.get_prix_reel(&produit), su.facteur});
    }
    unite_combo->setCurrentText(produit.unite_base);
}

void ProduitSelectionWidget::_update_gestion_stock_indicator(bool actif)
{
    if (actif) {
        gestion_stock_indicator->setText(QStringLiteral("🟢 Gestion active"));
        gestion_stock_indicator->setStyleSheet(QStringLiteral(
            "QLabel { color: #10b981; font-weight: bold; font-size: 12px; background: #f0fdf4; padding: 5px; "
            "border: 1px solid #10b981; border-radius: 4px; }"));
    } else {
        gestion_stock_indicator->setText(QStringLiteral("🟡 Gestion désactivée"));
        gestion_stock_indicator->setStyleSheet(QStringLiteral(
            "QLabel { color: #f59e0b; font-weight: bold; font-size: 12px; background: #fffbeb; padding: 5px; "
            "border: 1px solid #f59e0b; border-radius: 4px; }"));
    }
}

// Shows the price and the unit's whole stock, and resets the quantity limit. Lowering the limit
// may clamp the quantity and so run on_quantite_change inside this call; the label is written
// afterwards, so the text set here is the one that stays.
void ProduitSelectionWidget::on_unite_change(const QString& unite)
{
    if (unite.isEmpty() || !current_product)
        return;
    const EntreeUnite e = current_unites_data.value(unite, EntreeUnite{0.0, 0.0, 1.0});
    prix_input->setText(deux(e.prix));
    if (current_product->gestion_stock) {
        // Only whole units can be sold, so 7.6 gives a limit of 7. The floor of 1 keeps the value
        // 1, set on each pick and reset, within range: a stock of 0.4 still allows 1, which is
        // then shown as insufficient and refused on adding.
        quantite_spin->setMaximum(std::max(1, int(std::trunc(e.stock))));
        stock_value->setText(un(e.stock));
        stock_value->setStyleSheet(kVert);
    } else {
        // Without stock management the stored quantity plays no part, and this fixed limit applies
        // instead.
        quantite_spin->setMaximum(10000);
        stock_value->setText(QStringLiteral("Illimité"));
        stock_value->setStyleSheet(kGris);
    }
}

// Shows what would be left after the sale, without touching the stored stock. With 7.6 in stock, a
// quantity of 3 shows "4.6" in green; with 0.4, a quantity of 1 shows "-0.6 (INSUFFISANT)" in red.
void ProduitSelectionWidget::on_quantite_change(double qte)
{
    // Also keeps _reset_ui quiet, whose change of quantity arrives here after the product is
    // dropped.
    if (!current_product)
        return;
    const double stock = current_unites_data.value(unite_combo->currentText(), EntreeUnite{0.0, 0.0, 1.0}).stock;
    if (current_product->gestion_stock) {
        const double reste = stock - qte;
        if (qte <= stock) {
            stock_value->setText(un(reste));
            stock_value->setStyleSheet(kVert);
        } else {
            stock_value->setText(un(reste) + QStringLiteral(" (INSUFFISANT)"));
            stock_value->setStyleSheet(kRouge);
        }
    } else {
        stock_value->setText(QStringLiteral("Illimité"));
        stock_value->setStyleSheet(kGris);
    }
}

// Runs its checks in order, each one ending the call and leaving the entry as it is so the seller
// can correct it. Only when all pass is the line emitted and the panel emptied.
void ProduitSelectionWidget::ajouter_au_facture()
{
    if (!current_product) {
        boite::warning(this, QStringLiteral("Attention"), QStringLiteral("Veuillez d'abord sélectionner un produit"));
        return;
    }
    const QString unite = unite_combo->currentText();
    if (unite.isEmpty()) {
        boite::warning(this, QStringLiteral("Attention"), QStringLiteral("Veuillez sélectionner une unité"));
        return;
    }
    if (!inputs::champs_lisibles(this, {quantite_spin}))
        return;
    const int qte = int(quantite_spin->value());
    if (qte <= 0) {
        boite::warning(this, QStringLiteral("Attention"), QStringLiteral("La quantité doit être supérieure à 0"));
        return;
    }
    const EntreeUnite e = current_unites_data.value(unite, EntreeUnite{0.0, 0.0, 1.0});
    // Compares with the unrounded stock of the chosen unit, as worked out when the product was
    // picked. Products without stock management skip this check.
    if (current_product->gestion_stock && qte > e.stock) {
        boite::warning(this, QStringLiteral("Stock insuffisant"),
                       {QStringLiteral("Stock disponible: %1 %2\nQuantité demandée: %3 %2"), un(e.stock), boite::Nom{unite},
                        QString::number(qte)});
        return;
    }
    // A copy, because _reset_ui drops `current_product` and the success message below still needs
    // the name. `unite` and `e` are copies for the same reason.
    const Produit p = *current_product;
    emit quantite_changee(p.id, p.nom, p.chemin_image.isNull() ? QStringLiteral("") : p.chemin_image, qte, unite, e.prix);
    // The panel is emptied before the message box opens, so it is already ready for the next
    // product while the message is up.
    _reset_ui();
    boite::information(this, QStringLiteral("Succès"),
                       {QStringLiteral("%1 %2 de %3 ajouté au panier"), QString::number(qte), boite::Nom{unite},
                        boite::Nom{p.nom}});
}

void ProduitSelectionWidget::annuler_selection()
{
    _reset_ui();
}

// Returns the panel to its "no product" state, both after an add and on cancel.
void ProduitSelectionWidget::_reset_ui()
{
    // Dropped first, so the signals sent by the calls below find no product and their handlers
    // return. Otherwise they would write over the texts being reset.
    current_product.reset();
    current_unites_data.clear();
    nom_input->clear();
    prix_input->clear();
    // Fits under whatever limit the last unit left, since on_unite_change never sets one below 1.
    quantite_spin->setValue(1);
    quantite_spin->setMaximum(1000);
    stock_value->setText(QStringLiteral("0"));
    unite_combo->clear();
    if (product_search_widget)
        product_search_widget->clear();
    image_label->setPixmap(QPixmap());
    image_label->setText(QStringLiteral("Aucun produit sélectionné"));
    gestion_stock_indicator->setText(QStringLiteral("🟡 Désactivée"));
    gestion_stock_indicator->setStyleSheet(QStringLiteral(
        "QLabel { color: #f59e0b; font-weight: bold; font-size: 12px; background: transparent; padding: 5px; border: none; }"));
}

// Passes the focus to the search field, where a sale line starts. QWidget::setFocus() is not
// virtual, so a call made through a QWidget pointer does not come here.
void ProduitSelectionWidget::setFocus()
{
    if (product_search_widget)
        product_search_widget->setFocus();
}
