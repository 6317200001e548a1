/*
 * Lets the user create or edit a product and hands the result over as one QVariantMap, without
 * storing it. The constructor builds the fields and, given a product, fills them and hides the
 * initial stock part. submit_form checks the name, the price, the sub-units and the stock lines in
 * turn and stops at the first problem with the form still open. It then emits
 * submit_complete_signal: if m_refuse is set while that signal is handled, the form stays open,
 * otherwise produit_sauvegarde follows and the dialog closes.
 */
#include "ui/widgets/produits/product_form.h"
#include "ui/widgets/inputs/liste_bornee.h"
#include "ui/widgets/inputs/debut_montre.h"

#include "core/db/models/formats.h"
#include "core/utils/saisie_produit.h"
#include "core/utils/texte_saisi.h"
#include "ui/theme/icone.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/inputs/input_support.h"
#include "ui/widgets/inputs/spin_nombre.h"
#include "ui/widgets/produits/categories.h"
#include "ui/widgets/produits/sous_unite_container.h"
#include "ui/widgets/produits/sous_unite_form.h"
#include "ui/widgets/stock/stock_initial_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QString lbl_style(int taille)
{
    return QStringLiteral("QWidget { color: %1; font-weight: 600; font-size: %2px; }")
        .arg(ProductForm::get_style().value(QStringLiteral("primary_hover")))
        .arg(taille);
}

} // namespace

ProductForm::ProductForm(QWidget* parent, const std::optional<Produit>& p) : QDialog(parent), produit(p)
{
    setWindowTitle(produit ? QStringLiteral("Modifier Produit") : QStringLiteral("Nouveau Produit"));
    setMinimumSize(800, 700);
    setModal(true);
    setup_ui();
    // Filling comes after setup_ui because it writes into the widgets created there. The title is
    // set after that as well, since setup_header gives it the text for a new product.
    if (produit) {
        charger_produit(*produit);
        label_titre->setText(QStringLiteral("✏️ ") + produit->nom);
    }
}

// The keys are plain strings looked up with value(): a misspelt one gives an empty colour in the
// style sheet and no error.
QHash<QString, QString> ProductForm::get_style()
{
    return {
        {QStringLiteral("primary"), QStringLiteral("#1E5AA8")},
        {QStringLiteral("primary_hover"), QStringLiteral("#163E73")},
        {QStringLiteral("secondary"), QStringLiteral("#F07A1F")},
        {QStringLiteral("text"), QStringLiteral("#1e293b")},
        {QStringLiteral("text_light"), QStringLiteral("#64748b")},
        {QStringLiteral("border"), QStringLiteral("#e2e8f0")},
        {QStringLiteral("bg"), QStringLiteral("#f8fafc")},
    };
}

QString ProductForm::input_style()
{
    const auto c = get_style();
    return QStringLiteral("QLineEdit { background: white; color: %1; border: 1px solid %2; border-radius: 6px;"
                          " padding: 0 10px; font-size: 13px; min-height: 38px; }")
        .arg(c.value(QStringLiteral("text")), c.value(QStringLiteral("border")));
}

QString ProductForm::combo_style()
{
    const auto c = get_style();
    return QStringLiteral("QComboBox { background: white; color: %1; border: 1px solid %2; border-radius: 6px;"
                          " padding: 0 10px; font-size: 13px; min-height: 38px; }"
                          "QComboBox:hover { border-color: %3; }"
                          "QComboBox::drop-down { border: none; width: 25px; }")
        .arg(c.value(QStringLiteral("text")), c.value(QStringLiteral("border")), c.value(QStringLiteral("primary")));
}

// Built once and returned by reference, which stays valid for the rest of the program. A stored
// unit outside this list is still kept on an edit, through choisir_ou_ajouter.
const QStringList& ProductForm::unites_base()
{
    static const QStringList u{QStringLiteral("Unité"), QStringLiteral("Kg"),    QStringLiteral("Litre"),
                               QStringLiteral("Boîte"), QStringLiteral("Carton"), QStringLiteral("Sac")};
    return u;
}

void ProductForm::setup_ui()
{
    const auto c = get_style();
    // The orange rule under the header stands on the header itself.
    setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(c.value(QStringLiteral("bg"))));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setup_header(layout);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QWidget { background: transparent; }"));
    auto* content = new QWidget;
    auto* content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(20, 20, 20, 20);
    content_layout->setSpacing(15);
    setup_grid(content_layout);

    sous_unites_widget = new SousUniteContainerWidget;
    content_layout->addWidget(sous_unites_widget);

    // Hidden until the box is ticked; toggle_stock then shows it and gives it its units.
    stock_widget = new StockInitialWidget;
    stock_widget->hide();
    stock_checkbox = new QCheckBox(QStringLiteral("📦 Ajouter du stock initial"));
    stock_checkbox->setStyleSheet(
        QStringLiteral("QCheckBox { font-size: 13px; font-weight: 500; color: %1; }"
                       "QCheckBox::indicator { width: 18px; height: 18px; border-radius: 4px; border: 1px solid %2; }"
                       "QCheckBox::indicator:checked { background: %2; }")
            .arg(c.value(QStringLiteral("primary_hover")), c.value(QStringLiteral("primary"))));
    connect(stock_checkbox, &QCheckBox::toggled, this, &ProductForm::toggle_stock);
    content_layout->addWidget(stock_checkbox);
    content_layout->addWidget(stock_widget);
    // QScrollArea needs the content's layout to be in place before this call, and owns the content
    // from here on.
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    // Added outside the scroll area, so the buttons stay in view however many sub-units the form
    // holds.
    setup_buttons(layout);
}

void ProductForm::setup_header(QVBoxLayout* layout)
{
    const auto c = get_style();
    auto* header = new QFrame(this);
    // The name ties the style below to this frame alone. A QLabel is a QFrame too, so a bare
    // "QFrame" rule would also draw the orange line under the icon and the title.
    header->setObjectName(QStringLiteral("productFormHeader"));
    header->setFixedHeight(50);
    header->setStyleSheet(QStringLiteral("QFrame#productFormHeader { background: white; border-bottom: 3px solid %1; }")
                              .arg(c.value(QStringLiteral("secondary"))));
    auto* h = new QHBoxLayout(header);
    h->setContentsMargins(15, 0, 15, 0);
    auto* icon = new QLabel(header);
    icon->setPixmap(theme::icone(QStringLiteral("fa5s.box"), c.value(QStringLiteral("primary"))).pixmap(18, 18));
    label_titre = new QLabel(QStringLiteral(" Nouveau Produit"), header);
    label_titre->setTextFormat(Qt::PlainText);   // it shows the product's name
    label_titre->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 15px; font-weight: bold; }")
                                   .arg(c.value(QStringLiteral("primary_hover"))));
    btn_fermer = new QPushButton(header);
    btn_fermer->setFixedSize(32, 32);
    btn_fermer->setIcon(theme::icone(QStringLiteral("fa5s.times"), c.value(QStringLiteral("text_light"))));
    btn_fermer->setCursor(Qt::PointingHandCursor);
    btn_fermer->setStyleSheet(QStringLiteral("QWidget { background: transparent; border: none; }"));
    btn_fermer->setToolTip(QStringLiteral("Fermer"));
    connect(btn_fermer, &QPushButton::clicked, this, &QDialog::reject);
    h->addWidget(icon);
    h->addWidget(label_titre);
    h->addStretch();
    h->addWidget(btn_fermer);
    layout->addWidget(header);
}

void ProductForm::setup_grid(QVBoxLayout* parent_layout)
{
    const auto c = get_style();
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(15);
    grid->setHorizontalSpacing(15);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    auto* l_nom = new QLabel(QStringLiteral("📦 Nom du produit"));
    l_nom->setStyleSheet(lbl_style(13));
    grid->addWidget(l_nom, 0, 0, 1, 2);
    nom_input = new QLineEdit;
    nom_input->setPlaceholderText(QStringLiteral("Ex: Riz parfumé 5kg"));
    nom_input->setStyleSheet(input_style());
    grid->addWidget(nom_input, 1, 0, 1, 2);

    auto* l_unite = new QLabel(QStringLiteral("⚖️ Unité de base"));
    l_unite->setStyleSheet(lbl_style(12));
    auto* l_prix = new QLabel(QStringLiteral("💰 Prix de base"));
    l_prix->setStyleSheet(lbl_style(12));
    grid->addWidget(l_unite, 2, 0);
    grid->addWidget(l_prix, 2, 1);

    unite_combo = new inputs::ListeBornee(inputs::CARACTERES_D_UNE_LISTE_DE_NOMS);
    const QIcon poids = theme::icone(QStringLiteral("fa5s.weight-hanging"), c.value(QStringLiteral("primary")));
    for (const QString& u : unites_base())
        unite_combo->addItem(poids, u, u);
    unite_combo->setStyleSheet(combo_style());
    grid->addWidget(unite_combo, 3, 0);

    prix_input = new QLineEdit;
    prix_input->setPlaceholderText(QStringLiteral("Ex: 5000"));
    prix_input->setStyleSheet(input_style());
    // Whole francs through the shared rule: "12,5" or "-5" are refused as
    // typed, never filtered into 125 or 5.
    connect(prix_input, &QLineEdit::textChanged, this, &ProductForm::format_prix);
    inputs::preparer_champ_montant(prix_input, saisie_produit::regle_prix());
    grid->addWidget(prix_input, 3, 1);

    auto* l_cat = new QLabel(QStringLiteral("🏷️ Catégorie"));
    l_cat->setStyleSheet(lbl_style(12));
    grid->addWidget(l_cat, 4, 0, 1, 2);
    categorie_combo = new inputs::ListeBornee(inputs::CARACTERES_D_UNE_LISTE_DE_NOMS);
    for (const QString& nom : categories::CATEGORIES_LIST()) {
        // A category without an icon of its own gets the tag.
        const QString icon = categories::icone(nom).value_or(QStringLiteral("fa5s.tag"));
        categorie_combo->addItem(theme::icone(icon, c.value(QStringLiteral("secondary"))), nom, nom);
    }
    categorie_combo->setStyleSheet(combo_style());
    grid->addWidget(categorie_combo, 5, 0, 1, 2);

    parent_layout->addLayout(grid);
}

void ProductForm::setup_buttons(QVBoxLayout* layout)
{
    const auto c = get_style();
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("productFormButtons"));
    bar->setFixedHeight(60);
    bar->setStyleSheet(QStringLiteral("QFrame#productFormButtons { background: white; border-top: 1px solid %1; }")
                           .arg(c.value(QStringLiteral("border"))));
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(20, 0, 20, 0);
    h->addStretch();
    btn_annuler = new QPushButton(QStringLiteral(" Annuler"), bar);
    btn_annuler->setIcon(theme::icone(QStringLiteral("fa5s.times"), c.value(QStringLiteral("text"))));
    btn_annuler->setFixedSize(110, 40);
    btn_annuler->setCursor(Qt::PointingHandCursor);
    btn_annuler->setStyleSheet(
        QStringLiteral("QWidget { background: white; color: %1; border: 1px solid %2; border-radius: 4px; font-size: 13px; }")
            .arg(c.value(QStringLiteral("text")), c.value(QStringLiteral("border"))));
    connect(btn_annuler, &QPushButton::clicked, this, &QDialog::reject);
    btn_submit = new QPushButton(QStringLiteral(" Ajouter"), bar);
    btn_submit->setIcon(theme::icone(QStringLiteral("fa5s.check"), QStringLiteral("white")));
    btn_submit->setFixedSize(140, 40);
    btn_submit->setCursor(Qt::PointingHandCursor);
    btn_submit->setStyleSheet(QStringLiteral("QWidget { background: %1; color: white; border: none; border-radius: 4px;"
                                             " font-size: 13px; font-weight: 600; }")
                                  .arg(c.value(QStringLiteral("primary"))));
    connect(btn_submit, &QPushButton::clicked, this, &ProductForm::submit_form);
    h->addWidget(btn_annuler);
    h->addWidget(btn_submit);
    layout->addWidget(bar);
}

// Runs on each change of the price text, including the setText in charger_produit, and leaves the
// text as it is. Once the stored price is forgotten, lire_prix reads the field instead.
void ProductForm::format_prix(const QString& text)
{
    Q_UNUSED(text);
    // A typed price replaces the stored one.
    m_prix_stocke.reset();
}

// The units are taken as they are when the box is ticked, so submit_form looks each line's unit up
// again in case they have changed since. Unticking only hides the block.
void ProductForm::toggle_stock(bool checked)
{
    stock_widget->setVisible(checked);
    if (!checked)
        return;
    // The base unit comes first with factor 1. A base "Kg" with a sub-unit "Sac" of 25 gives Kg at
    // 1 and Sac at 25.
    std::vector<UniteChoix> unites{{unite_combo->currentText(), 1.0}};
    for (const QVariant& v : sous_unites_widget->get_sous_unites()) {
        const QVariantMap su = v.toMap();
        unites.push_back({su.value(QStringLiteral("nom")).toString(), su.value(QStringLiteral("facteur")).toDouble()});
    }
    stock_widget->set_unites_disponibles(unites);
}

namespace {

// Selects `texte` in the combo, adding it first when it is not there, so
// that a stored value outside the offered list survives an unchanged save.
void choisir_ou_ajouter(QComboBox* combo, const QString& texte)
{
    // An empty stored text leaves the combo on its current entry.
    if (texte.isEmpty())
        return;
    // findText matches the whole text, case included: a stored "kg" is not the offered "Kg" and is
    // added as an entry of its own.
    int i = combo->findText(texte);
    if (i < 0) {
        combo->addItem(texte, texte);
        i = combo->count() - 1;
    }
    combo->setCurrentIndex(i);
}

} // namespace

void ProductForm::charger_produit(const Produit& p)
{
    inputs::montrer_le_debut(*nom_input, p.nom);
    choisir_ou_ajouter(categorie_combo, p.categorie);
    choisir_ou_ajouter(unite_combo, p.unite_base);
    // The cast drops any fraction: a stored 1250.75 is shown as 1250, while m_prix_stocke below
    // keeps 1250.75.
    prix_input->setText(QString::number(qint64(p.prix_unitaire)));
    // After setText: the field shows the whole francs, the stored price
    // stays until the field is edited.
    m_prix_stocke = p.prix_unitaire;

    bool premier = true;
    for (const SousUnite& su : p.sous_unites) {
        // The first sub-unit goes into the row the container already has, and each further one
        // into a new row: three sub-units add two rows. The container must therefore start with at
        // least one row, as first() needs a non-empty list.
        SousUniteForm* row = premier ? sous_unites_widget->sous_unites.first() : sous_unites_widget->ajouter_sous_unite();
        row->charger(su.nom, su.facteur, su.prix);
        premier = false;
    }
    // Hiding the box also keeps stock out of an edit: submit_form ignores it when it is hidden,
    // whatever its state.
    stock_checkbox->hide();
    stock_widget->hide();
}

void ProductForm::avertir(const QString& message)
{
    boite::warning(this, QStringLiteral("Erreur"), message);
}

// The price has two sources. While the field is untouched since loading, the stored price is
// checked and returned with its fraction, not the whole francs on screen; after an edit the text
// is read. Whenever no price is returned, `raison` holds the sentence for the user.
std::optional<double> ProductForm::lire_prix(QString& raison)
{
    if (m_prix_stocke) {
        raison = saisie_produit::refus_prix_stocke(*m_prix_stocke);
        return raison.isEmpty() ? m_prix_stocke : std::nullopt;
    }
    // The rule the workbook import reads its prices by.
    const MontantLu lu = saisie_produit::lire_prix(prix_input->text());
    if (!lu.ok()) {
        raison = lu.erreur;
        return std::nullopt;
    }
    return *lu.valeur;
}

void ProductForm::submit_form()
{
    // The name is judged after lire_texte, the same call that prepares it for the record, so a
    // name reduced to nothing there is refused here.
    if (lire_texte(nom_input->text()).isEmpty()) {
        avertir(QStringLiteral("Nom obligatoire"));
        return;
    }
    QString raison;
    const std::optional<double> prix = lire_prix(raison);
    if (!prix) {
        avertir(raison);
        return;
    }

    // A sub-unit's factor or price, a starting stock, typed but unreadable:
    // refused here, never taken for the last number the box read.
    for (const SousUniteForm* su : sous_unites_widget->sous_unites)
        if (!inputs::champs_lisibles(this, {su->facteur, su->prix}))
            return;
    // isVisibleTo asks whether the block would show along with the dialog. Lines left in a block
    // that has been unticked are therefore not checked and cannot hold up the save.
    if (stock_widget->isVisibleTo(this))
        for (const StockInitialWidget::Ligne& l : stock_widget->lignes)
            if (!inputs::champs_lisibles(this, {l.quantite, l.prix}))
                return;

    const QString unite_base = unite_combo->currentText();
    const QVariantList sous_unites = sous_unites_widget->get_sous_unites();
    // Unit lookups take the base unit first, then the first sub-unit of a
    // name: a second unit of one name could never be sold or counted.
    QHash<QString, double> facteurs{{unite_base, 1.0}};
    // Collects each unit's factor for the stock lines below while refusing repeated names. "Kg"
    // with one "Sac" of 25 ends as Kg 1 and Sac 25; a second "Sac" stops the save. Names are
    // compared exactly, so "sac" and "Sac" count as two units.
    for (const QVariant& v : sous_unites) {
        const QVariantMap su = v.toMap();
        const QString nom = su.value(QStringLiteral("nom")).toString();
        // Tested before the duplicates: the base unit is already in `facteurs`, so the next test
        // would catch it too, but with the less precise message.
        if (nom == unite_base) {
            avertir(QStringLiteral("La sous-unité « %1 » porte le nom de l'unité de base").arg(nom));
            return;
        }
        if (facteurs.contains(nom)) {
            avertir(QStringLiteral("La sous-unité « %1 » est en double").arg(nom));
            return;
        }
        facteurs.insert(nom, su.value(QStringLiteral("facteur")).toDouble());
    }

    // Stays an invalid QVariant when no stock is entered. The key is still inserted below, so a
    // receiver must test the value and not just the presence of "stock_data".
    QVariant stock_data;
    double qte_base = 0.0;
    if (stock_checkbox->isChecked() && !stock_checkbox->isHidden()) {
        QVariantMap data = stock_widget->get_stock_data();
        QVariantList lignes = data.value(QStringLiteral("lignes_stock")).toList();
        // Base quantities from the units as they are now, so the stored
        // movements and the product's stock agree with this total.
        for (QVariant& v : lignes) {
            QVariantMap ligne = v.toMap();
            const QString unite = ligne.value(QStringLiteral("unite")).toString();
            const auto it = facteurs.constFind(unite);
            // A line can still name a unit that was renamed or removed after the stock box was
            // ticked. Without a factor its quantity cannot be converted, so the save stops.
            if (it == facteurs.constEnd()) {
                avertir(QStringLiteral("L'unité « %1 » d'une ligne de stock n'est plus une unité du produit").arg(unite));
                return;
            }
            // With Sac at 25, a line of 3 Sac gives 75 and a line of 10 Kg gives 10, which brings
            // qte_base to 85.
            const double qb = ligne.value(QStringLiteral("quantite")).toDouble() * *it;
            ligne.insert(QStringLiteral("quantite_base"), qb);
            qte_base += qb;
            // toMap returned a copy, so the changed line has to be written back into the list, and
            // the list into `data` after the loop.
            v = ligne;
        }
        data.insert(QStringLiteral("lignes_stock"), lignes);
        stock_data = data;
    }

    QVariantMap d;
    d.insert(QStringLiteral("nom"), lire_texte(nom_input->text()));
    d.insert(QStringLiteral("categorie"), categorie_combo->currentText());
    d.insert(QStringLiteral("unite_base"), unite_base);
    d.insert(QStringLiteral("prix_unitaire"), *prix);
    // An edit hands back the stored barcode and picture: the form has no
    // field for them, and a save must not erase them.
    d.insert(QStringLiteral("code_bar"), produit ? produit->code_barre : QString());
    d.insert(QStringLiteral("chemin_image"), produit ? produit->chemin_image : QString());
    d.insert(QStringLiteral("sous_unites"), sous_unites);
    d.insert(QStringLiteral("stock_data"), stock_data);
    // The total of the stock lines entered in this form, and so 0 on an edit: it is not the
    // product's current stock.
    d.insert(QStringLiteral("quantite_base"), qte_base);

    // Cleared before the signal so that only a refusal of this attempt counts.
    m_refuse = false;
    // Slots connected directly have finished when the emit returns, so the next line can read
    // their answer. A queued connection would answer after the dialog has closed.
    emit submit_complete_signal(d);
    // On a refusal the form stays open with everything typed still in it, ready for another
    // attempt.
    if (m_refuse) {
        m_refuse = false;
        return;
    }
    // Reached only when the record was not refused; listeners are told before the dialog closes.
    emit produit_sauvegarde();
    accept();
}
