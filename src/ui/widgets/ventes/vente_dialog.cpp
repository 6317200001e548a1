/*
 * Runs the sales window: find a product, put it in a cart, take off a discount and record the
 * sale. A search or a picked suggestion goes to afficher_produit, which stores produit_courant;
 * ajouter_produit_panier turns it into a line of produits_vente, and the table and totals are
 * refreshed from there. That cart belongs to the window, and the controller sees it only when
 * valider_vente copies it over line by line. Row n of the table stands for entry n of
 * produits_vente, so both must change together. The widgets have to be built before the signals
 * are connected and before the customer list and the suggestions are filled.
 */
#include "ui/widgets/ventes/vente_dialog.h"
#include "ui/widgets/inputs/liste_bornee.h"
#include "ui/widgets/inputs/debut_montre.h"

#include "core/db/base.h"
#include "core/db/config.h"
#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "core/db/models/produit_recherche.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/utils/devise_utils.h"
#include "core/utils/texte_saisi.h"
#include "ui/theme/icone.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/client/client_dialog.h"
#include "ui/widgets/inputs/choix_coupe.h"
#include "ui/widgets/ventes/journal_vente_widget.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include "ui/widgets/inputs/input_support.h"
#include "ui/widgets/inputs/spin_nombre.h"

#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// ",.0f": whole francs, a tie to the even neighbour, commas between groups.
QString f0(double montant)
{
    return grouped_comma(montant);
}

// Gives the wording for message boxes, while console lines use e.what() directly. Errors that
// est_erreur_pilote recognises also pass the phrase saying that the sale was not recorded.
QString texte(const std::exception& e)
{
    return est_erreur_pilote(e) ? phrase_pour_exception(e, QStringLiteral("la vente n'a pas été enregistrée"))
                                : phrase_pour_exception(e);
}

// Bare declarations, to be wrapped in a selector by each user. The styles below carry their own
// selector and braces and can be set as they are.
const QString STYLE_SPIN = QStringLiteral(
    "background-color: #ffffff; color: #1f2937; border: 1px solid #e5e7eb; border-radius: 3px;"
    " padding: 0px 3px; font-size: 11px;");
const QString STYLE_LEGENDE = QStringLiteral("QWidget { color: #374151; font-weight: 500; font-size: 11px; }");
const QString STOCK_VERT = QStringLiteral("QWidget { color: #10b981; font-size: 11px; font-weight: 600; }");
const QString STOCK_ROUGE = QStringLiteral("QWidget { color: #ef4444; font-size: 11px; font-weight: 600; }");

// The cells are made read-only because an edit in the table would not reach produits_vente, and
// the cart and its display would then differ. The new item has no owner until setItem gives it to
// the table.
QTableWidgetItem* cellule(const QString& t)
{
    auto* item = new QTableWidgetItem(t);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

// ---- suggestion delegate ------------------------------------------------------

ProductCompletionDelegateVente::ProductCompletionDelegateVente(QObject* parent) : QStyledItemDelegate(parent) {}

QSize ProductCompletionDelegateVente::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {250, 45};
}

// An empty path stays empty and an absolute one is returned unchanged; a relative one is taken
// from the application folder, so "images/riz.png" under "/opt/app" gives
// "/opt/app/images/riz.png". The file is not looked for here: afficher_produit tests that itself.
QString ProductCompletionDelegateVente::chemin_image(const QString& stocke)
{
    if (stocke.isEmpty())
        return {};
    return QDir::isAbsolutePath(stocke) ? stocke : QDir(get_app_base_dir()).filePath(stocke);
}

void ProductCompletionDelegateVente::draw_fallback_icon(QPainter* painter, const QRect& rect) const
{
    VignettesProduit::dessiner_boite(painter, rect);
}

void ProductCompletionDelegateVente::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    const QString nom = index.data(Qt::DisplayRole).toString();
    // An entry without a name has nothing for the custom drawing to show, so it is left to the
    // standard delegate.
    if (nom.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Static, so the measurements are built once and reused for each row painted. They have to fit
    // the 45 pixel row height given by sizeHint.
    static const MiseSuggestion mise{.marges = QMargins(3, 3, 3, 3), .cote_image = 30, .texte_x = 35,
                                     .marge_droite = 3, .ligne_detail = 18, .taille_nom = 9, .taille_detail = 7};
    // A missing price is told apart from a price of 0: without RolePrix data the detail line stays
    // empty, whereas a stored 0 is shown as "0 F".
    const QVariant prix = index.data(RolePrix);
    const LigneSuggestion ligne{nom, prix.isValid() ? f0(prix.toDouble()) + QStringLiteral(" F") : QString(),
                           QColor(Qt::gray), chemin_image(index.data(RoleImage).toString())};
    peindre_suggestion(painter, option, mise, ligne, &m_vignettes);
}

// ---- window -------------------------------------------------------------------

VenteDialog::VenteDialog(VenteController* vente_controller, qint64 id_utilisateur_, QWidget* parent)
    : QDialog(parent), id_utilisateur(id_utilisateur_)
{
    // A controller passed in is used as it is and does not become a child of the window. One
    // created here has the window as its parent and is destroyed with it.
    controller = vente_controller ? vente_controller : new VenteController(id_utilisateur, this);
    setWindowTitle(QStringLiteral("🛒 Gestion des Ventes"));
    setFixedSize(800, 700);
    setModal(true);
    setStyleSheet(QStringLiteral(
        "QDialog { background-color: #f8fafc; }"
        "QTabWidget::pane { border: none; background: #f8fafc; }"
        "QTabBar::tab { background: #f1f5f9; color: #475569; padding: 8px 20px; margin-right: 2px;"
        " border-top-left-radius: 6px; border-top-right-radius: 6px; font-weight: 600; font-size: 12px; }"
        "QTabBar::tab:selected { background: white; color: #0A7F24; }"
        "QTabBar::tab:hover { background: #e2e8f0; }"));
    completion_model = new QStandardItemModel(this);
    // The order matters: setup_connections and charger_clients use widgets made by setup_ui, and
    // setup_autocompletion needs the search field as well as the model created just above.
    setup_ui();
    setup_connections();
    charger_clients();
    setup_autocompletion();
    setup_shortcuts();
}

// Both deletes run in the destructor body, while the search field still exists, because Qt
// destroys the child widgets later, in the base class destructors.
VenteDialog::~VenteDialog()
{
    // Made without a parent: the popup goes with the field, the completer
    // and delegate with the window.
    delete completer;
    delete delegate;
}

// The layout is installed on the window first, because setup_header and setup_footer fetch it
// again through layout(). The order of the calls is also the order on screen: header, tabs,
// footer.
void VenteDialog::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setup_header();
    tabs = new QTabWidget(this);
    nouvelle_vente_widget = setup_nouvelle_vente_widget();
    tabs->addTab(nouvelle_vente_widget, QStringLiteral("➕ Nouvelle Vente"));
    // The journal works with the same controller as the sale page, so both tabs share one source.
    journal_widget = new JournalVenteWidget(controller, this);
    tabs->addTab(journal_widget, QStringLiteral("📋 Journal des ventes"));
    layout->addWidget(tabs);
    setup_footer();
}

void VenteDialog::setup_header()
{
    auto* entete = new QFrame(this);
    entete->setObjectName(QStringLiteral("entete"));
    entete->setFixedHeight(50);
    entete->setStyleSheet(
        QStringLiteral("QFrame#entete { background-color: #0A7F24; border-bottom: 2px solid #065f1c; }"));
    auto* l = new QHBoxLayout(entete);
    l->setContentsMargins(10, 2, 10, 2);
    auto* titre = new QLabel(QStringLiteral("🛒 GESTION DES VENTES"), entete);
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 16px; font-weight: bold; color: white; }"));
    l->addWidget(titre);
    l->addStretch();
    label_total_global = new QLabel(QStringLiteral("0 FCFA"), entete);
    label_total_global->setStyleSheet(QStringLiteral(
        "QLabel { color: white; font-size: 14px; font-weight: bold; background-color: #059669;"
        " padding: 5px 10px; border-radius: 4px; }"));
    l->addWidget(label_total_global);
    btn_fermer = new QPushButton(QStringLiteral("✕"), entete);
    btn_fermer->setFixedSize(30, 30);
    btn_fermer->setCursor(Qt::PointingHandCursor);
    btn_fermer->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #ef4444; color: white; border: none; border-radius: 4px;"
        " font-size: 14px; font-weight: bold; } QPushButton:hover { background-color: #dc2626; }"));
    connect(btn_fermer, &QPushButton::clicked, this, &QDialog::reject);
    l->addWidget(btn_fermer);
    // The cast holds because setup_ui has already installed a QVBoxLayout on the window. Called
    // before that, layout() would return null.
    static_cast<QVBoxLayout*>(layout())->addWidget(entete);
}

QWidget* VenteDialog::setup_nouvelle_vente_widget()
{
    auto* page = new QWidget(this);
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(5, 5, 5, 5);
    l->setSpacing(5);
    // A braced list is evaluated from left to right, so the sections are built in the order in
    // which they are stacked. The setup functions create them as children of the window, and
    // addWidget then moves them under the page.
    for (QWidget* w : std::initializer_list<QWidget*>{setup_client_section(), setup_recherche_section(),
                                                      setup_info_produit_section(), setup_table_widget(),
                                                      setup_totals_section(), setup_action_buttons()})
        l->addWidget(w);
    return page;
}

void VenteDialog::setup_footer()
{
    auto* pied = new QFrame(this);
    pied->setObjectName(QStringLiteral("pied"));
    pied->setFixedHeight(30);
    pied->setStyleSheet(QStringLiteral("QFrame#pied { background-color: #f0f0f0; border-top: 1px solid #d1d5db; }"));
    auto* l = new QHBoxLayout(pied);
    l->setContentsMargins(10, 2, 10, 2);
    const QList<QPair<QString, QString>> aides = {{QStringLiteral("F2"), QStringLiteral("Valider")},
                                                  {QStringLiteral("F4"), QStringLiteral("Client")},
                                                  {QStringLiteral("F5"), QStringLiteral("Recherche")},
                                                  {QStringLiteral("Esc"), QStringLiteral("Fermer")}};
    // These hints are plain text with no link to the shortcuts themselves, so a key changed in
    // setup_shortcuts has to be changed here too.
    for (const auto& [touche, description] : aides) {
        auto* aide = new QLabel(QStringLiteral("<b>%1</b> %2").arg(touche, description), pied);
        aide->setStyleSheet(QStringLiteral("QWidget { color: #4b5563; font-size: 9px; padding: 2px 5px; background: white;"
                                           " border-radius: 3px; border: 1px solid #d1d5db; }"));
        l->addWidget(aide);
    }
    l->addStretch();
    total_global_footer = new QLabel(QStringLiteral("Total: 0 F"), pied);
    total_global_footer->setStyleSheet(QStringLiteral("QWidget { color: #0A7F24; font-size: 10px; font-weight: bold; }"));
    l->addWidget(total_global_footer);
    static_cast<QVBoxLayout*>(layout())->addWidget(pied);
}

// Must run once only, after setup_ui. A second run would connect each slot twice, and one click on
// the add button would then add the quantity twice.
void VenteDialog::setup_connections()
{
    connect(btn_recherche, &QPushButton::clicked, this, &VenteDialog::rechercher_produit);
    connect(recherche_input, &QLineEdit::returnPressed, this, &VenteDialog::rechercher_produit);
    connect(recherche_input, &QLineEdit::textChanged, this, &VenteDialog::update_autocompletion);
    connect(btn_ajouter, &QPushButton::clicked, this, &VenteDialog::ajouter_produit_panier);
    connect(btn_valider, &QPushButton::clicked, this, &VenteDialog::valider_vente);
    connect(btn_apply_discount, &QPushButton::clicked, this, &VenteDialog::appliquer_reduction);
    connect(btn_nouveau_client, &QPushButton::clicked, this, &VenteDialog::creer_nouveau_client);
    // This fires for changes made by code too, including the clear and addItems calls in
    // afficher_produit and effacer_produit. Those two methods empty produit_courant first, which
    // makes on_unite_change do nothing.
    connect(combo_unite, &QComboBox::currentIndexChanged, this, &VenteDialog::on_unite_change);
    // A line the controller refuses while the cart is copied stops the sale.
    connect(controller, &VenteController::erreur_signal, this, [this](const QString& m) { m_refus = m; });
}

// F2 calls valider_vente directly and not through the button, so the disabled state of the button
// does not stop it; the empty cart test inside valider_vente does.
void VenteDialog::setup_shortcuts()
{
    shortcut_f2 = new QShortcut(QKeySequence(QStringLiteral("F2")), this);
    connect(shortcut_f2, &QShortcut::activated, this, &VenteDialog::valider_vente);
    shortcut_f4 = new QShortcut(QKeySequence(QStringLiteral("F4")), this);
    connect(shortcut_f4, &QShortcut::activated, this, &VenteDialog::creer_nouveau_client);
    shortcut_f5 = new QShortcut(QKeySequence(QStringLiteral("F5")), this);
    // With recherche_input as the context object, Qt drops this connection when the field is
    // destroyed, so the lambda cannot run on a field that is gone.
    connect(shortcut_f5, &QShortcut::activated, recherche_input, [this] { recherche_input->setFocus(); });
    shortcut_esc = new QShortcut(QKeySequence(QStringLiteral("Esc")), this);
    connect(shortcut_esc, &QShortcut::activated, this, &QDialog::reject);
}

void VenteDialog::closeEvent(QCloseEvent* event)
{
    // Index 0 is the sale page, because setup_ui adds it first. The question is asked only when
    // that page is in front and the cart holds something; ignoring the event keeps the window open
    // with the cart unchanged.
    if (!produits_vente.empty() && tabs->currentIndex() == 0) {
        const auto r = boite::question(this, QStringLiteral("Confirmation"),
                                             QStringLiteral("Des articles dans le panier. Quitter ?"),
                                             QMessageBox::Yes | QMessageBox::No);
        if (r == QMessageBox::Yes)
            event->accept();
        else
            event->ignore();
        return;
    }
    event->accept();
}

// ---- customer -----------------------------------------------------------------

QFrame* VenteDialog::setup_client_section()
{
    auto* cadre = new QFrame(this);
    cadre->setObjectName(QStringLiteral("section_client"));
    cadre->setStyleSheet(QStringLiteral(
        "QFrame#section_client { background-color: white; border-radius: 6px; border: 1px solid #e2e8f0; }"));
    auto* l = new QHBoxLayout(cadre);
    l->setContentsMargins(8, 8, 8, 8);
    l->setSpacing(8);
    auto* legende = new QLabel(QStringLiteral("Client:"), cadre);
    legende->setStyleSheet(QStringLiteral("QWidget { color: #374151; font-weight: 500; font-size: 12px; }"));
    combo_client = new QComboBox(cadre);
    inputs::couper_le_choix(*combo_client);
    combo_client->setMinimumHeight(32);
    combo_client->setStyleSheet(QStringLiteral(
        "QComboBox { background-color: #ffffff; color: #1f2937; border: 1px solid #e5e7eb; border-radius: 4px;"
        " padding: 0px 5px; font-size: 12px; } QComboBox:focus { border: 2px solid #3b82f6; }"));
    btn_nouveau_client = new QPushButton(QStringLiteral("+"), cadre);
    btn_nouveau_client->setFixedSize(32, 32);
    btn_nouveau_client->setCursor(Qt::PointingHandCursor);
    btn_nouveau_client->setToolTip(QStringLiteral("Nouveau client"));
    btn_nouveau_client->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #10b981; color: white; border: none; border-radius: 4px; font-size: 14px;"
        " font-weight: bold; } QPushButton:hover { background-color: #059669; }"));
    l->addWidget(legende);
    l->addWidget(combo_client, 1);
    l->addWidget(btn_nouveau_client);
    return cadre;
}

// Rebuilds the list from nothing, so it can be called again after a customer is added without
// doubling names. The walk-in entry is always added first, outside the try block, and selected at
// the end; the query leaves that id out so that it does not appear twice.
void VenteDialog::charger_clients()
{
    combo_client->clear();
    // The walk-in customer: a sale without a named customer.
    combo_client->addItem(QStringLiteral("Client Standard"), VenteController::CLIENT_DIVERS);
    try {
        // The rows are gathered in a list within the session and put in the box only afterwards. A
        // query that fails halfway therefore adds no partial list of names.
        const auto clients = session_scope([](Session& s) {
            QList<QPair<QString, qint64>> liste;
            QSqlQuery q = s.exec(QStringLiteral("SELECT \"ID_Client\", \"Nom\" FROM \"Clients\" WHERE \"ID_Client\" <> ?"
                                                " ORDER BY \"Nom\""),
                                 {VenteController::CLIENT_DIVERS});
            // The query returns the id first and the name second, while the pair holds the name
            // first, as addItem expects it.
            while (q.next())
                liste.append({q.value(1).toString(), q.value(0).toLongLong()});
            return liste;
        });
        for (const auto& [nom, id] : clients)
            combo_client->addItem(nom, id);
    } catch (const std::exception& e) {
        // Only the walk-in customer stays offered: no guessed ids.
        platform::console(QStringLiteral("❌ Erreur chargement clients: ") + QString::fromUtf8(e.what()));
    }
    combo_client->setCurrentIndex(0);
}

void VenteDialog::creer_nouveau_client()
{
    try {
        // This dialog knows no role: its customer window lets the user add
        // a customer and refuses the rest.
        ClientDialog fenetre(this, controller->utilisateur());
        // exec blocks until the customer window is closed. The list is then reloaded whatever the
        // user did there, because the result is not examined; after an exception the method
        // returns early and the current list stays as it was.
        fenetre.exec();
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur fenêtre clients: ") + QString::fromUtf8(e.what()));
        return;
    }
    charger_clients();
}

QFrame* VenteDialog::setup_action_buttons()
{
    auto* cadre = new QFrame(this);
    auto* l = new QHBoxLayout(cadre);
    l->setContentsMargins(0, 5, 0, 5);
    l->setSpacing(5);
    btn_annuler = new QPushButton(QStringLiteral("Annuler"), cadre);
    btn_annuler->setFixedSize(80, 32);
    btn_annuler->setCursor(Qt::PointingHandCursor);
    btn_annuler->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #f1f5f9; color: #374151; border: 1px solid #d1d5db; border-radius: 4px;"
        " font-size: 11px; font-weight: 600; } QPushButton:hover { background-color: #e5e7eb; }"));
    connect(btn_annuler, &QPushButton::clicked, this, &QDialog::reject);
    btn_valider = new QPushButton(QStringLiteral("Valider la vente"), cadre);
    btn_valider->setFixedSize(120, 36);
    btn_valider->setCursor(Qt::PointingHandCursor);
    // Starts disabled because the cart is empty; ajouter_produit_panier enables it once a line has
    // been added.
    btn_valider->setEnabled(false);
    btn_valider->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #0A7F24; color: white; border: none; border-radius: 4px; font-size: 12px;"
        " font-weight: 600; } QPushButton:hover { background-color: #065f1c; }"
        " QPushButton:disabled { background-color: #9ca3af; }"));
    l->addWidget(btn_annuler);
    l->addStretch();
    l->addWidget(btn_valider);
    return cadre;
}

// ---- search -------------------------------------------------------------------

QFrame* VenteDialog::setup_recherche_section()
{
    auto* cadre = new QFrame(this);
    cadre->setObjectName(QStringLiteral("section_recherche"));
    cadre->setStyleSheet(QStringLiteral(
        "QFrame#section_recherche { background-color: white; border-radius: 6px; border: 1px solid #e2e8f0; }"));
    auto* l = new QHBoxLayout(cadre);
    l->setContentsMargins(8, 8, 8, 8);
    l->setSpacing(8);
    recherche_input = new QLineEdit(cadre);
    recherche_input->setPlaceholderText(QStringLiteral("Rechercher un produit (code ou nom)..."));
    recherche_input->setMinimumHeight(32);
    recherche_input->setStyleSheet(QStringLiteral(
        "QLineEdit { background-color: #ffffff; color: #1f2937; border: 1px solid #e5e7eb; border-radius: 4px;"
        " padding: 0px 8px; font-size: 12px; } QLineEdit:focus { border: 2px solid #3b82f6; }"));
    btn_recherche = new QPushButton(cadre);
    btn_recherche->setFixedSize(32, 32);
    btn_recherche->setCursor(Qt::PointingHandCursor);
    btn_recherche->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #3b82f6; border: none; border-radius: 4px; }"
        " QPushButton:hover { background-color: #2563eb; }"));
    btn_recherche->setIcon(theme::icone(QStringLiteral("fa5s.search"), QStringLiteral("white")));
    btn_recherche->setIconSize(QSize(16, 16));
    l->addWidget(recherche_input, 1);
    l->addWidget(btn_recherche);
    return cadre;
}

// Connects the search field to a popup fed by completion_model. The completer filters that model
// again by the typed text, so its settings have to accept what the SQL query returns: case is
// ignored and the text may stand anywhere in the name. A stricter filter here would hide rows that
// the query found.
void VenteDialog::setup_autocompletion()
{
    completer = new QCompleter();
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setMaxVisibleItems(5);
    completer->setModel(completion_model);
    // setItemDelegate does not take ownership, which is why the pointer is kept and deleted in the
    // destructor.
    delegate = new ProductCompletionDelegateVente();
    QAbstractItemView* popup = completer->popup();
    popup->setItemDelegate(delegate);
    popup->setMinimumSize(300, 250);
    popup->setStyleSheet(QStringLiteral(
        "QListView { background-color: white; border: 1px solid #e2e8f0; border-radius: 3px; outline: none; }"
        "QListView::item { padding: 2px; border-bottom: 1px solid #f1f5f9; }"
        "QListView::item:selected { background-color: #3b82f6; color: white; }"));
    recherche_input->setCompleter(completer);
    // activated exists with a text and with a model index, so the overload has to be named. The
    // index form is needed because the product id is stored in the item data, and two products may
    // share a name.
    connect(completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            &VenteDialog::on_produit_autocomplete_selected);
    load_suggestions_initiales();
}

// Replaces the suggestion list: with no text it offers the first 20 named products in name order,
// with a text up to 10 names that contain it. Exceptions pass through to the caller, and since the
// model is cleared only after the session has returned, they leave the previous suggestions in
// place.
void VenteDialog::remplir_suggestions(const std::optional<QString>& contient)
{
    // Read whole before the model changes: a failed query keeps the old list.
    struct Ligne { qint64 id; QString nom; double prix; QString image; };
    const auto lignes = session_scope(
        [&](Session& s) {
            QList<Ligne> out;
            // Runs one SELECT with the given condition and adds its rows to out. The limit is
            // bound last because its placeholder comes last in the SQL. The result is the number
            // of rows read, not kept: a row with an empty name is skipped but still counted.
            const auto lire = [&](const QString& ou, const QVariantList& binds, int nombre) {
                QVariantList valeurs = binds;
                valeurs << nombre;
                QSqlQuery q = s.exec(QStringLiteral("SELECT id, nom, prix_unitaire, chemin_image FROM produit WHERE %1"
                                                    " ORDER BY nom, id LIMIT ?")
                                         .arg(ou),
                                     valeurs);
                int lus = 0;
                for (; q.next(); ++lus)
                    if (const QString nom = q.value(1).toString(); !nom.isEmpty())
                        out.append({q.value(0).toLongLong(), nom, q.value(2).toDouble(), q.value(3).toString()});
                return lus;
            };
            if (!contient) {
                lire(QStringLiteral("nom IS NOT NULL AND nom <> ''"), {}, 20);
                return out;
            }
            // A rare text is found by the substring index, not by reading
            // every name.
            recherche_produit::lire_dans_l_ordre(
                s, QStringLiteral("produit"), *contient, recherche_produit::NOM, recherche_produit::Casse::Ascii, 10,
                [&](const recherche_produit::Restriction& r, int reste) {
                    // The placeholders are filled in the order in which they appear: the pattern
                    // for LIKE, then the values of the extra condition, then the limit that lire
                    // appends. A condition added to this text has to keep that order. The ESCAPE
                    // clause makes the backslash the escape character within the pattern.
                    QString ou = QStringLiteral("nom LIKE ? ESCAPE '\\'");
                    if (!r.condition.isEmpty())
                        ou += QStringLiteral(" AND ") + r.condition;
                    return lire(ou, QVariantList{motif_contient(*contient)} + r.binds, reste);
                });
            return out;
        },
        Verrou::Lecture);
    completion_model->clear();
    for (const Ligne& l : lignes) {
        // appendRow passes the item to the model, which deletes it at the next clear. The three
        // roles are the ones read back elsewhere: the price and image by the delegate when it
        // paints, the id when a suggestion is picked.
        auto* item = new QStandardItem(l.nom);
        item->setData(l.id, ProductCompletionDelegateVente::RoleId);
        item->setData(l.prix, ProductCompletionDelegateVente::RolePrix);
        item->setData(l.image, ProductCompletionDelegateVente::RoleImage);
        item->setEditable(false);
        completion_model->appendRow(item);
    }
}

void VenteDialog::load_suggestions_initiales()
{
    try {
        // nullopt asks for the general list, which is not the same as searching for an empty text.
        // A failure is only logged, because the suggestions are an aid and the search button does
        // not depend on them.
        remplir_suggestions(std::nullopt);
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur chargement suggestions: ") + QString::fromUtf8(e.what()));
    }
}

void VenteDialog::update_autocompletion(const QString& tape)
{
    const QString text = lire_texte(tape);
    // Tested after lire_texte, so a field that it reduces to nothing brings back the starting list
    // and does not launch a search.
    if (text.isEmpty()) {
        load_suggestions_initiales();
        return;
    }
    try {
        remplir_suggestions(text);
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur autocomplétion: ") + QString::fromUtf8(e.what()));
    }
}

void VenteDialog::on_produit_autocomplete_selected(const QModelIndex& index)
{
    // The id before the text: setting the text refreshes the model.
    const qint64 id = index.data(ProductCompletionDelegateVente::RoleId).toLongLong();
    const QString nom = index.data(Qt::DisplayRole).toString();
    inputs::montrer_le_debut(*recherche_input, nom);
    // An item without RoleId data reads as 0. The field keeps the name, but no product is looked
    // up.
    if (id <= 0)
        return;
    try {
        // The product is read again by its id, so the entry shows what the controller returns now
        // and not the price kept in the suggestion. If it is no longer found, the entry is
        // emptied, so that the product shown before cannot be added under the newly chosen name.
        if (const auto p = controller->rechercher_produit_id(id))
            afficher_produit(*p);
        else
            effacer_produit();
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Exception recherche auto: ") + QString::fromUtf8(e.what()));
    }
}

void VenteDialog::rechercher_produit()
{
    const QString terme = lire_texte(recherche_input->text());
    if (terme.isEmpty())
        return;
    try {
        // A product that is found replaces the current entry. An unknown term empties the entry
        // and warns the user, while an exception shows a message and leaves the entry as it was.
        if (const auto p = controller->rechercher_produit(terme)) {
            afficher_produit(*p);
            return;
        }
        effacer_produit();
        boite::warning(this, QStringLiteral("Non trouvé"), {QStringLiteral("Aucun produit pour '%1'"), boite::Nom{terme}});
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("Erreur: ") + texte(e));
    }
}

// ---- product entry ------------------------------------------------------------

QFrame* VenteDialog::setup_info_produit_section()
{
    auto* cadre = new QFrame(this);
    cadre->setObjectName(QStringLiteral("section_produit"));
    cadre->setStyleSheet(QStringLiteral(
        "QFrame#section_produit { background-color: white; border-radius: 6px; border: 1px solid #e2e8f0; }"));
    auto* l = new QHBoxLayout(cadre);
    l->setContentsMargins(8, 8, 8, 8);
    l->setSpacing(8);

    label_image = new QLabel(QStringLiteral("📦"), cadre);
    label_image->setFixedSize(60, 60);
    label_image->setAlignment(Qt::AlignCenter);
    label_image->setStyleSheet(QStringLiteral(
        "QLabel { background-color: #f8fafc; border-radius: 4px; color: #6b7280; font-size: 10px;"
        " border: 1px solid #e2e8f0; }"));
    l->addWidget(label_image);

    auto* details = new QWidget(cadre);
    auto* g = new QGridLayout(details);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(4);
    auto legende = [details](const QString& t) {
        auto* lab = new QLabel(t, details);
        lab->setStyleSheet(STYLE_LEGENDE);
        return lab;
    };
    label_nom_produit = new QLabel(details);
    label_nom_produit->setStyleSheet(QStringLiteral(
        "QLabel { background-color: #f8fafc; border: 1px solid #e5e7eb; border-radius: 3px; padding: 4px 5px;"
        " color: #1f2937; font-size: 11px; min-height: 15px; }"));
    prix_input = new inputs::SpinNombre(inputs::SpinNombre::Genre::Quantite, details);
    // These bounds also apply to setValue, so a price filled in by code is held between 0 and
    // 1000000 just like a typed one. 0 is allowed here as the empty state; ajouter_produit_panier
    // refuses it.
    prix_input->setRange(0, 1000000);
    prix_input->setDecimals(2);
    prix_input->setSuffix(QStringLiteral(" F"));
    prix_input->setMinimumHeight(28);
    prix_input->setStyleSheet(QStringLiteral("QDoubleSpinBox { ") + STYLE_SPIN + QStringLiteral(" }"));
    qte_input = new inputs::SpinNombre(inputs::SpinNombre::Genre::Quantite, details);
    // The decimals must be set before the range. A spin box rounds its bounds to its decimals, two
    // by default, so 0.001 would become 0.00 and a quantity of 0 would be accepted.
    qte_input->setDecimals(3);
    qte_input->setRange(0.001, 1000);
    qte_input->setMinimumHeight(28);
    qte_input->setStyleSheet(QStringLiteral("QDoubleSpinBox { ") + STYLE_SPIN + QStringLiteral(" }"));
    combo_unite = new inputs::ListeBornee(inputs::CARACTERES_D_UNE_LISTE_DE_NOMS, details);
    combo_unite->setMinimumHeight(28);
    combo_unite->setStyleSheet(QStringLiteral("QComboBox { ") + STYLE_SPIN + QStringLiteral(" }"));
    stock_label = new QLabel(QStringLiteral("-"), details);
    stock_label->setStyleSheet(STOCK_VERT);
    g->addWidget(legende(QStringLiteral("Produit:")), 0, 0);
    g->addWidget(label_nom_produit, 0, 1, 1, 3);
    g->addWidget(legende(QStringLiteral("Prix U.:")), 1, 0);
    g->addWidget(prix_input, 1, 1);
    g->addWidget(legende(QStringLiteral("Qté:")), 1, 2);
    g->addWidget(qte_input, 1, 3);
    g->addWidget(legende(QStringLiteral("Unité:")), 2, 0);
    g->addWidget(combo_unite, 2, 1);
    g->addWidget(legende(QStringLiteral("Stock:")), 2, 2);
    g->addWidget(stock_label, 2, 3);
    l->addWidget(details, 1);

    btn_ajouter = new QPushButton(QStringLiteral("➕ Ajouter"), cadre);
    btn_ajouter->setFixedSize(100, 50);
    btn_ajouter->setCursor(Qt::PointingHandCursor);
    // Disabled until afficher_produit has a product to offer; effacer_produit disables it again.
    btn_ajouter->setEnabled(false);
    btn_ajouter->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #1E5AA8; color: white; border: none; border-radius: 8px; font-size: 13px;"
        " font-weight: 600; } QPushButton:hover { background-color: #163E73; }"
        " QPushButton:disabled { background-color: #9ca3af; } QPushButton:pressed { background-color: #0f2c4f; }"));
    l->addWidget(btn_ajouter);
    return cadre;
}

// Loads a product into the entry area. Rebuilding the unit list changes its index and so calls
// on_unite_change, which would write a price taken from the previous product. Hence the order:
// empty produit_courant, rebuild the units, set the price, and only then store the new product so
// that later unit changes have an effect.
void VenteDialog::afficher_produit(const ProduitTrouve& produit)
{
    label_nom_produit->setText(produit.nom);
    produit_courant.reset();   // no unit refill while the list is rebuilt
    qte_input->setValue(1);
    QPixmap image;
    const QString chemin = ProductCompletionDelegateVente::chemin_image(produit.image);
    // Three tests in a row: a path is given, the file exists, and it loads as an image. If one
    // fails, the box symbol is shown, so an unreadable file does not leave a blank square.
    if (!chemin.isEmpty() && QFileInfo::exists(chemin) && image.load(chemin)) {
        // 56 pixels fit in the 60 pixel label with its border. The proportions are kept, so a 200
        // by 100 picture becomes 56 by 28.
        label_image->setPixmap(image.scaled(56, 56, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        label_image->setPixmap(QPixmap());
        label_image->setText(QStringLiteral("📦"));
    }
    combo_unite->clear();
    // A product without units still gets one entry, since the unit text is part of what identifies
    // a cart line.
    combo_unite->addItems(produit.unites.isEmpty() ? QStringList{QStringLiteral("Pièce")} : produit.unites);
    combo_unite->setCurrentIndex(0);
    prix_input->setValue(produit.prix);
    stock_label->setText(float_text(produit.stock));
    // The limit itself counts as low: a stock of 5 is red, 5.5 is green.
    stock_label->setStyleSheet(produit.stock <= 5 ? STOCK_ROUGE : STOCK_VERT);
    produit_courant = produit;
    btn_ajouter->setEnabled(true);
}

// prix_unites runs parallel to the unit list, so the same index gives the price of the unit. The
// tests cover a rebuild in progress, the index -1 left by clear, and a price list shorter than the
// unit list; in these cases the price in the field stays.
void VenteDialog::on_unite_change(int index)
{
    // Another unit is priced as that unit sells, still editable.
    if (!produit_courant || index < 0 || index >= produit_courant->prix_unites.size())
        return;
    prix_input->setValue(produit_courant->prix_unites[index]);
}

// Returns the entry area to its empty state. produit_courant goes first, so that clearing the unit
// list cannot bring a price back, and the add button is disabled because there is nothing left to
// add.
void VenteDialog::effacer_produit()
{
    produit_courant.reset();
    label_nom_produit->clear();
    label_image->setPixmap(QPixmap());
    label_image->setText(QStringLiteral("📦"));
    combo_unite->clear();
    prix_input->setValue(0);
    qte_input->setValue(1);
    stock_label->setText(QStringLiteral("-"));
    btn_ajouter->setEnabled(false);
}

void VenteDialog::ajouter_produit_panier()
{
    // Unreadable text in the price or quantity ends the action here, before value() is used, so
    // the cart does not receive a number that differs from what the field shows.
    if (!inputs::champs_lisibles(this, {prix_input, qte_input}))
        return;
    if (!produit_courant || produit_courant->id == 0)
        return;
    try {
        const double quantite = qte_input->value();
        const double prix = prix_input->value();
        const QString unite = combo_unite->currentText();
        if (prix <= 0) {
            boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Prix > 0"));
            return;
        }
        // A line is identified by its product and its unit together. The same article sold by the
        // piece and by the box makes two lines, while a second entry in the same unit joins the
        // existing one.
        auto it = std::find_if(produits_vente.begin(), produits_vente.end(), [&](const LigneCartVente& l) {
            return l.produit_id == produit_courant->id && l.unite == unite;
        });
        if (it != produits_vente.end()) {
            // Two pieces at 500 followed by three more give one line of 5 and a total of 2500,
            // worked out again by mettre_a_jour_ligne_tableau. The position in the vector serves
            // as the row number.
            it->quantite += quantite;
            mettre_a_jour_ligne_tableau(int(it - produits_vente.begin()));
        } else {
            produits_vente.push_back({produit_courant->id, produit_courant->nom, quantite, prix, unite,
                                      double(arrondir_montant(quantite * prix))});
            // Goes with the push_back just above: the line is last in the vector and its row is
            // last in the table, which keeps the two numberings equal.
            ajouter_ligne_tableau(produits_vente.back());
        }
        qte_input->setValue(1);
        // The product stays selected, but its price returns to 0. A second press on the button
        // then meets the price test and adds nothing until a price is entered, or filled in by
        // choosing a product or another unit.
        prix_input->setValue(0);
        calculer_totaux();
        btn_valider->setEnabled(!produits_vente.empty());
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("Erreur: ") + texte(e));
    }
}

// ---- cart and totals ----------------------------------------------------------

QWidget* VenteDialog::setup_table_widget()
{
    auto* bloc = new QWidget(this);
    auto* l = new QVBoxLayout(bloc);
    l->setContentsMargins(0, 5, 0, 5);
    l->setSpacing(3);
    auto* titre = new QWidget(bloc);
    auto* lt = new QHBoxLayout(titre);
    lt->setContentsMargins(0, 0, 0, 0);
    auto* panier = new QLabel(QStringLiteral("Panier"), titre);
    panier->setStyleSheet(QStringLiteral("QWidget { font-size: 13px; font-weight: 600; color: #1e293b; }"));
    label_total_panier = new QLabel(QStringLiteral("Total: 0 F"), titre);
    label_total_panier->setStyleSheet(QStringLiteral("QWidget { font-size: 12px; font-weight: 600; color: #0A7F24; }"));
    lt->addWidget(panier);
    lt->addStretch();
    lt->addWidget(label_total_panier);
    // The column numbers are written out in ajouter_ligne_tableau and mettre_a_jour_ligne_tableau,
    // which uses 2 for the quantity and 4 for the total. Moving a column here means changing both.
    table_produits = new QTableWidget(0, 5, bloc);
    table_produits->setHorizontalHeaderLabels({QStringLiteral("Produit"), QStringLiteral("Prix U."),
                                               QStringLiteral("Qté"), QStringLiteral("Unité"), QStringLiteral("Total")});
    table_produits->horizontalHeader()->setStretchLastSection(true);
    table_produits->verticalHeader()->setDefaultSectionSize(35);
    table_produits->setMinimumHeight(150);
    table_produits->setStyleSheet(QStringLiteral(
        "QTableWidget { background-color: white; border: 1px solid #e2e8f0; border-radius: 4px; gridline-color: #f1f5f9;"
        " font-size: 11px; } QHeaderView::section { background-color: #f8fafc; color: #475569; padding: 4px;"
        " border: none; border-bottom: 1px solid #e2e8f0; font-weight: 600; font-size: 11px; }"));
    l->addWidget(titre);
    l->addWidget(table_produits);
    return bloc;
}

QFrame* VenteDialog::setup_totals_section()
{
    auto* cadre = new QFrame(this);
    cadre->setObjectName(QStringLiteral("section_totaux"));
    cadre->setStyleSheet(QStringLiteral(
        "QFrame#section_totaux { background-color: white; border-radius: 6px; border: 1px solid #e2e8f0; }"));
    auto* l = new QHBoxLayout(cadre);
    l->setContentsMargins(10, 8, 10, 8);
    auto* groupe = new QWidget(cadre);
    auto* lg = new QHBoxLayout(groupe);
    lg->setContentsMargins(0, 0, 0, 0);
    lg->setSpacing(5);
    auto* legende = new QLabel(QStringLiteral("Réduction:"), groupe);
    legende->setStyleSheet(QStringLiteral("QWidget { color: #374151; font-size: 12px; }"));
    discount_input = new QLineEdit(groupe);
    discount_input->setPlaceholderText(QStringLiteral("0"));
    inputs::preparer_champ_montant(discount_input);
    discount_input->setFixedWidth(60);
    discount_input->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    discount_input->setStyleSheet(QStringLiteral(
        "QLineEdit { border: 1px solid #e5e7eb; border-radius: 3px; padding: 4px; font-size: 12px; }"));
    discount_type = new QComboBox(groupe);
    // reduction_lue recognises a percentage by comparing with the text "%", and reads any other
    // choice as an amount in francs. Renaming the first entry would turn 10 percent into 10
    // francs.
    discount_type->addItems({QStringLiteral("%"), QStringLiteral("F")});
    discount_type->setFixedWidth(45);
    discount_type->setStyleSheet(QStringLiteral(
        "QComboBox { border: 1px solid #e5e7eb; border-radius: 3px; padding: 3px; font-size: 11px; }"));
    btn_apply_discount = new QPushButton(QStringLiteral("Appliquer"), groupe);
    btn_apply_discount->setFixedSize(70, 28);
    btn_apply_discount->setCursor(Qt::PointingHandCursor);
    btn_apply_discount->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #f59e0b; color: white; border: none; border-radius: 3px; font-size: 11px;"
        " font-weight: 600; } QPushButton:hover { background-color: #d97706; }"));
    lg->addWidget(legende);
    lg->addWidget(discount_input);
    lg->addWidget(discount_type);
    lg->addWidget(btn_apply_discount);

    auto* totaux = new QWidget(cadre);
    auto* lv = new QVBoxLayout(totaux);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->setSpacing(2);
    sous_total_label = new QLabel(QStringLiteral("Sous-total: 0 F"), totaux);
    discount_total_label = new QLabel(QStringLiteral("Réduction: 0 F"), totaux);
    total_label = new QLabel(QStringLiteral("TOTAL: 0 F"), totaux);
    sous_total_label->setStyleSheet(QStringLiteral("QWidget { color: #64748b; font-size: 11px; }"));
    discount_total_label->setStyleSheet(QStringLiteral("QWidget { color: #64748b; font-size: 11px; }"));
    total_label->setStyleSheet(QStringLiteral("QWidget { color: #0A7F24; font-size: 18px; font-weight: bold; }"));
    for (QLabel* lab : {sous_total_label, discount_total_label, total_label})
        lv->addWidget(lab, 0, Qt::AlignRight);
    l->addWidget(groupe);
    l->addStretch();
    l->addWidget(totaux);
    return cadre;
}

// Adds the row at the end, as push_back does for the cart, which keeps the row number equal to the
// index in produits_vente. Inserting or sorting rows on one side only would break the updates by
// index.
void VenteDialog::ajouter_ligne_tableau(const LigneCartVente& ligne)
{
    const int row = table_produits->rowCount();
    table_produits->insertRow(row);
    table_produits->setItem(row, 0, cellule(ligne.nom));
    table_produits->setItem(row, 1, cellule(f0(ligne.prix_unitaire)));
    table_produits->setItem(row, 2, cellule(float_text(ligne.quantite)));
    table_produits->setItem(row, 3, cellule(ligne.unite));
    table_produits->setItem(row, 4, cellule(f0(ligne.total)));
}

void VenteDialog::mettre_a_jour_ligne_tableau(int index)
{
    // at() throws on an index outside the cart, and the try block in ajouter_produit_panier turns
    // that into a message. The reference is needed because the new total has to be stored in the
    // cart itself.
    LigneCartVente& ligne = produits_vente.at(size_t(index));
    // Rounded as the controller rounds each line, so both totals agree.
    ligne.total = double(arrondir_montant(ligne.quantite * ligne.prix_unitaire));
    // Only the quantity and the total can have changed, so the other cells stay. setItem deletes
    // the item that was in the cell before.
    table_produits->setItem(index, 2, cellule(float_text(ligne.quantite)));
    table_produits->setItem(index, 4, cellule(f0(ligne.total)));
}

// Returns the discount in francs and, on request, the type and the number as typed. With a
// subtotal of 8000, "10" and "%" return 800 with valeur 10; "500" and "F" return 500 with valeur
// 500. Empty, unreadable, zero or negative input returns 0 and leaves both outputs untouched, so
// callers must set them beforehand. The result is not capped at the subtotal.
double VenteDialog::reduction_lue(double sous_total, QString* type, double* valeur) const
{
    const QString t = discount_input->text().trimmed();
    if (t.isEmpty())
        return 0.0;
    const MontantLu lu = inputs::lire_montant_champ(discount_input);
    if (!lu.ok() || *lu.valeur <= 0)
        return 0.0;
    const double val = *lu.valeur;
    const bool pourcentage = discount_type->currentText() == QLatin1String("%");
    if (type)
        *type = pourcentage ? VenteController::REDUCTION_POURCENTAGE : VenteController::REDUCTION_MONTANT;
    if (valeur)
        *valeur = val;
    return double(arrondir_montant(pourcentage ? sous_total * val / 100.0 : val));
}

// Recomputes all the total labels from the cart and the discount field, and returns the amount to
// pay. It has to be called after each change to the cart, as the labels do not follow by
// themselves.
double VenteDialog::calculer_totaux()
{
    if (produits_vente.empty()) {
        sous_total_label->setText(QStringLiteral("Sous-total: 0 F"));
        discount_total_label->setText(QStringLiteral("Réduction: 0 F"));
        total_label->setText(QStringLiteral("TOTAL: 0 F"));
        label_total_panier->setText(QStringLiteral("Total: 0 F"));
        label_total_global->setText(QStringLiteral("0 F"));
        total_global_footer->setText(QStringLiteral("0 F"));
        return 0.0;
    }
    double sous_total = 0.0;
    // Adds the line totals already rounded, and not quantity times price again, so the subtotal
    // equals the sum of the stored line totals behind the table.
    for (const LigneCartVente& l : produits_vente)
        sous_total += l.total;
    const double reduction = reduction_lue(sous_total);
    // A discount larger than the subtotal gives 0 and not a negative amount: 1500 off 1000 leaves
    // 0 to pay.
    const double total = std::max(0.0, sous_total - reduction);
    sous_total_label->setText(QStringLiteral("Sous-total: ") + f0(sous_total) + QStringLiteral(" F"));
    discount_total_label->setText(QStringLiteral("Réduction: ") + f0(reduction) + QStringLiteral(" F"));
    total_label->setText(QStringLiteral("TOTAL: ") + f0(total) + QStringLiteral(" F"));
    // The cart title shows the sum before the discount, whereas the header and the footer show the
    // amount to pay.
    label_total_panier->setText(QStringLiteral("Total: ") + f0(sous_total) + QStringLiteral(" F"));
    label_total_global->setText(f0(total) + QStringLiteral(" F"));
    total_global_footer->setText(f0(total) + QStringLiteral(" F"));
    return total;
}

void VenteDialog::appliquer_reduction()
{
    // Nothing is stored: the discount is read from its field at each recalculation. A value typed
    // without pressing the button thus takes effect at the next one, for example when a product is
    // added or the sale is confirmed.
    calculer_totaux();
}

// ---- validation ---------------------------------------------------------------

void VenteDialog::valider_vente()
{
    // Tested here as well as through the button state, because the F2 shortcut reaches this method
    // directly.
    if (produits_vente.empty()) {
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Panier vide"));
        return;
    }
    // Recalculated so that the labels and the question below include a discount that was typed but
    // not yet applied.
    const double total = calculer_totaux();
    platform::console(QStringLiteral("🔄 Synchronisation du panier (%1 produits)").arg(produits_vente.size()));
    // The controller may still hold the lines of an earlier attempt, for example one where the
    // user answered No. Without this reset they would be counted twice. The customer is set
    // afterwards, so the reset cannot undo that choice.
    controller->reinitialiser_vente();
    const QVariant client = combo_client->currentData();
    // Without valid data on the current entry, the sale goes to the walk-in customer.
    controller->id_client = client.isValid() ? client.toLongLong() : VenteController::CLIENT_DIVERS;
    for (const LigneCartVente& l : produits_vente) {
        platform::console(QStringLiteral("  ➕ Ajout: ") + l.nom + QStringLiteral(" x") + float_text(l.quantite)
                          + QLatin1Char(' ') + l.unite + QStringLiteral(" @ ") + float_text(l.prix_unitaire)
                          + QStringLiteral(" F"));
        // ajouter_produit reports a refusal through erreur_signal, which writes to m_refus.
        // Clearing it first ties the message to this line and not to an earlier error. Reading it
        // straight after the call works because the signal is delivered directly, within the call,
        // to an object in the same thread.
        m_refus.clear();
        controller->ajouter_produit(l.produit_id, l.nom, QString(), l.quantite, l.unite, l.prix_unitaire);
        // One refused line cancels the whole copy, so that a sale cannot go ahead with part of the
        // cart. Only the controller is emptied: the cart in the window stays, ready to be
        // corrected and tried again.
        if (!m_refus.isEmpty()) {
            controller->reinitialiser_vente();
            boite::critical(this, QStringLiteral("Erreur"),
                                  QStringLiteral("❌ Erreur lors de la validation:\n%1 : %2").arg(l.nom, m_refus));
            return;
        }
    }
    // The discount shown is the discount recorded.
    QString type;
    double valeur = 0.0;
    double sous_total = 0.0;
    for (const LigneCartVente& l : produits_vente)
        sous_total += l.total;
    // type and valeur are filled only when the result is above 0, which is the case tested here.
    // The controller receives what was typed, such as 10 with REDUCTION_POURCENTAGE, and not the
    // 800 francs that it makes on a subtotal of 8000.
    if (reduction_lue(sous_total, &type, &valeur) > 0) {
        m_refus.clear();
        controller->appliquer_reduction(valeur, type);
        if (!m_refus.isEmpty()) {
            controller->reinitialiser_vente();
            boite::critical(this, QStringLiteral("Erreur"),
                                  QStringLiteral("❌ Erreur lors de la validation:\n") + m_refus);
            return;
        }
    }

    const auto reponse = boite::question(
        this, QStringLiteral("Confirmation"),
        QStringLiteral("Valider la vente ?\nTotal: %1 F\nProduits: %2").arg(f0(total)).arg(produits_vente.size()),
        QMessageBox::Yes | QMessageBox::No);
    // After No, the window keeps its cart and the controller keeps the copied lines; the reset at
    // the start of the next attempt removes them.
    if (reponse != QMessageBox::Yes)
        return;

    try {
        const std::optional<qint64> facture_id = controller->valider_vente();
        // An empty result and an id of 0 both count as failure. The window then stays open with
        // its cart, so the sale can be tried again.
        if (facture_id && *facture_id != 0) {
            platform::console(QStringLiteral("✅ Vente validée - Facture #%1").arg(*facture_id));
            // Emitted before the success message, which blocks until it is dismissed, so directly
            // connected slots get the invoice id without waiting for the user. accept comes last
            // and closes the window.
            emit vente_validee(*facture_id);
            boite::information(this, QStringLiteral("Succès"),
                                     QStringLiteral("✅ Vente #%1 validée avec succès !\nTotal: %2 F")
                                         .arg(*facture_id)
                                         .arg(f0(total)));
            accept();
        } else {
            boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("❌ Échec de la validation de la vente"));
        }
    } catch (const std::exception& e) {
        // The console gets the raw error text and the user gets the phrase built by texte. The
        // window is not closed, so the cart is still there after the error.
        platform::console(QStringLiteral("❌ Exception validation: ") + QString::fromUtf8(e.what()));
        boite::critical(this, QStringLiteral("Erreur"),
                              QStringLiteral("❌ Erreur lors de la validation:\n") + texte(e));
    }
}
