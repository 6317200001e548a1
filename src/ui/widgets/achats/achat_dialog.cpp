/*
 * Runs the purchase window: one tab prepares a supplier purchase, the other shows the history. A
 * product found by suggestion or by text search fills the line being prepared; adding that line
 * puts it in produits_ajoutes, which the table and the total mirror. Validating opens the payment
 * dialog, whose confirmation copies the cart into the controller, records the purchase and closes
 * the window. The widgets must exist before the signals are connected, and both before suppliers
 * and suggestions are loaded. Database errors are caught here and either shown in a box or written
 * to the console.
 */
#include "ui/widgets/achats/achat_dialog.h"
#include "ui/widgets/texte_en_bulle.h"
#include "ui/widgets/colonnes_bornees.h"
#include "ui/widgets/inputs/debut_montre.h"

#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "core/platform/console.h"
#include "core/signals/achat_signals.h"
#include "core/signals/fournisseur_signals.h"
#include "core/utils/texte_saisi.h"
#include "ui/theme/icone.h"
#include "ui/widgets/achats/components/components.h"
#include "ui/widgets/achats/components/styles.h"
#include "ui/widgets/achats/fournisseur_dialog.h"
#include "ui/widgets/achats/historique_achat_widget.h"
#include "ui/widgets/achats/paiement_dialog.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/buttons/taille_bouton.h"
#include "ui/widgets/etiquette_elidee.h"
#include "ui/widgets/inputs/liste_bornee.h"
#include "ui/widgets/inputs/input_support.h"
#include "ui/widgets/produits/product_search_widget.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include "ui/widgets/inputs/spin_nombre.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <stdexcept>

using platform::console;

namespace achats {

namespace {

// Display text for a quantity: six significant digits without trailing zeros, so 2.500 reads "2.5"
// and 3.000 reads "3". The cart line keeps the full double; this text is not read back.
QString quantite_texte(double v)
{
    return QString::number(v, 'g', 6);
}

// Shared by the amount cells and the total label, so both group digits and name the currency in
// the same way.
QString montant_texte(double v)
{
    return grouped_comma(v) + QStringLiteral(" F");
}

// A figure on the right; a stored text (a name, a unit) whole in its tooltip.
QTableWidgetItem* cellule(const QString& texte, bool a_droite)
{
    auto* item = a_droite ? new QTableWidgetItem(texte) : new CelluleNommee(texte);
    // Clears the editable flag on the item itself, in addition to the table's NoEditTriggers: the
    // cells show the cart and nothing copies a cell's text back into it.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (a_droite)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The caller hands the item to QTableWidget::setItem, which takes ownership of it and deletes
    // whatever item was in that cell.
    return item;
}

// The widest the lines' unit column gets, in pixels.
constexpr int LARGEUR_D_UNE_UNITE = 160;

QTableWidgetItem* cellule_montant(qint64 montant)
{
    // The amount is a whole number in a qint64 and passes through double just for formatting. A
    // double holds whole numbers exactly up to 2^53, about 9 × 10^15, far above what one entry of
    // the form can reach.
    auto* item = cellule(montant_texte(double(montant)), true);
    item->setForeground(theme::to_qcolor(PELVOR_BLUE));
    QFont f;
    f.setBold(true);
    item->setFont(f);
    return item;
}

// Made without a parent: the layout it is added to gives it one, and with it an owner.
QFrame* separateur(const QString& style)
{
    auto* s = new QFrame;
    s->setFrameShape(QFrame::VLine);
    s->setFixedWidth(1);
    s->setStyleSheet(style);
    return s;
}

} // namespace

// The order of the calls matters. setup_ui creates the widgets that setup_connections and the
// completer attach to, and loading comes last because it fills those widgets. A supplier list that
// fails to load opens its message box from here, before the window itself has been shown.
AchatDialog::AchatDialog(QWidget* parent, std::optional<qint64> utilisateur_id)
    : QDialog(parent), controller(std::make_unique<AchatController>())
{
    // Passed on as received, so an empty optional reaches the controller when the caller names no
    // user.
    controller->set_utilisateur_id(utilisateur_id);
    setWindowTitle(QStringLiteral("📦 Gestion des Achats - PelvorPOS 360"));
    // Without the system's title bar, the header's own buttons have to offer minimise and close;
    // setup_connections wires them.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    // The window cannot grow to fit its content, so widgets showing stored names of any length
    // must bound or cut them themselves.
    setFixedSize(1000, 720);
    setModal(true);
    setStyleSheet(QStringLiteral("QDialog { background-color: %1; }").arg(BG_PRIMARY));
    setup_ui();
    setup_connections();
    connecter_signaux();
    charger_donnees_initiales();
}

AchatDialog::~AchatDialog()
{
    // The pop-up belongs to the completer, not to the window's widget tree.
    delete completer;
}

// ---- shell --------------------------------------------------------------------------------

void AchatDialog::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    header = new HeaderWidget;
    header->start_animation();
    layout->addWidget(header);

    tabs = new QTabWidget(this);
    tabs->setStyleSheet(QStringLiteral("QTabWidget::pane { border: none; background-color: %1; }"
                                       "QTabBar::tab { background-color: %2; color: %3; padding: 10px 20px;"
                                       " margin-right: 2px; border-top-left-radius: 8px; border-top-right-radius: 8px;"
                                       " font-weight: 600; font-size: 13px; border: 1px solid transparent; }"
                                       "QTabBar::tab:selected { background-color: %4; color: white; }"
                                       "QTabBar::tab:hover:!selected { background-color: %5; }")
                            .arg(BG_PRIMARY, SURFACE_WHITE, TEXT_PRIMARY, PELVOR_BLUE,
                                 theme::teinte(PELVOR_BLUE, QStringLiteral("20"))));
    // This tab must stay first: closeEvent recognises it by index 0 when deciding whether to ask
    // before closing.
    nouvel_achat = _create_nouvel_achat_widget();
    tabs->addTab(nouvel_achat, QStringLiteral("➕ Nouvel Achat"));
    historique_widget = new HistoriqueAchatWidget();
    tabs->addTab(historique_widget, QStringLiteral("📋 Historique"));
    layout->addWidget(tabs, 1);
}

void AchatDialog::setup_connections()
{
    // Every sender used here was created by setup_ui. The add-to-cart, cancel and validate buttons
    // are connected where they are built, and the completer in setup_autocompletion.
    connect(header, &HeaderWidget::minimize_clicked, this, &QWidget::showMinimized);
    connect(header, &HeaderWidget::close_clicked, this, &QDialog::reject);
    connect(btn_ajouter_fournisseur, &QPushButton::clicked, this, &AchatDialog::_ajouter_fournisseur);
    connect(btn_recherche, &QPushButton::clicked, this, &AchatDialog::rechercher_produit_manuel);
    connect(recherche_input, &QLineEdit::returnPressed, this, &AchatDialog::on_entree_recherche);
    // The total is the sum of the cart lines and does not include the line being typed, so
    // changing the quantity or the price redraws the same figure until the line is added.
    connect(quantite_input, &QDoubleSpinBox::valueChanged, this, &AchatDialog::calculer_montant_total);
    connect(prix_input, &QDoubleSpinBox::valueChanged, this, &AchatDialog::calculer_montant_total);
}

void AchatDialog::connecter_signaux()
{
    // Connecting twice would run each slot twice per signal; the flag makes a second call do
    // nothing.
    if (_signals_connected)
        return;
    // Naming this window as receiver lets Qt drop the connection when the window is destroyed, so
    // the shared signal object cannot call into a dead dialog.
    connect(&fournisseur_signals(), &fournisseur::FournisseurSignals::fournisseur_ajoute, this,
            &AchatDialog::_on_fournisseur_ajoute_signal);
    connect(&achat_signals(), &AchatSignals::refresh_historique, this, &AchatDialog::_on_refresh_historique);
    _signals_connected = true;
}

void AchatDialog::charger_donnees_initiales()
{
    charger_fournisseurs();
    setup_autocompletion();
}

void AchatDialog::_on_refresh_historique()
{
    historique_widget->load_achats();
}

void AchatDialog::closeEvent(QCloseEvent* event)
{
    // The question is asked when unsaved lines exist and the new-purchase tab is in front. With an
    // empty cart, or with the history tab showing, the event is accepted at once.
    if (!produits_ajoutes.empty() && tabs->currentIndex() == 0) {
        const auto r = boite::question(this, QStringLiteral("Confirmation"),
                                             QStringLiteral("Quitter sans valider ?"),
                                             QMessageBox::Yes | QMessageBox::No);
        // Ignoring the event keeps the window open with its cart untouched. Anything but an
        // explicit Yes counts as a refusal, including closing the question box.
        if (r == QMessageBox::Yes)
            event->accept();
        else
            event->ignore();
        return;
    }
    event->accept();
}

// ---- new-purchase tab ---------------------------------------------------------------------

QWidget* AchatDialog::_create_nouvel_achat_widget()
{
    auto* page = new QWidget;
    page->setStyleSheet(QStringLiteral("QWidget { background-color: %1; }").arg(BG_PRIMARY));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(8);

    // Frame rules name their frame: a label is a frame too and would take them.
    const QString style_bloc = QStringLiteral("QFrame#bloc { background-color: %1; border-radius: 10px; border: 1px solid %2; }"
                                              "QFrame#bloc QLabel, QFrame#bloc QWidget#groupe { background-color: transparent; }")
                                   .arg(SURFACE_WHITE, BORDER_LIGHT);
    const QString style_libelle =
        QStringLiteral("QWidget { color: %1; font-weight: 500; font-size: 13px; }").arg(TEXT_SECONDARY);
    // A plain line in the border colour, not the frame's dark shape.
    const QString style_separateur = QStringLiteral("QFrame { background-color: %1; border: none; }").arg(BORDER_LIGHT);
    // The three-argument arg() fills %1 to %3, then each following arg() fills the lowest marker
    // left: the padding goes into %4 and the focus colour into %5. Changing the order of these
    // calls would swap the two. With a padding of 15 the rule reads "padding: 0px 15px".
    const auto style_champ = [](int padding) {
        return QStringLiteral("QLineEdit { background-color: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                              " padding: 0px %4px; font-size: 13px; }"
                              "QLineEdit:focus { border: 2px solid %5; }")
            .arg(BG_PRIMARY, TEXT_PRIMARY, BORDER_LIGHT)
            .arg(padding)
            .arg(PELVOR_BLUE);
    };
    const QString style_petit =
        style_petit_champ(QStringLiteral("border: 1px solid #e2e8f0; border-radius: 4px; padding: 2px;"));

    // Supplier and invoice number.
    auto* entete = new QFrame(page);
    entete->setObjectName(QStringLiteral("bloc"));
    entete->setStyleSheet(style_bloc);
    auto* le = new QHBoxLayout(entete);
    le->setContentsMargins(15, 5, 15, 5);
    le->setSpacing(15);
    auto* groupe_f = new QWidget(entete);
    groupe_f->setObjectName(QStringLiteral("groupe"));
    auto* lf = new QHBoxLayout(groupe_f);
    lf->setContentsMargins(0, 0, 0, 0);
    lf->setSpacing(10);
    auto* lib_f = new QLabel(QStringLiteral("🏢 Fournisseur:"), groupe_f);
    lib_f->setStyleSheet(style_libelle);
    lib_f->setMinimumWidth(90);
    // A supplier's name of any length: the box and its open list stay within the window.
    combo_fournisseur = new inputs::ListeBornee(inputs::CARACTERES_D_UNE_LISTE_DE_NOMS, groupe_f);
    combo_fournisseur->setMinimumHeight(38);
    combo_fournisseur->setMinimumWidth(200);
    combo_fournisseur->setEditable(false);
    combo_fournisseur->setStyleSheet(
        QStringLiteral("QComboBox { background-color: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                       " padding: 0px 5px; font-size: 13px; }"
                       "QComboBox:focus { border: 2px solid %4; }"
                       "QComboBox:hover { border: 1px solid %5; }"
                       "QComboBox::drop-down { border: none; width: 25px; }"
                       "QComboBox::down-arrow { image: url(:/pelvor/styles/fleche_bas.svg); width: 10px; height: 10px; }")
            .arg(SURFACE_WHITE, TEXT_PRIMARY, BORDER_LIGHT, PELVOR_BLUE, TEXT_SECONDARY));
    // A drawn plus: the emoji "➕" came out as a dark bar on the coloured face.
    btn_ajouter_fournisseur = new QPushButton(groupe_f);
    btn_ajouter_fournisseur->setIcon(theme::icone(QStringLiteral("fa5s.plus"), QStringLiteral("white")));
    btn_ajouter_fournisseur->setIconSize(QSize(14, 14));
    btn_ajouter_fournisseur->setFixedSize(38, 38);
    btn_ajouter_fournisseur->setToolTip(QStringLiteral("Ajouter un fournisseur"));
    btn_ajouter_fournisseur->setCursor(Qt::PointingHandCursor);
    btn_ajouter_fournisseur->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: 8px;"
                       " font-size: 16px; font-weight: bold; }"
                       "QPushButton:hover { background-color: #5aa884; }")
            .arg(PELVOR_GREEN));
    lf->addWidget(lib_f);
    lf->addWidget(combo_fournisseur, 1);
    lf->addWidget(btn_ajouter_fournisseur);
    le->addWidget(groupe_f, 2);
    le->addWidget(separateur(style_separateur));
    auto* groupe_n = new QWidget(entete);
    groupe_n->setObjectName(QStringLiteral("groupe"));
    auto* ln = new QHBoxLayout(groupe_n);
    ln->setContentsMargins(0, 0, 0, 0);
    ln->setSpacing(10);
    auto* lib_n = new QLabel(QStringLiteral("🧾 N° Facture:"), groupe_n);
    lib_n->setStyleSheet(style_libelle);
    lib_n->setMinimumWidth(80);
    numero_facture_input = new QLineEdit(groupe_n);
    numero_facture_input->setPlaceholderText(QStringLiteral("Ex: FAC-2025-001"));
    numero_facture_input->setMinimumHeight(38);
    numero_facture_input->setMinimumWidth(200);
    numero_facture_input->setStyleSheet(style_champ(10));
    ln->addWidget(lib_n);
    ln->addWidget(numero_facture_input, 1);
    le->addWidget(groupe_n, 2);
    layout->addWidget(entete);

    // Product search and the line being prepared.
    auto* bloc = new QFrame(page);
    bloc->setObjectName(QStringLiteral("bloc"));
    bloc->setStyleSheet(style_bloc);
    auto* lb = new QVBoxLayout(bloc);
    lb->setContentsMargins(8, 8, 8, 8);
    lb->setSpacing(12);
    auto* ligne_recherche = new QHBoxLayout;
    ligne_recherche->setSpacing(8);
    recherche_input = new QLineEdit(bloc);
    recherche_input->setPlaceholderText(QStringLiteral("Nom du produit..."));
    recherche_input->setMinimumHeight(40);
    recherche_input->setStyleSheet(style_champ(15));
    btn_recherche = new QPushButton(QStringLiteral(" Rechercher"), bloc);
    btn_recherche->setIcon(theme::icone(QStringLiteral("fa5s.search"), QStringLiteral("white")));
    btn_recherche->setFixedHeight(40);
    btn_recherche->setCursor(Qt::PointingHandCursor);
    btn_recherche->setStyleSheet(PRIMARY_BUTTON_STYLE());
    ligne_recherche->addWidget(recherche_input, 1);
    ligne_recherche->addWidget(btn_recherche);
    lb->addLayout(ligne_recherche);

    auto* ligne = new QFrame(bloc);
    ligne->setObjectName(QStringLiteral("ligne_produit"));
    ligne->setStyleSheet(QStringLiteral("QFrame#ligne_produit { background-color: %1; border: 1px solid %2; border-radius: 8px;"
                                        " padding: 5px; }")
                             .arg(SURFACE_WHITE, BORDER_LIGHT));
    auto* ll = new QHBoxLayout(ligne);
    ll->setContentsMargins(8, 5, 8, 5);
    ll->setSpacing(8);
    // Between its 120 and 150 px, a long name cut with "…".
    auto* nom_du_produit = new EtiquetteElidee(QStringLiteral("-"), ligne);
    nom_du_produit->set_caracteres_voulus(EtiquetteElidee::CARACTERES_D_UNE_LIGNE_NOMMEE);
    label_nom_produit = nom_du_produit;
    label_nom_produit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label_nom_produit->setStyleSheet(
        QStringLiteral("QWidget { font-weight: bold; color: %1; min-width: 120px; max-width: 150px; }").arg(PELVOR_BLUE));
    quantite_input = new inputs::SpinNombre(inputs::SpinNombre::Genre::Quantite, ligne);
    // Quantities may be fractions down to 0.001. With the price field's upper limit of 10,000,000,
    // a single entry can amount to at most 1,000,000 × 10,000,000 = 10^13, which fits a qint64
    // easily.
    quantite_input->setRange(0.001, 1000000);
    quantite_input->setDecimals(3);
    quantite_input->setMinimumHeight(32);
    quantite_input->setMaximumWidth(80);
    quantite_input->setStyleSheet(style_petit);
    combo_unite = new inputs::ListeBornee(inputs::CARACTERES_D_UNE_LISTE_DE_NOMS, ligne);
    combo_unite->setMinimumHeight(32);
    combo_unite->setMinimumWidth(100);
    combo_unite->setMaximumWidth(150);
    combo_unite->setStyleSheet(style_petit);
    prix_input = new inputs::SpinNombre(inputs::SpinNombre::Genre::Prix, ligne);
    // Zero is allowed in the field on purpose: it is the value shown before a price is typed, and
    // ajouter_produit_panier asks for confirmation before accepting it.
    prix_input->setRange(0, 10000000);
    prix_input->setDecimals(2);
    prix_input->setSuffix(QStringLiteral(" F"));
    prix_input->setMinimumHeight(32);
    prix_input->setMinimumWidth(100);
    prix_input->setMaximumWidth(120);
    prix_input->setStyleSheet(style_petit);
    // A drawn plus: the emoji "➕" came out as a dark bar on the coloured face.
    btn_ajouter_produit = new QPushButton(ligne);
    btn_ajouter_produit->setIcon(theme::icone(QStringLiteral("fa5s.plus"), QStringLiteral("white")));
    btn_ajouter_produit->setIconSize(QSize(14, 14));
    btn_ajouter_produit->setMinimumHeight(32);
    btn_ajouter_produit->setFixedWidth(40);
    btn_ajouter_produit->setToolTip(QStringLiteral("Ajouter au panier"));
    btn_ajouter_produit->setCursor(Qt::PointingHandCursor);
    btn_ajouter_produit->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: 6px;"
                       " font-size: 16px; font-weight: bold; }"
                       "QPushButton:hover { background-color: #003366; }"
                       "QPushButton:disabled { background-color: %2; color: %3; }")
            .arg(PELVOR_BLUE, BORDER_LIGHT, TEXT_SECONDARY));
    // Disabled until a product has been found: afficher_produit enables it and effacer_produit
    // disables it again.
    btn_ajouter_produit->setEnabled(false);
    connect(btn_ajouter_produit, &QPushButton::clicked, this, &AchatDialog::ajouter_produit_panier);
    ll->addWidget(label_nom_produit);
    ll->addWidget(separateur(style_separateur));
    ll->addWidget(quantite_input);
    ll->addWidget(combo_unite);
    ll->addWidget(prix_input);
    ll->addWidget(btn_ajouter_produit);
    ll->addStretch();
    lb->addWidget(ligne);
    layout->addWidget(bloc);

    // Also creates the total label and the validate button, which calculer_montant_total and
    // ajouter_produit_panier use without a null test. It therefore has to run while the page is
    // built, before any value change is connected.
    setup_table_widget(layout);
    return page;
}

// ---- suppliers ----------------------------------------------------------------------------

std::optional<qint64> AchatDialog::fournisseur_choisi() const
{
    // The "Ordinaire" entry carries an invalid QVariant, while real suppliers carry their id.
    // Testing validity tells the two apart without relying on the displayed text, and an empty
    // result means a purchase without a supplier id.
    const QVariant v = combo_fournisseur->currentData();
    if (!v.isValid())
        return std::nullopt;
    return v.toLongLong();
}

void AchatDialog::charger_fournisseurs()
{
    // A reload must not turn a chosen supplier (and its credit) into "Ordinaire".
    const std::optional<qint64> avant = fournisseur_choisi();
    try {
        // The list is fetched before the box is cleared, so an exception from the query leaves the
        // box and its selection as they were.
        const auto liste = controller->get_fournisseurs();
        // Clearing drops the selection, and the first item added then becomes current. That is why
        // "Ordinaire" goes in first, and why the earlier choice is looked up again by id once the
        // others are listed.
        combo_fournisseur->clear();
        combo_fournisseur->addItem(QStringLiteral("Ordinaire"), QVariant());
        for (const FournisseurAchat& f : liste)
            combo_fournisseur->addItem(f.Nom_Fournisseur, f.ID_Fournisseur);
        if (avant) {
            // findData returns -1 when the supplier is no longer in the list; the box then stays
            // on "Ordinaire".
            const int i = combo_fournisseur->findData(*avant);
            if (i >= 0)
                combo_fournisseur->setCurrentIndex(i);
        }
    } catch (const std::exception& e) {
        // The suppliers listed before stay; the purchase can still be made
        // for the walk-in supplier.
        if (combo_fournisseur->count() == 0)
            combo_fournisseur->addItem(QStringLiteral("Ordinaire"), QVariant());
        boite::warning(this, QStringLiteral("Erreur"),
                             traduire_erreur_db(e, QStringLiteral("la liste des fournisseurs n'a pas été chargée"),
                                                QStringLiteral("AchatDialog::charger_fournisseurs")));
    }
}

void AchatDialog::_ajouter_fournisseur()
{
    // Forgets the id of an earlier addition, so that an old supplier cannot be selected if this
    // dialog reports one without its save having returned an id.
    m_fournisseur_ajoute.reset();
    // The dialog does not save by itself: it calls this function with the three texts. The id is
    // kept in m_fournisseur_ajoute for _on_fournisseur_ajoute, whose signal carries a map that is
    // not read. If the controller throws, the assignment is not reached and the member stays
    // empty. Capturing this window is sound because exec() blocks here and the dialog ends with
    // this function.
    FournisseurDialog dialog(
        [this](const QString& nom, const QString& telephone, const QString& contact) -> std::optional<qint64> {
            const qint64 id = controller->ajouter_fournisseur_avec_signal(nom, telephone, contact);
            m_fournisseur_ajoute = id;
            return id;
        },
        this);
    connect(&dialog, &FournisseurDialog::fournisseur_ajoute, this, &AchatDialog::_on_fournisseur_ajoute);
    dialog.exec();
}

void AchatDialog::_on_fournisseur_ajoute(const QVariantMap&)
{
    // The reload must come first, since the new supplier has no entry to find before it. It
    // restores the previous choice, which the lines below then replace with the supplier just
    // added.
    charger_fournisseurs();
    // By the id its save returned: two suppliers may bear one name.
    if (m_fournisseur_ajoute) {
        const int i = combo_fournisseur->findData(*m_fournisseur_ajoute);
        if (i >= 0)
            combo_fournisseur->setCurrentIndex(i);
    }
}

// Reached through the shared signal, whoever added the supplier. It refreshes the list and keeps
// the current choice, unlike _on_fournisseur_ajoute, which selects the new entry.
void AchatDialog::_on_fournisseur_ajoute_signal(qint64, const QString&)
{
    charger_fournisseurs();
}

// ---- product lookup -----------------------------------------------------------------------

void AchatDialog::setup_autocompletion()
{
    // The model is a child of the window, so it is destroyed after the destructor's body has
    // deleted the completer that reads it.
    completion_model = new QStandardItemModel(this);
    // Created without a parent, and the search field does not take ownership of it, hence the
    // explicit delete in the destructor.
    completer = new QCompleter;
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    // Matches anywhere in the name and ignores case: typing "riz" offers both "Riz" and "Sac riz".
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setModel(completion_model);
    recherche_input->setCompleter(completer);
    // The row, not its text: choosing "Riz" must not buy "Sac riz".
    connect(completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            &AchatDialog::on_produit_autocomplete_selected);
    connect(recherche_input, &QLineEdit::textChanged, this, &AchatDialog::update_autocompletion);
    // The row the keys move to in the list writes its text in the field
    // (after this signal): that text does not fill the list again, which
    // would drop the row before Return chooses it.
    connect(completer, qOverload<const QModelIndex&>(&QCompleter::highlighted), this,
            [this](const QModelIndex& index) { m_texte_surligne = index.data(Qt::DisplayRole).toString(); });
    // textEdited is emitted for the user's own edits and not for setText. A keystroke therefore
    // forgets the highlighted row, while text written by the list keeps it.
    connect(recherche_input, &QLineEdit::textEdited, this, [this] { m_texte_surligne.clear(); });
    // Installed after the completer's own filter, so it sees the list's
    // events first.
    completer->popup()->installEventFilter(this);
    load_suggestions_initiales();
}

bool AchatDialog::eventFilter(QObject* watched, QEvent* event)
{
    // While the suggestions are open the list takes every press of the mouse,
    // and a press outside it only closes it (the system does not hand that
    // press on to the window under it): the click that follows typing a name,
    // on "Rechercher", would search nothing. That press closes the list and
    // searches, when it is one of the left button, the one that clicks.
    QAbstractItemView* liste = completer ? completer->popup() : nullptr;
    if (watched == liste && event->type() == QEvent::MouseButtonPress && liste->isVisible()
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const QPoint ou = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // The press arrives at the list although the mouse is elsewhere, so the global position is
        // mapped into each widget in turn: outside the list, and inside a button that is visible
        // and enabled.
        if (!liste->rect().contains(liste->mapFromGlobal(ou)) && btn_recherche->isEnabled()
            && btn_recherche->isVisible() && btn_recherche->rect().contains(btn_recherche->mapFromGlobal(ou))) {
            // Hidden before the click because the search may open a message box, which should not
            // come up while the list still holds the mouse.
            liste->hide();
            btn_recherche->click();
            // The press is used up: passing it on would let the completer's own filter handle the
            // same press a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Fills the list with up to 20 products and no search text, both at start-up and whenever the
// field becomes empty.
void AchatDialog::load_suggestions_initiales()
{
    try {
        charger_suggestions_produits(completion_model, std::nullopt, 20);
    } catch (const std::exception& e) {
        // Suggestions are a help, and the search by text works without them. A failure therefore
        // goes to the console and does not interrupt the user with a box.
        console(QStringLiteral("❌ Erreur chargement suggestions: ") + QString::fromUtf8(e.what()));
    }
}

void AchatDialog::update_autocompletion(const QString& tape)
{
    // The null test must come before the comparison. In Qt a null string equals an empty one, so
    // without it emptying the field while no row is highlighted would return here and the initial
    // suggestions would not come back.
    if (!m_texte_surligne.isNull() && tape == m_texte_surligne)
        return;
    // The cleaned text decides what to load, while the test above compares the raw text, because
    // the list writes its row into the field unchanged.
    const QString text = lire_texte(tape);
    if (text.isEmpty()) {
        load_suggestions_initiales();
        return;
    }
    try {
        charger_suggestions_produits(completion_model, text, 10);
    } catch (const std::exception& e) {
        console(QStringLiteral("❌ Erreur autocomplétion: ") + QString::fromUtf8(e.what()));
    }
}

void AchatDialog::on_produit_autocomplete_selected(const QModelIndex& index)
{
    // Read before the text change refreshes the list under the index.
    const QString nom = index.data(Qt::DisplayRole).toString();
    // The id travels with the row, so two products with similar or equal names remain distinct. A
    // row without an id changes the text but starts no lookup.
    const QVariant id = index.data(suggestion_roles::ID);
    // The field takes the chosen text (its cursor at the end) only after
    // this slot: its start is shown once Qt is done.
    QMetaObject::invokeMethod(
        recherche_input,
        [champ = recherche_input, nom] {
            // Unless the field was given another text meanwhile.
            if (champ->text() == nom)
                inputs::montrer_le_debut(*champ, nom);
        },
        Qt::QueuedConnection);
    if (id.isValid())
        rechercher_produit_auto(id.toLongLong());
}

// Looks the product up by id after a row was chosen. When the id no longer exists, the line is
// cleared, so that the product shown before cannot be added under the name now in the field.
void AchatDialog::rechercher_produit_auto(qint64 produit_id)
{
    try {
        const auto produit = controller->get_produit_by_id(produit_id);
        if (produit)
            afficher_produit(*produit);
        else
            effacer_produit();
    } catch (const std::exception& e) {
        console(QStringLiteral("❌ Exception recherche auto: ") + QString::fromUtf8(e.what()));
    }
}

void AchatDialog::on_entree_recherche()
{
    // Return on a row of the open list: Qt hands the key to the field
    // first, then the list chooses that row (its id, not its text).
    QAbstractItemView* liste = completer ? completer->popup() : nullptr;
    if (liste && liste->isVisible() && liste->currentIndex().isValid())
        return;
    // Reached when the list is closed, or open with no row selected: Return then searches for the
    // typed text.
    rechercher_produit_manuel();
}

// The search by text, for the button and for Return. Blank text does nothing and leaves the line
// being prepared as it is.
void AchatDialog::rechercher_produit_manuel()
{
    const QString terme = lire_texte(recherche_input->text());
    if (terme.isEmpty())
        return;
    try {
        const auto produit = controller->rechercher_produit(terme);
        if (produit) {
            afficher_produit(*produit);
            return;
        }
        // Cleared before the warning opens, so the product found earlier is no longer on the line
        // once the user has read that this search found nothing.
        effacer_produit();
        boite::warning(this, QStringLiteral("Non trouvé"),
                             {QStringLiteral("Aucun produit pour '%1'"), boite::Nom{terme}});
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("Erreur: ") + traduire_erreur_db(e));
    }
}

// Makes a product the current one and resets its line. The id and the name are kept in members
// because ajouter_produit_panier reads them from there, not from the label, whose display may be
// cut.
void AchatDialog::afficher_produit(const ProduitAchat& produit)
{
    label_nom_produit->setText(produit.nom);
    produit_courant_id = produit.id;
    produit_courant_nom = produit.nom;
    // The units of the previous product must go first, otherwise they would be offered for this
    // one, and the unit is part of what identifies a cart line.
    combo_unite->clear();
    combo_unite->addItems(controller->get_unites_produit(produit.id));
    btn_ajouter_produit->setEnabled(true);
    quantite_input->setValue(1);
    // No price is proposed. Forgetting to type one leaves 0, which triggers the confirmation when
    // the line is added.
    prix_input->setValue(0);
}

// The counterpart of afficher_produit: it leaves no current product. The button is disabled and
// the id is reset too, since ajouter_produit_panier tests the id and not the button.
void AchatDialog::effacer_produit()
{
    label_nom_produit->setText(QStringLiteral("-"));
    combo_unite->clear();
    quantite_input->setValue(0);
    prix_input->setValue(0);
    btn_ajouter_produit->setEnabled(false);
    produit_courant_id.reset();
    produit_courant_nom.reset();
}

// ---- cart ---------------------------------------------------------------------------------

void AchatDialog::setup_table_widget(QVBoxLayout* parent_layout)
{
    auto* entete = new QWidget;
    auto* le = new QHBoxLayout(entete);
    le->setContentsMargins(0, 0, 0, 5);
    auto* titre = new QLabel(QStringLiteral("📋 PRODUITS AJOUTÉS"));
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 14px; font-weight: 600; color: %1; }").arg(TEXT_PRIMARY));
    label_total_facture = new QLabel(QStringLiteral("Total: 0 F"));
    label_total_facture->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 14px; font-weight: bold;"
                                                      " background-color: %2; padding: 5px 15px; border-radius: 8px; }")
                                           .arg(PELVOR_BLUE, theme::teinte(PELVOR_BLUE, QStringLiteral("10"))));
    le->addWidget(titre);
    le->addStretch();
    le->addWidget(label_total_facture);
    parent_layout->addWidget(entete);

    // Row n of this table shows produits_ajoutes[n]. Lines are appended to both together and
    // sorting is not enabled, and mettre_a_jour_ligne_tableau relies on this match. Sorting,
    // inserting or removing rows would need the same change in the vector.
    table_produits = new QTableWidget;
    table_produits->setColumnCount(5);
    table_produits->setHorizontalHeaderLabels({QStringLiteral("PRODUIT"), QStringLiteral("QTÉ"), QStringLiteral("UNITÉ"),
                                               QStringLiteral("PRIX U."), QStringLiteral("MONTANT")});
    table_produits->setShowGrid(false);
    table_produits->setAlternatingRowColors(true);
    table_produits->setMinimumHeight(200);
    QHeaderView* h = table_produits->horizontalHeader();
    h->setStretchLastSection(true);
    // The product name takes the width left over, while the other columns are sized from their
    // content.
    h->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c < 5; ++c)
        h->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    // A unit is a stored text of any length: cut in its cell, whole in its tooltip.
    table_produits->setItemDelegateForColumn(2, new LargeurBornee(LARGEUR_D_UNE_UNITE, table_produits));
    table_produits->verticalHeader()->setVisible(false);
    table_produits->verticalHeader()->setDefaultSectionSize(45);
    table_produits->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_produits->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_produits->setStyleSheet(
        QStringLiteral("QTableWidget { background-color: %1; border: 1px solid %2; border-radius: 10px;"
                       " gridline-color: transparent; font-size: 12px; color: %3; }"
                       "QTableWidget::item { padding: 8px 8px; border-bottom: 1px solid %4; }"
                       "QHeaderView::section { background-color: %5; color: %6; padding: 12px 8px; border: none;"
                       " border-bottom: 2px solid %2; font-weight: 600; font-size: 11px; text-transform: uppercase; }")
            .arg(SURFACE_WHITE, BORDER_LIGHT, TEXT_PRIMARY, theme::teinte(BORDER_LIGHT, QStringLiteral("30")),
                 BG_PRIMARY, TEXT_SECONDARY));
    parent_layout->addWidget(table_produits);

    auto* boutons = new QFrame;
    auto* lb = new QHBoxLayout(boutons);
    lb->setContentsMargins(0, 10, 0, 0);
    lb->setSpacing(10);
    btn_annuler = new QPushButton(QStringLiteral(" Annuler"));
    btn_annuler->setIcon(theme::icone(QStringLiteral("fa5s.times"), TEXT_SECONDARY));
    btn_annuler->setFixedSize(100, 40);
    btn_annuler->setCursor(Qt::PointingHandCursor);
    btn_annuler->setStyleSheet(QStringLiteral("QPushButton { background-color: white; color: %1; border: 1px solid %2;"
                                              " border-radius: 8px; font-size: 13px; font-weight: 500; padding: 0; }"
                                              "QPushButton:hover { background-color: %3; }")
                                   .arg(TEXT_PRIMARY, BORDER_LIGHT, BG_PRIMARY));
    btn_valider = new QPushButton(QStringLiteral(" Valider l'achat"));
    btn_valider->setIcon(theme::icone(QStringLiteral("fa5s.check"), QStringLiteral("white")));
    btn_valider->setCursor(Qt::PointingHandCursor);
    btn_valider->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none;"
                                              " border-radius: 8px; font-size: 13px; font-weight: 600; }"
                                              "QPushButton:hover { background-color: #5aa884; }"
                                              "QPushButton:disabled { background-color: %2; color: %3; }")
                                   .arg(PELVOR_GREEN, BORDER_LIGHT, TEXT_SECONDARY));
    fixer_taille_bouton(btn_valider, {150, 40});
    // Nothing can be validated until the first line is in the cart; ajouter_produit_panier enables
    // the button.
    btn_valider->setEnabled(false);
    lb->addWidget(btn_annuler);
    lb->addStretch();
    lb->addWidget(btn_valider);
    parent_layout->addWidget(boutons);

    connect(btn_annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_valider, &QPushButton::clicked, this, &AchatDialog::_valider_achat);
}

// Adds the prepared line to the cart, or merges it into the line with the same product and unit.
// The checks run from cheapest to most intrusive: readable fields, a current product, a positive
// quantity, a matching price, then the question about a zero price. Each refusal returns before
// the cart is touched.
void AchatDialog::ajouter_produit_panier()
{
    // Runs before either value is read: when it returns false, nothing is added.
    if (!inputs::champs_lisibles(this, {quantite_input, prix_input}))
        return;
    // An id of 0 is treated like no id at all.
    if (!produit_courant_id || *produit_courant_id == 0) {
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Veuillez d'abord sélectionner un produit"));
        return;
    }
    try {
        const double quantite = quantite_input->value();
        const double prix = prix_input->value();
        const QString unite = combo_unite->currentText();
        if (quantite <= 0) {
            boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("La quantité doit être supérieure à 0"));
            return;
        }
        // Product and unit together identify a line, so the same product bought by the bag and by
        // the piece gives two lines.
        auto existante = std::find_if(produits_ajoutes.begin(), produits_ajoutes.end(), [&](const LignePanierAchat& l) {
            return l.produit_id == *produit_courant_id && l.unite == unite;
        });
        // The cart cannot change a line: merged at its first price, the
        // quantity added would be booked at a price nobody typed for it.
        if (existante != produits_ajoutes.end() && existante->prix_unitaire != prix) {
            // Prices are compared exactly as doubles. This works because both come from the same
            // field with two decimals: typing 500 twice gives the same value, while 499.99 and 500
            // differ and are refused here. The refusal comes before the zero-price question, so
            // nobody confirms a price that is then rejected.
            boite::warning(this, QStringLiteral("Prix différent"),
                           {QStringLiteral("Ce produit est déjà dans le panier à %1 F par %2 : ajoutez-le à ce prix,"
                                           " ou fermez la fenêtre pour recommencer l'achat."),
                            prix_unitaire_texte(existante->prix_unitaire), boite::Nom{unite}});
            return;
        }
        if (prix <= 0) {
            const auto r = boite::question(
                this, QStringLiteral("Prix à 0"),
                QStringLiteral("Le prix unitaire est à 0. Voulez-vous vraiment ajouter ce produit ?"),
                QMessageBox::Yes | QMessageBox::No);
            if (r != QMessageBox::Yes)
                return;
        }
        if (existante != produits_ajoutes.end()) {
            // Merging adds to the quantity at the price already stored. A line of 3 at 500 that
            // receives 2 more at 500 gives cumul = 5, and its amount is computed again as
            // montant_ligne(5, 500). Adding the two amounts instead could differ if each had been
            // rounded.
            const double cumul = existante->quantite + quantite;
            const auto montant = achat_calcul::montant_ligne(cumul, existante->prix_unitaire);
            // Tested before the line is changed: if the merged quantity gives an amount out of
            // limits, the exception leaves the line, the table and the total as they were. Merging
            // can exceed what one entry allows, since each addition has its own maximum.
            if (!montant)
                throw std::invalid_argument("montant de la ligne hors limites");
            existante->quantite = cumul;
            existante->montant = *montant;
            // The iterator's distance from the start is the line's index, and also its row in the
            // table.
            mettre_a_jour_ligne_tableau(int(existante - produits_ajoutes.begin()));
        } else {
            const auto montant = achat_calcul::montant_ligne(quantite, prix);
            if (!montant)
                throw std::invalid_argument("montant de la ligne hors limites");
            LignePanierAchat l{*produit_courant_id, produit_courant_nom.value_or(QString()), quantite, prix, unite,
                               *montant};
            // The amount has already been checked, so the vector and the table receive the line
            // one after the other and stay in step.
            produits_ajoutes.push_back(l);
            ajouter_ligne_tableau(l);
        }
        // The product and its unit stay selected, so the same product can be added again in
        // another unit without a new search.
        quantite_input->setValue(1);
        prix_input->setValue(0);
        // The two resets above do not replace this call: valueChanged is emitted when a value
        // really changes, so an entry of 1 at price 0 would leave the old total on screen.
        calculer_montant_total();
        btn_valider->setEnabled(!produits_ajoutes.empty());
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"),
                              traduire_erreur_db(e, QStringLiteral("le produit n'a pas été ajouté"),
                                                 QStringLiteral("AchatDialog::ajouter_produit")));
    }
}

void AchatDialog::ajouter_ligne_tableau(const LignePanierAchat& produit_data)
{
    // The row count before insertion is the index of the new last row, matching the line just
    // appended to the vector.
    const int row = table_produits->rowCount();
    table_produits->insertRow(row);
    table_produits->setItem(row, 0, cellule(produit_data.nom, false));
    table_produits->setItem(row, 1, cellule(quantite_texte(produit_data.quantite), true));
    table_produits->setItem(row, 2, cellule(produit_data.unite, false));
    table_produits->setItem(row, 3, cellule(prix_unitaire_texte(produit_data.prix_unitaire) + QStringLiteral(" F"), true));
    table_produits->setItem(row, 4, cellule_montant(produit_data.montant));
}

void AchatDialog::mettre_a_jour_ligne_tableau(int index)
{
    // An index outside the cart is ignored; the cast to an unsigned type is made after the
    // negative case has been ruled out.
    if (index < 0 || std::size_t(index) >= produits_ajoutes.size())
        return;
    LignePanierAchat& l = produits_ajoutes[std::size_t(index)];
    // Should the amount be out of limits, the previous one is kept. The merge in
    // ajouter_produit_panier has already refused that case, so here it is a fallback.
    l.montant = achat_calcul::montant_ligne(l.quantite, l.prix_unitaire).value_or(l.montant);
    // Quantity and amount are the cells a merge can change, because product, unit and price are
    // the same by the conditions of the merge. setItem deletes the items they replace.
    table_produits->setItem(index, 1, cellule(quantite_texte(l.quantite), true));
    table_produits->setItem(index, 4, cellule_montant(l.montant));
}

// Adds up the amounts stored in the lines instead of multiplying again, so the total always equals
// the sum of the column on screen. The sum is made in whole numbers; the double is for the display
// and for the payment dialog.
double AchatDialog::calculer_montant_total()
{
    qint64 total = 0;
    for (const LignePanierAchat& l : produits_ajoutes)
        total += l.montant;
    label_total_facture->setText(QStringLiteral("Total: ") + montant_texte(double(total)));
    if (header)
        header->set_total(double(total));
    return double(total);
}

// ---- recording ----------------------------------------------------------------------------

void AchatDialog::_valider_achat()
{
    // Covers a call with nothing to buy, whatever the state of the button.
    if (produits_ajoutes.empty())
        return;
    // Computed again at this point, so the payment dialog starts from the cart as it stands and
    // the label agrees with it.
    const double total = calculer_montant_total();
    PaiementDialog dialog(total, this);
    // The confirmation calls _finaliser_achat directly, while exec() is still running. The
    // purchase is thus recorded with the payment dialog still alive, and control comes back to
    // exec() afterwards.
    connect(&dialog, &PaiementDialog::paiement_confirme, this, &AchatDialog::_finaliser_achat);
    dialog.exec();
}

// Records the purchase from the cart and the payment just confirmed. On failure it returns with
// this window open and produits_ajoutes intact, so the user can correct and validate again. On
// success it reports and closes the window.
void AchatDialog::_finaliser_achat(const QString& mode_paiement, const QString& mode_label, double montant_paye,
                                   double reste)
{
    std::optional<qint64> id_achat;
    std::optional<QString> numero_facture;
    try {
        const std::optional<qint64> fournisseur_id = fournisseur_choisi();
        // A number left blank stays an empty optional, so no invoice number is recorded rather
        // than an empty one, and the final message leaves out its line.
        const QString numero = lire_texte(numero_facture_input->text());
        if (!numero.isEmpty())
            numero_facture = numero;
        // The controller has a cart of its own, rebuilt here from the window's lines. Without this
        // reset, validating again after a failure would add the same lines a second time.
        controller->reinitialiser_panier();
        for (const LignePanierAchat& l : produits_ajoutes)
            controller->ajouter_produit_achat(l.produit_id, l.quantite, l.unite, l.prix_unitaire);
        id_achat = controller->valider_achat_dialogue(fournisseur_id, mode_paiement, montant_paye, numero_facture);
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"),
                              QStringLiteral("❌ ") + traduire_erreur_db(e, {}, QStringLiteral("Validation achat")));
        return;
    }
    // No exception does not mean success: an empty result or an id of 0 is also a failure, and the
    // window stays open.
    if (!id_achat || *id_achat == 0) {
        boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("❌ Échec de la validation"));
        return;
    }
    // The amounts as stored: the text never tells of a debt recorded nowhere.
    double paye = montant_paye;
    double du = reste;
    // The purchase is already recorded at this point, so a failed read must not be announced as a
    // failed purchase. The message then falls back on the figures given by the payment dialog.
    try {
        if (const auto stocke = controller->get_achat_by_id(*id_achat)) {
            paye = stocke->montant_paye;
            du = stocke->reste;
        }
    } catch (const std::exception& e) {
        console(QStringLiteral("❌ Relecture achat: ") + QString::fromUtf8(e.what()));
    }
    // arg() fills the %1 of this first line before the lines are joined, so the %1 of the invoice
    // line is the one left for the message box to replace.
    QStringList lignes{QStringLiteral("✅ Achat #%1 validé !").arg(*id_achat), QStringLiteral("Mode: ") + mode_label};
    // The deposit and the remainder are shown when something is still owed. For 10,000 with 4,000
    // paid, du is 6,000 and both lines appear; when du is 0, the message has just the purchase
    // number, the mode and possibly the invoice number.
    if (du > 0) {
        lignes << QStringLiteral("Acompte: ") + grouped_comma(paye) + QStringLiteral(" FCFA")
               << QStringLiteral("Reste à payer: ") + grouped_comma(du) + QStringLiteral(" FCFA");
    }
    // The supplier's number is a stored text: the sentence names it.
    if (numero_facture)
        lignes << QStringLiteral("🧾 Facture fournisseur: %1");
    boite::information(this, QStringLiteral("Succès"),
                       {lignes.join(QLatin1Char('\n')), boite::Nom{numero_facture.value_or(QString())}});
    // Comes last, once the message has been closed, and ends the window with an accepted result,
    // which tells the caller that a purchase was recorded.
    accept();
}

} // namespace achats
