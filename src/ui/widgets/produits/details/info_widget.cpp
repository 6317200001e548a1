/*
 * Runs a product form on its own copy of the product. The constructor builds the widgets, fills
 * them from `produit` and locks them. Typed edits live only in the widgets; nothing writes them
 * into `produit`. Cancelling and a successful save both end by reading the product again,
 * refilling the widgets and returning to view mode. A save passes valider_formulaire, then
 * get_sous_unites, before the controller is called, and produit_modifie goes out only after it
 * succeeds. The inputs are shared through the `fields` map, and edit_mode also decides whether new
 * sub-unit rows get a working ✕.
 */
#include "ui/widgets/produits/details/info_widget.h"
#include "ui/widgets/inputs/liste_bornee.h"
#include "ui/widgets/inputs/debut_montre.h"

#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/utils/devise_utils.h"
#include "core/utils/texte_saisi.h"
#include "ui/theme/icone.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/cellule_entiere.h"
#include "ui/widgets/inputs/input_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Offered in this order. It is not a closed list: choisir appends a stored category that is
// missing here, for that combo box only.
const QStringList CATEGORIES_FIXES{QStringLiteral("Alimentation"), QStringLiteral("Boissons"),
                                   QStringLiteral("Épicerie"), QStringLiteral("Hygiène"),
                                   QStringLiteral("Entretien")};

// %1 is the normal background and %2 the one under the pointer. There is no disabled look here, so
// a button that can be disabled has to add its own rule, as btn_save does.
QString style_edit(const char* fond, const char* survol)
{
    return QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: 6px;"
                          " font-size: 13px; font-weight: 600; }"
                          "QPushButton:hover { background-color: %2; }")
        .arg(QLatin1String(fond), QLatin1String(survol));
}

// Set once on the form's frame and inherited by the fields inside it, so a field added to that
// frame needs no style of its own. The disabled rule is what makes view mode visible.
const QString STYLE_CHAMP = QStringLiteral(
    "QLineEdit, QComboBox { border: 2px solid #e2e8f0; border-radius: 3px; padding: 3px; font-size: 14px;"
    " min-height: 35px; }"
    "QLineEdit:focus, QComboBox:focus { border: 2px solid #1E5AA8; }"
    "QLineEdit:disabled, QComboBox:disabled { background-color: #f8fafc; color: #64748b; }");

QLabel* etiquette(const QString& texte, QWidget* parent)
{
    auto* l = new QLabel(texte, parent);
    l->setStyleSheet(QStringLiteral("QWidget { color: #1E5AA8; font-weight: 600; font-size: 13px; }"));
    return l;
}

// A stored value outside the fixed list is added and selected, so a save keeps it.
void choisir(QComboBox* combo, const QString& valeur)
{
    // findText compares exactly, case included: a stored "kg" does not match "Kg", so it is
    // appended after the six base units and selected at index 6.
    int i = combo->findText(valeur);
    if (i < 0) {
        combo->addItem(valeur);
        i = combo->count() - 1;
    }
    combo->setCurrentIndex(i);
}

} // namespace

// The order matters: charger_donnees writes into widgets that setup_ui creates, and set_edit_mode
// comes last because it locks the filled form and gives btn_edit its icon and colours, which
// setup_header leaves out.
InfoWidget::InfoWidget(const Produit& p, QWidget* parent, const QString& url)
    : QWidget(parent), produit(p), produit_id(p.id)
{
    controller = std::make_unique<produit_controllers::ProduitController>(url);
    setup_ui();
    charger_donnees();
    set_edit_mode(false);
}

void InfoWidget::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* carte = new QFrame(this);
    // The style names this one frame. A plain QFrame rule would also reach the frames and labels
    // inside, as QLabel is a QFrame, and draw a border around each.
    carte->setObjectName(QStringLiteral("carte_info"));
    carte->setStyleSheet(
        QStringLiteral("QFrame#carte_info { background-color: white; border: 1px solid #e2e8f0; border-radius: 4px; }"));
    auto* cl = new QVBoxLayout(carte);
    cl->setSpacing(20);
    cl->addWidget(setup_header());
    cl->addWidget(setup_form_section());
    // The stretch of 1 gives spare height to the sub-unit table; the header and the form keep
    // their own.
    cl->addWidget(setup_subunits_section(), 1);
    layout->addWidget(carte);
}

QFrame* InfoWidget::setup_header()
{
    auto* h = new QFrame(this);
    h->setFixedHeight(50);
    auto* l = new QHBoxLayout(h);
    l->setContentsMargins(0, 0, 0, 0);
    auto* titre = new QLabel(QStringLiteral("📄 Informations produit"), h);
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 18px; font-weight: bold; color: #1E5AA8; }"));
    l->addWidget(titre);
    l->addStretch();
    // One button for two actions: its text, icon and colour change in set_edit_mode, and its click
    // goes to toggle_edit_mode, which tells " Modifier" from " Annuler" by edit_mode.
    btn_edit = new QPushButton(QStringLiteral(" Modifier"), h);
    btn_edit->setFixedSize(120, 38);
    btn_edit->setCursor(Qt::PointingHandCursor);
    connect(btn_edit, &QPushButton::clicked, this, &InfoWidget::toggle_edit_mode);
    l->addWidget(btn_edit);
    btn_save = new QPushButton(QStringLiteral(" Enregistrer"), h);
    btn_save->setIcon(theme::icone(QStringLiteral("fa5s.save"), QStringLiteral("white")));
    btn_save->setFixedSize(140, 38);
    btn_save->setCursor(Qt::PointingHandCursor);
    btn_save->setEnabled(false);
    // The grey rule is needed because this button stays visible in view mode; without it a
    // disabled button would keep its green.
    btn_save->setStyleSheet(style_edit("#10b981", "#059669") +
                            QStringLiteral("QPushButton:disabled { background-color: #94a3b8; }"));
    connect(btn_save, &QPushButton::clicked, this, &InfoWidget::sauvegarder);
    l->addWidget(btn_save);
    return h;
}

QFrame* InfoWidget::setup_form_section()
{
    auto* f = new QFrame(this);
    f->setStyleSheet(STYLE_CHAMP);
    auto* g = new QGridLayout(f);
    g->setVerticalSpacing(15);
    g->setHorizontalSpacing(20);
    g->setContentsMargins(8, 8, 8, 8);
    auto* nom = new QLineEdit(f);
    // A stored category or unit of any length stays within its field.
    auto* categorie = new inputs::ListeBornee(inputs::CARACTERES_D_UNE_LISTE_DE_NOMS, f);
    categorie->addItems(CATEGORIES_FIXES);
    auto* unite = new inputs::ListeBornee(inputs::CARACTERES_D_UNE_LISTE_DE_NOMS, f);
    unite->addItems(base_units);
    auto* prix = new QLineEdit(f);
    prix->setPlaceholderText(QStringLiteral("0 FCFA"));
    // The same texte_prix is handed over here and used by charger_donnees to fill the field, so a
    // loaded price and the field's own handling share one format.
    inputs::preparer_champ_montant(prix, {}, texte_prix);
    // The rest of the class fetches these by key and casts with static_cast, which checks nothing:
    // "nom" and "prix" must stay QLineEdit, "categorie" and "unite" QComboBox. A misspelt key
    // gives a null pointer. These keys are not those of the saved data, where "unite" becomes
    // "unite_base" and "prix" becomes "prix_unitaire".
    fields.insert(QStringLiteral("nom"), nom);
    fields.insert(QStringLiteral("categorie"), categorie);
    fields.insert(QStringLiteral("unite"), unite);
    fields.insert(QStringLiteral("prix"), prix);
    g->addWidget(etiquette(QStringLiteral("📦 Nom du produit"), f), 0, 0);
    g->addWidget(etiquette(QStringLiteral("🏷️ Catégorie"), f), 0, 1);
    g->addWidget(nom, 1, 0);
    g->addWidget(categorie, 1, 1);
    g->addWidget(etiquette(QStringLiteral("⚖️ Unité de base"), f), 2, 0);
    g->addWidget(etiquette(QStringLiteral("💰 Prix unitaire"), f), 2, 1);
    g->addWidget(unite, 3, 0);
    g->addWidget(prix, 3, 1);
    g->addWidget(etiquette(QStringLiteral("📦 Gestion de stock"), f), 4, 1);
    // Kept out of `fields`, so set_edit_mode has to enable and disable it separately.
    check_stock = new QCheckBox(QStringLiteral("Activer le suivi de stock"), f);
    check_stock->setStyleSheet(QStringLiteral(
        "QCheckBox { font-size: 14px; spacing: 8px; } QCheckBox::indicator { width: 20px; height: 20px; }"));
    g->addWidget(check_stock, 5, 1);
    return f;
}

QFrame* InfoWidget::setup_subunits_section()
{
    auto* f = new QFrame(this);
    f->setObjectName(QStringLiteral("section_sous_unites"));
    f->setStyleSheet(QStringLiteral(
        "QFrame#section_sous_unites { background-color: #f8fafc; border-radius: 4px; padding: 3px; }"));
    auto* l = new QVBoxLayout(f);
    l->setSpacing(10);
    auto* h = new QHBoxLayout;
    auto* titre = new QLabel(QStringLiteral("📦 Sous-unités"), f);
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 15px; font-weight: bold; color: #1E5AA8; }"));
    h->addWidget(titre);
    h->addStretch();
    btn_add_subunit = new QPushButton(QStringLiteral("➕ Ajouter"), f);
    btn_add_subunit->setFixedSize(100, 32);
    btn_add_subunit->setCursor(Qt::PointingHandCursor);
    btn_add_subunit->setStyleSheet(
        QStringLiteral("QPushButton { background-color: #10b981; color: white; border: none; border-radius: 6px;"
                       " font-size: 12px; font-weight: 600; }"
                       "QPushButton:hover { background-color: #059669; }"
                       "QPushButton:disabled { background-color: #94a3b8; }"));
    btn_add_subunit->setEnabled(false);
    connect(btn_add_subunit, &QPushButton::clicked, this, &InfoWidget::ajouter_sous_unite);
    h->addWidget(btn_add_subunit);
    l->addLayout(h);
    // Columns: 0 name, 1 factor, 2 price, 3 the ✕. ajouter_ligne, get_sous_unites and
    // set_edit_mode use these numbers directly, so moving a column means changing them all.
    table_subunits = new QTableWidget(0, 4, f);
    cellules_entieres(table_subunits);   // the ✕ gets its whole cell, as the other tables' buttons
    table_subunits->setHorizontalHeaderLabels(
        {QStringLiteral("Nom"), QStringLiteral("Facteur"), QStringLiteral("Prix"), QString()});
    // The factor and the price are prepared separately because only the price takes texte_prix.
    inputs::preparer_cellules_nombre(table_subunits, {1});
    inputs::preparer_cellules_nombre(table_subunits, {2}, {}, texte_prix);
    auto* hh = table_subunits->horizontalHeader();
    hh->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 3; ++c)
        hh->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    // The ✕ with a margin on either side, clear of the frame's corners.
    hh->setSectionResizeMode(3, QHeaderView::Fixed);
    // The ✕ is 28 pixels wide, so a width of 40 leaves about 6 on either side.
    table_subunits->setColumnWidth(3, 40);
    table_subunits->verticalHeader()->setVisible(false);
    // Rows as high as the ✕ with a margin around it.
    table_subunits->verticalHeader()->setDefaultSectionSize(
        std::max(table_subunits->verticalHeader()->defaultSectionSize(), 34));
    table_subunits->setMinimumHeight(150);
    table_subunits->setStyleSheet(QStringLiteral(
        "QTableWidget { background-color: white; border: 1px solid #e2e8f0; border-radius: 8px; }"
        "QTableWidget::item { padding: 4px; }"));
    l->addWidget(table_subunits);
    return f;
}

// Fills every widget from `produit`, overwriting whatever was typed. That is how a cancel discards
// edits, and why this must not run while edits are still wanted.
void InfoWidget::charger_donnees()
{
    if (!produit)
        return;
    inputs::montrer_le_debut(*static_cast<QLineEdit*>(fields.value(QStringLiteral("nom"))), produit->nom);
    static_cast<QLineEdit*>(fields.value(QStringLiteral("prix")))
        ->setText(texte_prix(produit->prix_unitaire));
    // A value that choisir appends stays in the list for the life of the page, even if another one
    // is chosen and saved later.
    choisir(static_cast<QComboBox*>(fields.value(QStringLiteral("categorie"))), produit->categorie);
    // A product stored without a base unit shows "Unité", and the next save stores that text,
    // since it takes what the combo box shows.
    choisir(static_cast<QComboBox*>(fields.value(QStringLiteral("unite"))),
            produit->unite_base.isEmpty() ? QStringLiteral("Unité") : produit->unite_base);
    check_stock->setChecked(produit->gestion_stock);
    charger_sous_unites();
}

// Works from the copy in `produit`, not from the database: call relire first when the stored rows
// may have changed.
void InfoWidget::charger_sous_unites()
{
    if (!produit)
        return;
    const auto& su = produit->sous_unites;
    // Going through zero rows removes the old items and ✕ cells first, so nothing from a longer or
    // edited table is left behind.
    table_subunits->setRowCount(0);
    table_subunits->setRowCount(int(su.size()));
    // A factor of 0 is shown as "1", because get_sous_unites refuses a factor that is not above 0
    // and the row would block the save. A sub-unit without a price is shown with the text for 0.
    for (int i = 0; i < int(su.size()); ++i)
        ajouter_ligne(i, su[size_t(i)].nom,
                      su[size_t(i)].facteur != 0.0 ? texte_saisie(su[size_t(i)].facteur, 9) : QStringLiteral("1"),
                      texte_prix(su[size_t(i)].prix.value_or(0.0)));
}

// Fills a row that must already exist: charger_sous_unites sizes the table first, and
// ajouter_sous_unite inserts the row.
void InfoWidget::ajouter_ligne(int row, const QString& nom, const QString& facteur, const QString& prix)
{
    table_subunits->setItem(row, 0, new QTableWidgetItem(nom));
    table_subunits->setItem(row, 1, new QTableWidgetItem(facteur));
    table_subunits->setItem(row, 2, new QTableWidgetItem(prix));
    // Centred in its cell, which the button alone would fill from its corner.
    auto* cellule = new QWidget;
    auto* centre = new QHBoxLayout(cellule);
    centre->setContentsMargins(0, 0, 0, 0);
    auto* b = new QPushButton(cellule);
    centre->addWidget(b, 0, Qt::AlignCenter);
    b->setFixedSize(28, 28);
    b->setCursor(Qt::PointingHandCursor);
    b->setIcon(theme::icone(QStringLiteral("fa5s.times"), QStringLiteral("#dc2626")));
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: #fee2e2; border: none; border-radius: 4px; }"
                                    "QPushButton:hover { background-color: #fecaca; }"));
    // The whole cell is enabled or disabled, and the button follows its parent. set_edit_mode does
    // the same to existing rows, so rows built in either mode match the rest.
    cellule->setEnabled(edit_mode);
    // The row is looked up at the click and not captured, because it moves: once row 0 is deleted,
    // the ✕ built for row 1 sits in row 0, and a captured number would delete its neighbour. The
    // cell widget is what identifies the row.
    connect(b, &QPushButton::clicked, this, [this, cellule] {
        for (int r = 0; r < table_subunits->rowCount(); ++r)
            if (table_subunits->cellWidget(r, 3) == cellule) {
                supprimer_sous_unite(r);
                return;
            }
    });
    // The table takes ownership of the cell, which was created without a parent, and deletes it
    // with the row.
    table_subunits->setCellWidget(row, 3, cellule);
}

// Adds to the table only; the row is stored at the next save. The defaults of 1 and 0 are readable
// as they stand, so only the name has to be typed, and a row left unnamed is skipped by
// get_sous_unites.
void InfoWidget::ajouter_sous_unite()
{
    const int r = table_subunits->rowCount();
    table_subunits->insertRow(r);
    ajouter_ligne(r, QString(), QStringLiteral("1"), QStringLiteral("0"));
}

// Removes the row from the table only. The sub-unit stays in `produit` and in the database until a
// save, so " Annuler" brings it back.
void InfoWidget::supprimer_sous_unite(int row)
{
    table_subunits->removeRow(row);
}

// Switches the state of the widgets and nothing else: it neither loads nor saves. Rows added
// afterwards read edit_mode in ajouter_ligne, which is why it is set first.
void InfoWidget::set_edit_mode(bool enabled)
{
    edit_mode = enabled;
    for (QWidget* w : fields)
        w->setEnabled(enabled);
    check_stock->setEnabled(enabled);
    btn_add_subunit->setEnabled(enabled);
    btn_save->setEnabled(enabled);
    // View mode is read-only: the table's cells and delete buttons too.
    table_subunits->setEditTriggers(enabled ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                  QAbstractItemView::AnyKeyPressed
                                            : QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < table_subunits->rowCount(); ++r)
        if (QWidget* b = table_subunits->cellWidget(r, 3))
            b->setEnabled(enabled);
    if (enabled) {
        btn_edit->setText(QStringLiteral(" Annuler"));
        btn_edit->setIcon(theme::icone(QStringLiteral("fa5s.times"), QStringLiteral("white")));
        btn_edit->setStyleSheet(style_edit("#6b7280", "#4b5563"));
    } else {
        btn_edit->setText(QStringLiteral(" Modifier"));
        btn_edit->setIcon(theme::icone(QStringLiteral("fa5s.edit"), QStringLiteral("white")));
        btn_edit->setStyleSheet(style_edit("#1E5AA8", "#163E73"));
    }
}

void InfoWidget::toggle_edit_mode()
{
    // Read before the switch, which flips edit_mode: true here means that the click was on "
    // Annuler".
    const bool annuler = edit_mode;
    set_edit_mode(!edit_mode);
    // " Annuler" puts the stored product back: discarded edits never reach a later save.
    if (annuler) {
        // If the read fails, `produit` still holds the last product read, so the refill drops the
        // edits all the same.
        relire();
        charger_donnees();
        set_edit_mode(false);
    }
}

// Replaces `produit` only when the product was found. A missing product or a database error keeps
// the previous copy, so `produit` is never emptied here; an error goes to the console and the
// caller is not told.
void InfoWidget::relire()
{
    try {
        if (auto p = get_manager().session_scope([&](Session& s) { return Produit::charger(s, produit_id); },
                                                 Verrou::Lecture))
            produit = std::move(p);
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur chargement produit: ") + QString::fromUtf8(e.what()));
    }
}

// Checks the name, then the price, and stops at the first failure with one message. The sub-units
// are checked apart, in get_sous_unites.
bool InfoWidget::valider_formulaire()
{
    if (lire_texte(static_cast<QLineEdit*>(fields.value(QStringLiteral("nom")))->text()).isEmpty()) {
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Le nom est obligatoire"));
        return false;
    }
    // ok() has to be tested before the value is read: unreadable text gives no value, only the
    // reason shown in the message.
    const MontantLu prix = inputs::lire_montant_champ(static_cast<QLineEdit*>(fields.value(QStringLiteral("prix"))));
    if (!prix.ok()) {
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Prix invalide : ") + prix.erreur);
        return false;
    }
    // Zero is refused here, unlike a sub-unit's price, where an empty cell counts as 0.
    if (*prix.valeur <= 0) {
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Le prix doit être > 0"));
        return false;
    }
    return true;
}

// No list means that a row was refused and the save must stop; an empty list is a valid answer, a
// product without sub-units.
std::optional<QVariantList> InfoWidget::get_sous_unites()
{
    QVariantList liste;
    for (int r = 0; r < table_subunits->rowCount(); ++r) {
        auto texte = [&](int c) { return table_subunits->item(r, c) ? table_subunits->item(r, c)->text() : QString(); };
        const QString nom = lire_texte(texte(0));
        // Rows without a name are left out with no message, whatever their factor and price.
        // Clearing the name of an existing sub-unit therefore removes it at the save.
        if (nom.isEmpty())
            continue;
        // Empty cells take the defaults of a new row: "Carton" with both cells empty is read as
        // factor 1 and price 0.
        const QString tf = texte(1).isEmpty() ? QStringLiteral("1") : texte(1);
        const QString tp = texte(2).isEmpty() ? QStringLiteral("0") : texte(2);
        const auto facteur = inputs::lire_cellule(tf).valeur;
        const auto prix = inputs::lire_cellule(tp).valeur;
        // Dropping the row would delete that sub-unit at the save: refuse instead.
        if (!facteur || *facteur <= 0 || !prix) {
            // The row number is shown counting from 1, so row 2 of the loop is "ligne 3". A bad
            // factor is reported before a bad price when both are wrong.
            boite::warning(this, QStringLiteral("Erreur"),
                           {QStringLiteral("Sous-unité « %1 » (ligne %2) : %3"), boite::Nom{nom}, QString::number(r + 1),
                            !facteur || *facteur <= 0 ? QStringLiteral("facteur invalide (nombre > 0 attendu)")
                                                      : QStringLiteral("prix invalide")});
            return std::nullopt;
        }
        liste << QVariantMap{{QStringLiteral("nom"), nom}, {QStringLiteral("facteur"), *facteur},
                             {QStringLiteral("prix"), *prix}};
    }
    return liste;
}

// Any failure leaves the page in edit mode with the typed values still there, so the user can
// correct them and try again.
void InfoWidget::sauvegarder()
{
    if (!valider_formulaire())
        return;
    try {
        const auto sous_unites = get_sous_unites();
        if (!sous_unites)
            return;
        // The price is read a second time and dereferenced without a test. That holds only because
        // valider_formulaire has just accepted the same field, so keep that call first.
        const QVariantMap data{
            {QStringLiteral("nom"), lire_texte(static_cast<QLineEdit*>(fields.value(QStringLiteral("nom")))->text())},
            {QStringLiteral("categorie"), static_cast<QComboBox*>(fields.value(QStringLiteral("categorie")))->currentText()},
            {QStringLiteral("unite_base"), static_cast<QComboBox*>(fields.value(QStringLiteral("unite")))->currentText()},
            {QStringLiteral("prix_unitaire"),
             *inputs::lire_montant_champ(static_cast<QLineEdit*>(fields.value(QStringLiteral("prix")))).valeur},
            {QStringLiteral("gestion_stock"), check_stock->isChecked()},
            {QStringLiteral("sous_unites"), *sous_unites},
        };
        if (!controller->modifier(produit_id, data)) {
            boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("Échec de la modification"));
            return;
        }
        boite::information(this, QStringLiteral("Succès"), QStringLiteral("✅ Produit modifié"));
        // Read back first: the pages told of the change read what was stored.
        relire();
        charger_donnees();
        // Must follow charger_donnees: the rows were rebuilt while edit_mode was still true, so
        // their ✕ are live until this call disables them.
        set_edit_mode(false);
        emit produit_modifie(produit_id);
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"), traduire_erreur_db(e));
    }
}
