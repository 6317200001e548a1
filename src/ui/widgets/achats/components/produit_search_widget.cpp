/*
 * Turns typed text into a current product, then that product and the entered figures into a
 * purchase line. Typing refills the suggestion model; a picked suggestion is looked up by id,
 * while the button and the Return key look up the text itself. Both routes meet in _montrer, which
 * either fills the product row and emits produit_selected, or empties the row and warns.
 * ajouter_panier relies on the state left there: the current id, the name and the base unit. After
 * a line is emitted the product stays current, ready for another one.
 */
#include "ui/widgets/achats/components/produit_search_widget.h"
#include "ui/widgets/inputs/debut_montre.h"

#include "core/db/erreurs_db.h"
#include "core/platform/console.h"
#include "core/utils/texte_saisi.h"
#include "ui/theme/icone.h"
#include "ui/widgets/achats/components/product_completion_delegate.h"
#include "ui/widgets/achats/components/styles.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/inputs/liste_bornee.h"
#include "ui/widgets/inputs/input_support.h"
#include "ui/widgets/produits/product_search_widget.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include "ui/widgets/inputs/spin_nombre.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

using platform::console;

namespace achats {

// The order matters: the completer is attached to recherche_input and the signals are connected to
// the fields, so setup_ui has to create them first. The controller must outlive this widget, since
// searches, unit lists and added lines all call it.
ProduitSearchWidget::ProduitSearchWidget(AchatController* c, QWidget* parent) : QFrame(parent), controller(c)
{
    setup_ui();
    setup_autocompletion();
    setup_connections();
}

ProduitSearchWidget::~ProduitSearchWidget()
{
    // The pop-up is the completer's; it must not paint through a gone delegate.
    delete completer;
    // The view does not own its item delegate, so it is freed here, after the completer and its
    // pop-up.
    delete delegate;
    // Last, once neither the completer nor its pop-up can read it.
    delete completion_model;
}

void ProduitSearchWidget::setup_ui()
{
    setStyleSheet(QStringLiteral("QFrame { background-color: %1; border-radius: 12px; border: 1px solid %2; }")
                      .arg(SURFACE_WHITE, BORDER_LIGHT));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);

    auto* recherche = new QHBoxLayout;
    recherche->setSpacing(8);
    recherche_input = new QLineEdit(this);
    recherche_input->setPlaceholderText(QStringLiteral("🔍 Nom du produit... (F5)"));
    recherche_input->setMinimumHeight(42);
    recherche_input->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; color: %2; border: 1px solid %3;"
                                                  " border-radius: 10px; padding: 0px 12px; font-size: 13px; }"
                                                  "QLineEdit:focus { border: 2px solid %4; }")
                                       .arg(BG_PRIMARY, TEXT_PRIMARY, BORDER_LIGHT, PELVOR_BLUE));
    btn_recherche = new QPushButton(QStringLiteral(" Rechercher"), this);
    btn_recherche->setIcon(theme::icone(QStringLiteral("fa5s.search"), QStringLiteral("white")));
    btn_recherche->setFixedHeight(42);
    btn_recherche->setCursor(Qt::PointingHandCursor);
    btn_recherche->setStyleSheet(PRIMARY_BUTTON_STYLE());
    recherche->addWidget(recherche_input, 1);
    recherche->addWidget(btn_recherche);
    layout->addLayout(recherche);

    auto* ligne = new QFrame(this);
    ligne->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border: 1px solid %2; border-radius: 10px; }")
                             .arg(BG_PRIMARY, BORDER_LIGHT));
    auto* l = new QHBoxLayout(ligne);
    l->setContentsMargins(12, 8, 12, 8);
    l->setSpacing(10);
    label_nom_produit = new QLabel(QStringLiteral("-"), ligne);
    label_nom_produit->setMinimumWidth(140);
    label_nom_produit->setStyleSheet(
        QStringLiteral("QWidget { font-weight: bold; color: %1; font-size: 14px; border: none; }").arg(PELVOR_BLUE));
    auto* separateur = new QFrame(ligne);
    separateur->setFrameShape(QFrame::VLine);
    separateur->setStyleSheet(QStringLiteral("QWidget { background-color: %1; }").arg(BORDER_LIGHT));
    const QString champ = style_petit_champ(QStringLiteral("border: 1px solid #cbd5e1; border-radius: 6px;"));
    quantite_input = new inputs::SpinNombre(inputs::SpinNombre::Genre::Quantite, ligne);
    // The lower bound is the smallest step that three decimals can show, which keeps zero out of
    // the normal range of the field.
    quantite_input->setRange(0.001, 1000000);
    quantite_input->setDecimals(3);
    quantite_input->setMinimumHeight(36);
    quantite_input->setMaximumWidth(90);
    quantite_input->setStyleSheet(champ);
    combo_unite = new inputs::ListeBornee(inputs::CARACTERES_D_UNE_LISTE_DE_NOMS, ligne);
    combo_unite->setMinimumHeight(36);
    combo_unite->setMinimumWidth(90);
    combo_unite->setMaximumWidth(120);
    combo_unite->setStyleSheet(champ);
    prix_input = new inputs::SpinNombre(inputs::SpinNombre::Genre::Quantite, ligne);
    prix_input->setRange(0, 10000000);
    prix_input->setDecimals(2);
    prix_input->setSuffix(QStringLiteral(" F"));
    prix_input->setMinimumHeight(36);
    prix_input->setMinimumWidth(110);
    prix_input->setMaximumWidth(130);
    prix_input->setStyleSheet(champ);
    // A drawn plus: the emoji "➕" came out as a dark bar on the coloured face.
    btn_ajouter = new QPushButton(ligne);
    btn_ajouter->setIcon(theme::icone(QStringLiteral("fa5s.plus"), QStringLiteral("white")));
    btn_ajouter->setIconSize(QSize(14, 14));
    btn_ajouter->setToolTip(QStringLiteral("Ajouter au panier"));
    btn_ajouter->setFixedSize(40, 36);
    btn_ajouter->setCursor(Qt::PointingHandCursor);
    btn_ajouter->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none;"
                                              " border-radius: 8px; font-size: 18px; font-weight: bold; }"
                                              "QPushButton:hover { background-color: #003366; }"
                                              "QPushButton:disabled { background-color: %2; color: %3; }")
                                   .arg(PELVOR_BLUE, BORDER_LIGHT, TEXT_SECONDARY));
    // Nothing can be added until _afficher_produit has a product to show; _effacer_produit
    // disables the button again.
    btn_ajouter->setEnabled(false);
    // The list type is spelled out because the pointers have different classes and could not be
    // deduced to one. Its order is the order on screen, left to right.
    for (QWidget* w : std::initializer_list<QWidget*>{label_nom_produit, separateur, quantite_input, combo_unite,
                                                       prix_input, btn_ajouter})
        l->addWidget(w);
    l->addStretch();
    layout->addWidget(ligne);
}

void ProduitSearchWidget::setup_autocompletion()
{
    // Parentless and owned here, as the completer's pop-up outlives nothing.
    completion_model = new QStandardItemModel;
    completer = new QCompleter;
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    // The completer filters the loaded rows again against the typed text, so a row has to come
    // from the query and also contain that text, in any case, to be offered.
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setMaxVisibleItems(6);
    completer->setModel(completion_model);
    delegate = new ProductCompletionDelegateAchat;
    completer->popup()->setItemDelegate(delegate);
    completer->popup()->setMinimumWidth(320);
    completer->popup()->setStyleSheet(
        QStringLiteral("QListView { background-color: %1; border: 1px solid %2; border-radius: 8px; }"
                       "QListView::item { padding: 8px; border-bottom: 1px solid %2; }"
                       "QListView::item:selected { background-color: %3; color: white; }")
            .arg(SURFACE_WHITE, BORDER_LIGHT, PELVOR_BLUE));
    // The line edit does not own a completer that has another parent or none, hence the explicit
    // delete in the destructor.
    recherche_input->setCompleter(completer);
    // The row, not its text: two products may bear one name.
    connect(completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            &ProduitSearchWidget::_on_autocomplete_selected);
    // Fills the model at once, so that the first keystroke already has rows to filter.
    _load_suggestions_initiales();
}

void ProduitSearchWidget::setup_connections()
{
    connect(btn_recherche, &QPushButton::clicked, this, &ProduitSearchWidget::rechercher_manuel);
    connect(recherche_input, &QLineEdit::returnPressed, this, &ProduitSearchWidget::rechercher_manuel);
    // textChanged also fires when code sets the text, not just on typing, so putting a chosen name
    // in the field reloads the suggestions too.
    connect(recherche_input, &QLineEdit::textChanged, this, &ProduitSearchWidget::_update_autocompletion);
    connect(btn_ajouter, &QPushButton::clicked, this, &ProduitSearchWidget::ajouter_panier);
}

// Loads the list shown without a search term, at start and each time the field becomes empty. A
// failure goes to the console and not to a dialog: the widget stays usable, since a manual search
// does not depend on the suggestions.
void ProduitSearchWidget::_load_suggestions_initiales()
{
    try {
        charger_suggestions_produits(completion_model, std::nullopt, 30);
    } catch (const std::exception& e) {
        console(QStringLiteral("❌ Erreur suggestions: ") + QString::fromUtf8(e.what()));
    }
}

void ProduitSearchWidget::_update_autocompletion(const QString& tape)
{
    const QString text = lire_texte(tape);
    // Tested after lire_texte, so the decision rests on the cleaned text and not on the raw
    // characters.
    if (text.isEmpty()) {
        _load_suggestions_initiales();
        return;
    }
    try {
        charger_suggestions_produits(completion_model, text, 15);
    } catch (const std::exception& e) {
        // Runs on each text change: a dialog here would interrupt the typing at every failed
        // query.
        console(QStringLiteral("❌ Autocomplétion: ") + QString::fromUtf8(e.what()));
    }
}

void ProduitSearchWidget::_on_autocomplete_selected(const QModelIndex& index)
{
    // Read before the text change refreshes the list under the index.
    const QString nom = index.data(Qt::DisplayRole).toString();
    const QVariant id = index.data(suggestion_roles::ID);
    inputs::montrer_le_debut(*recherche_input, nom);
    // From here only the copies of the name and id are used, never the index. A row without an id
    // falls back to the search by name.
    if (id.isValid())
        _rechercher_produit_id(id.toLongLong(), nom);
    else
        _rechercher_produit(nom);
}

void ProduitSearchWidget::rechercher_manuel()
{
    // A blank field is ignored: no query, no warning, and the current product stays as it was.
    const QString terme = lire_texte(recherche_input->text());
    if (!terme.isEmpty())
        _rechercher_produit(terme);
}

// The try block covers the display as well as the query: an exception from loading the units in
// _afficher_produit also ends in this message.
void ProduitSearchWidget::_rechercher_produit(const QString& terme)
{
    try {
        _montrer(controller->rechercher_produit(terme), terme);
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("Erreur: ") + traduire_erreur_db(e));
    }
}

void ProduitSearchWidget::_rechercher_produit_id(qint64 produit_id, const QString& terme)
{
    try {
        // The name serves only for the warning, in case the product can no longer be found under
        // its id.
        _montrer(controller->get_produit_by_id(produit_id), terme);
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("Erreur: ") + traduire_erreur_db(e));
    }
}

void ProduitSearchWidget::_montrer(const std::optional<ProduitAchat>& produit, const QString& terme)
{
    if (produit) {
        // The row and the current product are updated before the signal, so a receiver calling
        // get_current_product_id already gets the new id.
        _afficher_produit(*produit);
        emit produit_selected(*produit);
        return;
    }
    // Clears the previous product, otherwise the add button would still add it after a search that
    // found nothing.
    _effacer_produit();
    boite::warning(this, QStringLiteral("Non trouvé"),
                         {QStringLiteral("Aucun produit pour '%1'"), boite::Nom{terme}});
}

void ProduitSearchWidget::_afficher_produit(const ProduitAchat& produit)
{
    label_nom_produit->setText(produit.nom);
    produit_courant_dict = produit;
    produit_courant_id = produit.id;
    produit_courant_nom = produit.nom;
    // ajouter_panier compares the chosen unit with this name to decide whether a conversion is
    // needed, so it must never be left empty.
    unite_base_courante = produit.unite_base.isEmpty() ? QStringLiteral("Unité") : produit.unite_base;
    // Empty the list before filling it, or units of the previous product could be picked for this
    // one. The first item added to an empty combo becomes the current one.
    combo_unite->clear();
    combo_unite->addItems(controller->get_unites_produit(produit.id));
    btn_ajouter->setEnabled(true);
    // Each product starts from one unit at price zero, so no figure carries over from the one
    // before.
    quantite_input->setValue(1);
    prix_input->setValue(0);
}

// Brings the row back to its state without a product. unite_base_courante keeps its last value,
// which has no effect: adding stops when there is no id, and the next product overwrites it.
void ProduitSearchWidget::_effacer_produit()
{
    label_nom_produit->setText(QStringLiteral("-"));
    combo_unite->clear();
    quantite_input->setValue(0);
    prix_input->setValue(0);
    btn_ajouter->setEnabled(false);
    produit_courant_id.reset();
    produit_courant_nom.reset();
    produit_courant_dict.reset();
}

// Public, so it checks everything itself and does not count on the button being disabled. Each
// early return leaves the fields as they are, for the user to correct.
void ProduitSearchWidget::ajouter_panier()
{
    // Comes before value() is read, so both fields have passed this check when their numbers are
    // used.
    if (!inputs::champs_lisibles(this, {quantite_input, prix_input}))
        return;
    // An id of zero is treated like no product at all.
    if (!produit_courant_id || *produit_courant_id == 0)
        return;
    const double quantite = quantite_input->value();
    const double prix = prix_input->value();
    const QString unite = combo_unite->currentText();
    // The field's range already starts above zero; this holds the rule even if that range is
    // changed.
    if (quantite <= 0) {
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Quantité doit être > 0"));
        return;
    }
    // The base unit counts as 1. Another unit takes the factor of the sub-unit bearing the same
    // name, and keeps 1 when none matches.
    double facteur = 1.0;
    if (unite != unite_base_courante) {
        for (const SousUniteAchat& su : controller->get_sous_unites(*produit_courant_id)) {
            if (su.nom == unite) {
                facteur = su.facteur;
                break;
            }
        }
    }
    LigneProduitAchat ligne;
    ligne.produit_id = *produit_courant_id;
    ligne.nom = produit_courant_nom.value_or(QString());
    ligne.quantite = quantite;
    // Only this figure is converted: 3 of a unit with factor 12 give quantite 3 and quantite_base
    // 36. The price stays per chosen unit.
    ligne.quantite_base = quantite * facteur;
    ligne.prix_unitaire = prix;
    ligne.unite = unite;
    ligne.autres.insert(QStringLiteral("facteur"), facteur);
    // Computed from the quantity as entered, 3 in that example and not 36, because the price is
    // for the chosen unit. When no amount can be given, the line carries 0.
    ligne.montant = double(achat_calcul::montant_ligne(quantite, prix).value_or(0));
    emit produit_added(ligne);
    // Reset after the signal, so the same product can be entered again, for instance in another
    // unit.
    quantite_input->setValue(1);
    prix_input->setValue(0);
}

void ProduitSearchWidget::set_focus()
{
    recherche_input->setFocus();
}

} // namespace achats
