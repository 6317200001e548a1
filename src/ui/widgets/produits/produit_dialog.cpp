/*
 * Runs the frameless stock window: figure cards, a search box and the paged product table, with
 * the forms and dialogs that add, edit, show, delete and import products. The constructor makes
 * the controller first, then the widgets that read through it, then loads the list. Table signals,
 * header buttons and shortcuts lead to action methods that open modal windows and catch what those
 * throw. A successful add, edit or delete, and the end of an import window, reload the list and
 * then emit produit_modifie. reject() closes the controller and turns the flags set by saves into
 * the dialog's result.
 */
#include "ui/widgets/produits/produit_dialog.h"

#include "ui/widgets/boite_texte.h"
#include "ui/widgets/buttons/taille_bouton.h"

#include "ui/widgets/glisseur_fenetre.h"

#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "ui/theme/icone.h"
#include "ui/widgets/produits/details/produit_details_dialog.h"
#include "ui/widgets/produits/excel_import_widget.h"
#include "ui/widgets/produits/product_form.h"
#include "ui/widgets/produits/product_table_widget.h"

#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <xlsxwriter.h>

#include <stdexcept>

using namespace produit_dialog_couleurs;

namespace {

// Wraps a colour constant for use in arg(). fromLatin1 reads one byte per character, so the
// constants must stay plain names or "#rrggbb" text.
QString c(const char* couleur)
{
    return QString::fromLatin1(couleur);
}

// A required key of the form's record; its absence is the error shown.
QVariant requis(const QVariantMap& data, const QString& cle)
{
    // Checks only that the key is there: a null or empty value passes. The exception is a
    // std::exception, so the catch in modifier_produit_depuis_formulaire() shows it; a record
    // without "nom" gives "Champ manquant : nom".
    const auto it = data.constFind(cle);
    if (it == data.constEnd())
        throw std::invalid_argument(QStringLiteral("Champ manquant : %1").arg(cle).toStdString());
    return *it;
}

// Shared by the header's four buttons. The icon is drawn white whatever the style, so `style`
// needs a background that white stands out on. The parent owns the button; the caller adds it to a
// layout and connects it.
QPushButton* bouton_entete(QWidget* parent, const QString& texte, const QString& icone, QSize taille,
                           const QString& style)
{
    auto* b = new QPushButton(texte, parent);
    b->setIcon(theme::icone(icone, QStringLiteral("white")));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(style);
    fixer_taille_bouton(b, taille);
    return b;
}

} // namespace

ProduitDialog::ProduitDialog(QWidget* parent, const QString& utilisateur, const QString& url)
    : QDialog(parent), m_utilisateur(utilisateur)
{
    // Must come before setup_ui(), which already calls compteur_liste() on the controller while
    // wiring the table, and before charger_produits(), whose reads go through it.
    controller = std::make_unique<produit_controllers::ProduitController>(url);
    setWindowTitle(QStringLiteral("📦 Gestion des Produits - PelvorPOS 360"));
    // Frameless removes the system title bar, so the header built in setup_header() carries the
    // window's own title, minimise and close buttons.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setFixedSize(1100, 700);
    setModal(true);
    // Held as a replaceable function, so another way of choosing the path can be put in its place.
    // getOpenFileName returns an empty string when the user cancels, which importer_excel() takes
    // as "do nothing".
    choisir_fichier = [](QWidget* p) {
        return QFileDialog::getOpenFileName(p, QStringLiteral("Sélectionner un fichier Excel"), QDir::homePath(),
                                            QStringLiteral("Fichiers Excel (*.xlsx)"));
    };
    setup_ui();
    // Needs the search box, the table and the four card labels, so it can only follow setup_ui().
    // A failed first load is reported in a message box and the window still opens, its cards at
    // their starting zeros.
    charger_produits();
    setup_shortcuts();
    setup_animations();
}

ProduitDialog::~ProduitDialog() = default;

void ProduitDialog::setup_ui()
{
    // Passing `this` installs the layout on the dialog, which is what lets setup_header() reach it
    // through layout(). The header is added there first and the body at the end of this method, so
    // this order puts the header on top.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setup_header();

    auto* body = new QFrame(this);
    body->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border-bottom-left-radius: 4px; "
                                       "border-bottom-right-radius: 4px; }")
                            .arg(c(BG_PRIMARY)));
    auto* body_layout = new QVBoxLayout(body);
    body_layout->setContentsMargins(8, 8, 8, 8);
    body_layout->setSpacing(8);
    setup_stats(body_layout);
    setup_search_bar(body_layout);

    // Made without a parent; body_layout->addWidget() below hands it to the body frame, which then
    // owns it.
    table_widget = new ProductTableWidget;
    connect(table_widget, &ProductTableWidget::produit_clicked, this, &ProduitDialog::afficher_details);
    connect(table_widget, &ProductTableWidget::produit_modifier, this, &ProduitDialog::ouvrir_formulaire_modification);
    connect(table_widget, &ProductTableWidget::produit_supprimer, this, &ProduitDialog::supprimer_produit);
    // The list is read a page at a time through the dialog's controller, so
    // it follows the database the dialog was opened on.
    table_widget->set_source(
        [this](const QString& terme, const std::optional<produit_controllers::produit_commun::PositionListe>& apres, int nombre) {
            // Runs later, whenever the table asks for a page, so the controller is reached through
            // `this` at each call. compteur_liste() below is different: it is called once, here,
            // and the table runs the function it returns off the GUI thread.
            return controller->lire_page(terme, apres, nombre);
        },
        [this](const QString& terme) { return controller->resumer_liste(terme); }, controller->compteur_liste(),
        [this](const QString& terme) { return controller->compter_liste_rapide(terme); });
    table_widget->setStyleSheet(
        QStringLiteral("QTableView { background-color: %1; border: 1px solid %2; border-radius: 4px; "
                       "gridline-color: transparent; } QTableView::item { padding: 8px; }")
            .arg(c(SURFACE_WHITE), c(BORDER_LIGHT)));
    body_layout->addWidget(table_widget);
    layout->addWidget(body);
}

// Call it only once setup_ui() has installed the dialog's layout, since the last line adds the
// header through layout().
void ProduitDialog::setup_header()
{
    header = new QFrame(this);
    header->setFixedHeight(70);
    header->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border-top-left-radius: 4px; "
                                         "border-top-right-radius: 4px; }")
                              .arg(c(PELVOR_BLUE)));
    glisseur = new GlisseurFenetre(this, {header, this});
    auto* l = new QHBoxLayout(header);
    l->setContentsMargins(8, 0, 8, 0);

    auto* logo = new QLabel(header);
    logo->setPixmap(theme::icone(QStringLiteral("fa5s.cube"), QStringLiteral("white")).pixmap(32, 32));
    auto* titre = new QLabel(QStringLiteral("PELVORPOS 360 · PRODUITS"), header);
    titre->setStyleSheet(
        QStringLiteral("QLabel { color: white; font-size: 20px; font-weight: 600; letter-spacing: 0.5px; }"));

    btn_ajouter = bouton_entete(
        header, QStringLiteral("  NOUVEAU PRODUIT  "), QStringLiteral("fa5s.plus-circle"), {160, 40},
        QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: 4px; "
                       "font-size: 12px; font-weight: 600; } QPushButton:hover { background-color: #e68a00; }")
            .arg(c(PELVOR_ORANGE)));
    // "#004a8dCC" is RGB plus alpha: written as rgba so Qt does not read it as ARGB.
    btn_import = bouton_entete(
        header, QStringLiteral("  IMPORTER  "), QStringLiteral("fa5s.file-excel"), {120, 40},
        QStringLiteral("QPushButton { background-color: rgba(0, 74, 141, 204); color: white; border: none; "
                       "border-radius: 4px; font-size: 12px; font-weight: 600; } "
                       "QPushButton:hover { background-color: %1; }")
            .arg(c(PELVOR_BLUE)));
    const QString style_fenetre =
        QStringLiteral("QPushButton { background-color: rgba(255, 255, 255, 0.1); border: none; border-radius: 4px; } "
                       "QPushButton:hover { background-color: rgba(255, 255, 255, 0.2); }");
    btn_minimize = bouton_entete(header, QString(), QStringLiteral("fa5s.window-minimize"), {35, 35}, style_fenetre);
    btn_fermer = bouton_entete(header, QString(), QStringLiteral("fa5s.times"), {35, 35}, style_fenetre);

    l->addWidget(logo);
    l->addWidget(titre);
    l->addStretch();
    l->addWidget(btn_ajouter);
    l->addWidget(btn_import);
    l->addWidget(btn_minimize);
    l->addWidget(btn_fermer);

    connect(btn_ajouter, &QPushButton::clicked, this, &ProduitDialog::ouvrir_formulaire_ajout);
    connect(btn_import, &QPushButton::clicked, this, &ProduitDialog::importer_excel);
    connect(btn_minimize, &QPushButton::clicked, this, &QWidget::showMinimized);
    // Closing goes through reject(), as Esc does, so the controller is closed and the result
    // worked out in one place.
    connect(btn_fermer, &QPushButton::clicked, this, &ProduitDialog::reject);
    layout()->addWidget(header);
}

void ProduitDialog::setup_stats(QVBoxLayout* parent_layout)
{
    // The cards are made without a parent. They get one when addLayout() puts this row under the
    // body's layout, so the row must not be left out of it.
    auto* row = new QHBoxLayout;
    row->setSpacing(15);
    row->addWidget(create_stat_card(titre_total(), QStringLiteral("0"), c(PELVOR_BLUE), QStringLiteral("fa5s.cubes")));
    row->addWidget(
        create_stat_card(titre_valeur(), QStringLiteral("0 FCFA"), c(PELVOR_ORANGE), QStringLiteral("fa5s.wallet")));
    row->addWidget(create_stat_card(titre_faible(), QStringLiteral("0"), c(PELVOR_RED),
                                    QStringLiteral("fa5s.exclamation-circle")));
    row->addWidget(
        create_stat_card(titre_categories(), QStringLiteral("0"), c(PELVOR_GREEN), QStringLiteral("fa5s.folder")));
    parent_layout->addLayout(row);
}

// Builds one card, a tinted icon box beside a title over a value, and files the value label in
// stat_labels so update_stats() can rewrite it. `value` is just what shows until the first
// successful load.
QFrame* ProduitDialog::create_stat_card(const QString& title, const QString& value, const QString& color,
                                        const QString& icon)
{
    auto* card = new QFrame;
    card->setFixedHeight(90);
    card->setStyleSheet(
        QStringLiteral("QFrame { background-color: %1; border-radius: 3px; border: 1px solid %2; }")
            .arg(c(SURFACE_WHITE), c(BORDER_LIGHT)));
    auto* l = new QHBoxLayout(card);
    l->setContentsMargins(8, 8, 8, 8);
    l->setSpacing(12);

    // The colour with "15" after it is RGB plus a light alpha.
    QColor fond(color);
    // 0x15 is 21 on the 0 to 255 scale, about 8 % opaque. The four parts are then written out as
    // numbers: "#ff0000" becomes rgba(255, 0, 0, 21), a pale tint of the card's own colour behind
    // the icon.
    fond.setAlpha(0x15);
    auto* boite = new QFrame(card);
    boite->setFixedSize(45, 45);
    boite->setStyleSheet(QStringLiteral("QFrame { background-color: rgba(%1, %2, %3, %4); border-radius: 3px; border: none; }")
                             .arg(fond.red())
                             .arg(fond.green())
                             .arg(fond.blue())
                             .arg(fond.alpha()));
    auto* lb = new QHBoxLayout(boite);
    lb->setContentsMargins(0, 0, 0, 0);
    auto* ic = new QLabel(boite);
    ic->setPixmap(theme::icone(icon, color).pixmap(22, 22));
    ic->setAlignment(Qt::AlignCenter);
    // QLabel derives from QFrame, so the card's "QFrame" rule with its 1px border reaches the
    // labels inside it too. Each label sets border: none in its own sheet, which wins over the
    // card's; without it a box would be drawn round the icon and the texts.
    ic->setStyleSheet(QStringLiteral("QWidget { border: none; background: transparent; }"));
    lb->addWidget(ic);
    l->addWidget(boite);

    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    auto* t = new QLabel(title, card);
    t->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 11px; font-weight: 500; border: none; }").arg(c(TEXT_SECONDARY)));
    auto* v = new QLabel(value, card);
    v->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 20px; font-weight: 700; border: none; }").arg(color));
    col->addWidget(t);
    col->addWidget(v);
    // The title is the key. Two cards with the same title would leave only the last one reachable,
    // and update_stats() must look it up by exactly the same text.
    stat_labels.insert(title, v);
    l->addLayout(col);
    l->addStretch();
    return card;
}

void ProduitDialog::setup_search_bar(QVBoxLayout* parent_layout)
{
    auto* frame = new QFrame;
    frame->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border-radius: 4px; border: 1px solid %2; }")
                             .arg(c(SURFACE_WHITE), c(BORDER_LIGHT)));
    auto* l = new QHBoxLayout(frame);
    l->setContentsMargins(8, 8, 8, 8);
    auto* icone = new QLabel(frame);
    icone->setPixmap(theme::icone(QStringLiteral("fa5s.search"), c(TEXT_SECONDARY)).pixmap(18, 18));
    // Needed for the same reason as in the cards: the frame's QFrame rule would otherwise draw its
    // border round this label.
    icone->setStyleSheet(QStringLiteral("QWidget { border: none; }"));
    search_input = new QLineEdit(frame);
    search_input->setPlaceholderText(QStringLiteral("Rechercher un produit (nom, code-barre, catégorie...)"));
    search_input->setMinimumHeight(40);
    search_input->setStyleSheet(QStringLiteral("QLineEdit { background-color: transparent; border: none; "
                                               "font-size: 13px; color: %1; }")
                                    .arg(c(TEXT_PRIMARY)));
    // Fires at each change of the text, typed or set by code. table_widget does not exist yet when
    // this connection is made, so nothing may change the text before setup_ui() has created the
    // table.
    connect(search_input, &QLineEdit::textChanged, this, &ProduitDialog::filtrer_produits);
    auto* hint = new QLabel(QStringLiteral("Ctrl+F"), frame);
    hint->setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: %2; padding: 4px 8px; border-radius: 3px; "
                                       "font-size: 10px; font-weight: 600; border: none; }")
                            .arg(c(TEXT_SECONDARY), c(BG_PRIMARY)));
    l->addWidget(icone);
    l->addWidget(search_input, 1);
    l->addWidget(hint);
    parent_layout->addWidget(frame);
}

void ProduitDialog::setup_shortcuts()
{
    // The slot is a template parameter because reject is passed as well as this class's own slots.
    // Each shortcut is a child of the dialog, so the pointers kept below are not to be deleted.
    const auto faire = [this](const char* touche, auto slot) {
        auto* s = new QShortcut(QKeySequence(QString::fromLatin1(touche)), this);
        connect(s, &QShortcut::activated, this, slot);
        return s;
    };
    shortcut_f2 = faire("F2", &ProduitDialog::ouvrir_formulaire_ajout);
    shortcut_f3 = faire("F3", &ProduitDialog::importer_excel);
    shortcut_f5 = faire("F5", &ProduitDialog::charger_produits);
    shortcut_ctrl_f = faire("Ctrl+F", &ProduitDialog::focus_search);
    shortcut_esc = faire("Esc", &ProduitDialog::reject);
}

void ProduitDialog::setup_animations()
{
    // Fades the window in by animating its opacity from 0 to 1 over 400 ms. The animation is a
    // child of the dialog and is driven by the event loop, so it moves on once exec() is running.
    anim = new QPropertyAnimation(this, "windowOpacity", this);
    anim->setDuration(400);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    anim->start();
}

// ---- dragging ---------------------------------------------------------------------

void ProduitDialog::reject()
{
    // Every way out that ends here closes the controller first, so no read or write through it
    // should be started afterwards.
    if (controller)
        controller->close();
    // Accepted tells the caller that what it opened the window for was done. Opened by
    // modifier_a_l_ouverture(42), that means product 42 was saved; opened normally, that at least
    // one product was added. In a normal opening, an edit, a deletion or an import alone still
    // ends as rejected; those are announced by produit_modifie.
    if (m_a_modifier ? m_modifie : m_ajoute)
        QDialog::done(QDialog::Accepted);
    else
        QDialog::reject();
}

// Opens the window for the edit of one product: the form comes up by itself and the whole dialog
// closes after it. Call it before exec(); it returns at once.
void ProduitDialog::modifier_a_l_ouverture(qint64 produit_id)
{
    // Set before the form runs, because modifier_produit_depuis_formulaire() compares the saved id
    // with it and reject() picks its flag by it.
    m_a_modifier = produit_id;
    // Queued: the form runs once exec() has shown this window.
    QTimer::singleShot(0, this, [this, produit_id] {
        // Blocks until the form is closed. If the product is not found or the user cancels,
        // m_modifie is not set here and reject() does not report success.
        ouvrir_formulaire_modification(produit_id);
        reject();
    });
}

// ---- list, statistics, search -----------------------------------------------------

void ProduitDialog::charger_produits()
{
    // Used as a slot by F5 and the forms, so the exception stops here and does not travel through
    // Qt's signal delivery. When charger() throws, update_stats() is skipped: the rows and the
    // cards both keep their former content.
    try {
        // A reload keeps the search the user typed.
        table_widget->charger(search_input->text());
        // Read after charger(), which refreshes these figures. They cover the whole list, so the
        // cards do not shrink with the search: 3 matches among 200 products still show 200.
        update_stats(table_widget->resume_total());
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"),
                              QStringLiteral("Impossible de charger les produits: ") + traduire_erreur_db(e));
    }
}

void ProduitDialog::update_stats(const produit_controllers::produit_commun::ResumeListe& resume)
{
    // value() gives a null pointer for an unknown title, so the four titles must have been
    // registered by setup_stats() before this runs.
    stat_labels.value(titre_total())->setText(QString::number(resume.nombre));
    stat_labels.value(titre_valeur())->setText(grouped_comma(resume.valeur_stock) + QStringLiteral(" FCFA"));
    stat_labels.value(titre_faible())->setText(QString::number(resume.stock_faible));
    stat_labels.value(titre_categories())->setText(QString::number(resume.categories));
}

void ProduitDialog::filtrer_produits(const QString& texte)
{
    // Needs no try here: filter_products() logs a failed read itself and keeps the rows. The cards
    // are left alone, as a search does not change the whole list's figures.
    table_widget->filter_products(texte);
}

void ProduitDialog::focus_search()
{
    search_input->setFocus();
    // Selecting the old text lets the next keystroke replace the previous search.
    search_input->selectAll();
}

// ---- actions ----------------------------------------------------------------------

namespace {

// The form as this window shows it: frameless on a white rounded face.
void habiller_formulaire(ProductForm& form)
{
    // Changing the flags hides a window already shown, so this has to be called before exec().
    form.setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    form.setStyleSheet(QStringLiteral("QDialog { background-color: %1; border-radius: 20px; }")
                           .arg(QLatin1String(produit_dialog_couleurs::SURFACE_WHITE)));
}

} // namespace

void ProduitDialog::ouvrir_formulaire_ajout()
{
    // Lives on the stack until exec() returns. The lambda below may hold a reference to it because
    // the form itself sends the signal, and the connection ends with the form.
    ProductForm form(this);
    habiller_formulaire(form);
    // A product that could not be stored keeps the form open as typed.
    connect(&form, &ProductForm::submit_complete_signal, this, [this, &form](const QVariantMap& data) {
        if (!ajouter_produit_depuis_formulaire(data))
            form.refuser_enregistrement();
    });
    connect(&form, &ProductForm::produit_sauvegarde, this, &ProduitDialog::charger_produits);
    form.exec();
}

bool ProduitDialog::ajouter_produit_depuis_formulaire(const QVariantMap& data)
{
    try {
        const QVariant stock_data = data.value(QStringLiteral("stock_data"));
        // True only when there is something in stock_data: a missing key, a null value and an
        // empty map all mean a product without stock tracking, while a map with a single entry
        // turns it on.
        const bool avec_stock = stock_data.isValid() && !stock_data.isNull()
            && !(stock_data.canConvert<QVariantMap>() && stock_data.toMap().isEmpty());
        // Copies the form's record key by key, so a new form field reaches the controller only if
        // it is added here. The defaults apply to absent keys only. A starting stock travels in
        // stock_data; quantite_base goes in as 0.
        QVariantMap produit{
            {QStringLiteral("nom"), data.value(QStringLiteral("nom"))},
            {QStringLiteral("categorie"), data.value(QStringLiteral("categorie"))},
            {QStringLiteral("unite_base"), data.value(QStringLiteral("unite_base"))},
            {QStringLiteral("prix_unitaire"), data.value(QStringLiteral("prix_unitaire"))},
            {QStringLiteral("code_bar"), data.value(QStringLiteral("code_bar"), QString())},
            {QStringLiteral("chemin_image"), data.value(QStringLiteral("chemin_image"), QString())},
            {QStringLiteral("gestion_stock"), avec_stock},
            {QStringLiteral("quantite_base"), 0},
            {QStringLiteral("sous_unites"), data.value(QStringLiteral("sous_unites"), QVariantList())},
            {QStringLiteral("stock_data"), stock_data},
            // The initial stock's movement names who entered it, as this
            // window's stock changes do.
            {QStringLiteral("utilisateur"), m_utilisateur},
        };
        if (controller->ajouter(produit)) {
            // Set as soon as the product is stored, ahead of the message and the reload, so that
            // reject() reports the addition whatever happens next.
            m_ajoute = true;
            boite::information(this, QStringLiteral("Succès"), QStringLiteral("✅ Produit ajouté avec succès !"));
            // Handles its own errors, so a failed reload still returns true: the product is
            // stored, and returning false would make the form refuse a save that took place.
            charger_produits();
            emit produit_modifie();
            return true;
        }
        // Reached when the controller answers false; an exception takes the catch below. Both end
        // in false, on which the caller keeps the form open.
        boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("❌ Échec de l'ajout du produit"));
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"),
                              QStringLiteral("Détail technique : ") + traduire_erreur_db(e));
    }
    return false;
}

void ProduitDialog::ouvrir_formulaire_modification(qint64 produit_id)
{
    try {
        // Read again by its id rather than taken from the table row, so the form starts from the
        // stored values even if the row was read some time ago.
        const std::optional<Produit> produit = controller->get(produit_id);
        if (!produit) {
            boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Produit #%1 introuvable").arg(produit_id));
            return;
        }
        ProductForm form(this, produit);
        habiller_formulaire(form);
        connect(&form, &ProductForm::submit_complete_signal, this, [this, &form, produit_id](const QVariantMap& data) {
            // Save errors are already shown inside this call; the outer catch is for the reading
            // of the product and the making of the form.
            if (!modifier_produit_depuis_formulaire(produit_id, data))
                form.refuser_enregistrement();
        });
        connect(&form, &ProductForm::produit_sauvegarde, this, &ProduitDialog::charger_produits);
        form.exec();
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("Erreur: ") + traduire_erreur_db(e));
    }
}

bool ProduitDialog::modifier_produit_depuis_formulaire(qint64 produit_id, const QVariantMap& data)
{
    try {
        // The required keys are all read before the controller is called, so a missing one throws
        // while nothing has been written yet.
        Produit p;
        p.id = produit_id;
        p.nom = requis(data, QStringLiteral("nom")).toString();
        p.categorie = requis(data, QStringLiteral("categorie")).toString();
        p.unite_base = requis(data, QStringLiteral("unite_base")).toString();
        p.prix_unitaire = requis(data, QStringLiteral("prix_unitaire")).toDouble();
        p.code_barre = requis(data, QStringLiteral("code_bar")).toString();
        p.chemin_image = requis(data, QStringLiteral("chemin_image")).toString();
        p.gestion_stock = false;
        p.quantite_base = 0;
        // The list may be empty, which means no sub-units, but its key must be there. One entry
        // lacking "nom", "facteur" or "prix" gives up the whole save, not just that entry.
        for (const QVariant& v : requis(data, QStringLiteral("sous_unites")).toList()) {
            const QVariantMap su = v.toMap();
            SousUnite s;
            s.nom = requis(su, QStringLiteral("nom")).toString();
            s.facteur = requis(su, QStringLiteral("facteur")).toDouble();
            s.prix = requis(su, QStringLiteral("prix")).toDouble();
            p.sous_unites.push_back(s);
        }
        if (controller->modifier_produit(p)) {
            // Counts only the product the window was opened for: opened on 42, saving 42 sets the
            // flag and saving 7 does not.
            if (m_a_modifier == produit_id)
                m_modifie = true;
            boite::information(this, QStringLiteral("Succès"), QStringLiteral("✅ Produit modifié avec succès!"));
            charger_produits();
            emit produit_modifie();
            return true;
        }
        boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("❌ Échec de la modification du produit"));
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"), traduire_erreur_db(e));
    }
    return false;
}

void ProduitDialog::afficher_details(qint64 produit_id)
{
    try {
        // The session lasts only for this call, under a read lock, and the product is returned out
        // of it for the dialog to use.
        const auto produit = get_manager().session_scope(
            [&](Session& s) { return Produit::charger(s, produit_id); }, Verrou::Lecture);
        if (!produit) {
            boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Produit #%1 introuvable").arg(produit_id));
            return;
        }
        // Each page reads the product itself: no transaction stays open
        // while the dialog is shown.
        ProduitDetailsDialog dialog(*produit, m_utilisateur, this);
        connect(&dialog, &ProduitDetailsDialog::produit_mise_a_jour, this, [this] { charger_produits(); });
        dialog.setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
        dialog.setStyleSheet(QStringLiteral("QDialog { background-color: #ffffff; border-radius: 20px; }"));
        dialog.exec();
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur détails produit: ") + QString::fromUtf8(e.what()));
        boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("Erreur: ") + traduire_erreur_db(e));
    }
}

void ProduitDialog::supprimer_produit(qint64 produit_id)
{
    // No is the default button, so pressing Enter straight away does not delete.
    const auto reponse = boite::question(this, QStringLiteral("Confirmation"),
                                               QStringLiteral("Voulez-vous vraiment supprimer ce produit ?"),
                                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (reponse != QMessageBox::Yes)
        return;
    try {
        // False and an exception are told apart: false gives the plain refusal message, an
        // exception the translated database error. In neither case is the list reloaded or the
        // signal sent.
        if (controller->supprimer(produit_id)) {
            boite::information(this, QStringLiteral("Succès"), QStringLiteral("✅ Produit supprimé avec succès"));
            charger_produits();
            emit produit_modifie();
        } else {
            boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("❌ Impossible de supprimer le produit"));
        }
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"),
                              QStringLiteral("Erreur lors de la suppression: ") + traduire_erreur_db(e));
    }
}

void ProduitDialog::importer_excel()
{
    platform::console(QStringLiteral("📦 libxlsxwriter ") + QString::fromLatin1(LXW_VERSION));
    try {
        // An unset chooser counts as a cancelled one: both give an empty path and leave without
        // reload or signal.
        const QString chemin = choisir_fichier ? choisir_fichier(this) : QString();
        if (chemin.isEmpty())
            return;
        QDialog fenetre(this);
        fenetre.setWindowTitle(QStringLiteral("Import Excel"));
        fenetre.setFixedSize(900, 700);
        auto* l = new QVBoxLayout(&fenetre);
        l->setContentsMargins(0, 0, 0, 0);
        // The importer belongs to the window, which ends with this block. It is lent the
        // controller by raw pointer; this dialog keeps the ownership.
        auto* importeur = new ExcelImporter(&fenetre, controller.get(), chemin);
        connect(importeur, &ExcelImporter::import_finished, &fenetre, &QDialog::accept);
        l->addWidget(importeur);
        fenetre.exec();
        // The result of exec() is not looked at: the list is reloaded and the change announced
        // even when the import window is closed by hand, since rows may have been written by then.
        charger_produits();
        emit produit_modifie();
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur lors de l'import: ") + QString::fromUtf8(e.what()));
        boite::critical(this, QStringLiteral("Erreur"),
                              QStringLiteral("Erreur lors de l'import: ") + traduire_erreur_db(e));
    }
}
