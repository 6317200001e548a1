/*
 * Builds a modal settings window whose menu, page stack and title are tied together by one
 * position number, from 0 to 9. The constructor makes the controllers, then the widgets, then
 * fills the data pages, and each step relies on the one before. A menu click goes to changer_page,
 * which shows the page and reads its settings again through remplir. Saving runs over the list
 * from pages_donnees in two passes, first checking and collecting, then storing. Scrolled pages
 * wait in m_pages_a_placer until the stack first shows them, and done can refuse to close the
 * window.
 */
#include "ui/widgets/dialogs/parametre_dialog.h"

#include "core/controllers/auth_controller.h"
#include "core/db/erreurs_db.h"
#include "core/platform/console.h"
#include "ui/theme/icone.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/parametres/boutique_widget.h"
#include "ui/widgets/parametres/entreprise_widget.h"
#include "ui/widgets/parametres/facturation_widget.h"
#include "ui/widgets/parametres/imprimante_widget.h"
#include "ui/widgets/parametres/installation_widget.h"
#include "ui/widgets/parametres/mode_widget.h"
#include "ui/widgets/parametres/page_parametres.h"
#include "ui/widgets/parametres/plan_comptable_param_widget.h"
#include "ui/widgets/parametres/produit_widget.h"
#include "ui/widgets/parametres/sauvegarde_widget.h"
#include "ui/widgets/parametres/utilisateur_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

using platform::console;

namespace {

// One menu row as two UTF-8 literals: the icon's name for theme::icone and the label, which also
// serves as the page's title and as the prefix of its refusal message.
struct Entree {
    const char* icone;
    const char* texte;
};

// The order is a contract: an entry's index must equal the page's place in the stack, in `pages`
// and in pages_donnees. "Produits" is entry 7, its host is the eighth one made in setup_pages, and
// pages_donnees pairs 7 with produit_controller. Inserting a row in the middle means shifting all
// of these together.
const Entree ENTREES[] = {
    {"fa5s.building", "Entreprise"},      {"fa5s.store", "Boutique"},      {"fa5s.file-invoice", "Facturation"},
    {"fa5s.print", "Imprimante"},         {"fa5s.save", "Sauvegarde"},     {"fa5s.cogs", "Installation"},
    {"fa5s.users", "Utilisateurs"},       {"fa5s.box", "Produits"},        {"fa5s.book", "Plan Comptable"},
    {"fa5s.tachometer-alt", "Mode d'affichage"},
};

// Gives the wording used for a failed load in the console and for a failed save in the error box,
// so both describe an exception the same way.
QString texte_exception(const std::exception& e)
{
    return phrase_pour_exception(e);
}

} // namespace

// The icon and text are child labels in a layout, not the button's own icon and text. The
// constructor only stores page_index; the dialog connects the click itself.
MenuItem::MenuItem(const QString& icon_name, const QString& text, int page_index_, QWidget* parent)
    : QPushButton(parent), page_index(page_index_)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // A push button computes its size from its own text, which is empty here, and not from the
    // layout inside it. This minimum is what gives the row its height.
    setMinimumSize(100, 40);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(10);
    auto* icone_label = new QLabel;
    icone_label->setPixmap(theme::icone(icon_name, QStringLiteral("#1E5AA8")).pixmap(18, 18));
    layout->addWidget(icone_label);
    auto* texte_label = new QLabel(text);
    texte_label->setStyleSheet(QStringLiteral("QWidget { color: #163E73; font-size: 13px; }"));
    layout->addWidget(texte_label);
    layout->addStretch();
    setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; border-radius: 6px;"
                                 " text-align: left; margin: 2px 8px; }"
                                 "QPushButton:hover { background: #f0f7ff; }"
                                 "QPushButton:checked { background: #e6f0fa; border-left: 3px solid #1E5AA8; }"));
}

// The controllers exist before setup_ui because setup_pages passes their raw pointers to the
// pages. charger_donnees comes last because it looks the pages up in `pages`, which setup_ui
// fills.
ParametreDialog::ParametreDialog(QWidget* parent)
    : QDialog(parent),
      entreprise_controller(std::make_unique<EntrepriseController>()),
      boutique_controller(std::make_unique<BoutiqueController>()),
      facturation_controller(std::make_unique<FacturationController>()),
      imprimante_controller(std::make_unique<ImprimanteController>()),
      sauvegarde_controller(std::make_unique<SauvegardeController>()),
      installation_controller(std::make_unique<InstallationController>()),
      produit_controller(std::make_unique<ProduitParamController>()),
      utilisateur_controller(std::make_unique<parametres::UtilisateurController>())
{
    setWindowTitle(QStringLiteral("⚙️ Paramètres - PelvorPOS 360"));
    setFixedSize(990, 700);
    setModal(true);
    setup_ui();
    charger_donnees();
}

// The controllers are members, so they are destroyed before the QDialog base deletes the child
// widgets. A page must therefore not call its controller from its own destructor.
ParametreDialog::~ParametreDialog() = default;

void ParametreDialog::setup_ui()
{
    auto* main_layout = new QHBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    auto* menu = new QFrame(this);
    menu->setObjectName(QStringLiteral("menu_parametres"));
    menu->setFixedWidth(220);
    // By name: a label is a frame too, and must not take the menu's border.
    menu->setStyleSheet(QStringLiteral("QFrame#menu_parametres { background: white; border-right: 1px solid #e2e8f0; }"));
    auto* menu_layout = new QVBoxLayout(menu);
    menu_layout->setContentsMargins(0, 15, 0, 15);
    menu_layout->setSpacing(2);
    auto* titre = new QLabel(QStringLiteral("PARAMÈTRES"));
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 14px; font-weight: bold; color: #163E73; padding: 8px 15px; border: none; }"));
    menu_layout->addWidget(titre);
    int position = 0;
    for (const Entree& e : ENTREES) {
        auto* item = new MenuItem(QString::fromUtf8(e.icone), QString::fromUtf8(e.texte), position);
        const int index = position;   // bound here, never read back from the button
        // A checkable button has already toggled itself when clicked is emitted. Clicking the row
        // of the open page would leave it unchecked if changer_page did not set the state of every
        // row again.
        connect(item, &MenuItem::clicked, this, [this, index](bool) { changer_page(index); });
        menu_layout->addWidget(item);
        // The list does not own the buttons: adding them to the layout makes them children of the
        // menu, which deletes them.
        menu_items << item;
        ++position;
    }
    menu_layout->addStretch();
    main_layout->addWidget(menu);

    // The light background by palette: a stylesheet on this ancestor would
    // reach every widget of the ten pages (black combo lists, and a third of
    // the window's opening time spent matching its rules).
    auto* contenu = new QFrame(this);
    contenu->setObjectName(QStringLiteral("contenu_parametres"));
    QPalette fond = contenu->palette();
    fond.setColor(QPalette::Window, QColor(0xf8, 0xfa, 0xfc));
    contenu->setPalette(fond);
    contenu->setAutoFillBackground(true);
    auto* contenu_layout = new QVBoxLayout(contenu);
    contenu_layout->setContentsMargins(0, 0, 0, 0);
    contenu_layout->setSpacing(0);
    contenu_layout->addWidget(setup_header());
    stacked_pages = new QStackedWidget(contenu);
    // Connected before setup_pages, so the handler already runs when the first host enters the
    // stack and becomes current. That host has no scroll area yet, so nothing is placed at that
    // moment; placer_page puts page 0 in directly.
    connect(stacked_pages, &QStackedWidget::currentChanged, this, &ParametreDialog::placer_page_montree);
    stacked_pages->setObjectName(QStringLiteral("pages_parametres"));
    setup_pages();
    contenu_layout->addWidget(stacked_pages, 1);
    contenu_layout->addWidget(setup_footer());
    main_layout->addWidget(contenu, 1);

    // The opening state is set by hand, without changer_page, so page 0 is not read twice. The
    // stack is already at 0 after its first addWidget, so setCurrentIndex(0) emits no signal here.
    if (!menu_items.isEmpty()) {
        menu_items.first()->setChecked(true);
        stacked_pages->setCurrentIndex(0);
    }
}

QWidget* ParametreDialog::setup_header()
{
    auto* header = new QFrame;
    header->setFixedHeight(60);
    header->setStyleSheet(QStringLiteral("QWidget { background: white; border-bottom: 1px solid #e2e8f0; }"));
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(25, 5, 20, 5);
    // Must match the first entry of ENTREES, since changer_page, which sets the title later, does
    // not run at opening.
    page_title = new QLabel(QStringLiteral("Entreprise"));
    // The header's style rule targets QWidget and so reaches its children too; without "border:
    // none" the title would draw the header's bottom line again under itself.
    page_title->setStyleSheet(QStringLiteral("QWidget { font-size: 18px; font-weight: bold; color: #163E73; border: none; }"));
    layout->addWidget(page_title);
    layout->addStretch();
    btn_fermer = new QPushButton(QStringLiteral("✕"));
    btn_fermer->setFixedSize(35, 35);
    btn_fermer->setCursor(Qt::PointingHandCursor);
    // No padding of the theme's inside its fixed size: the cross is drawn whole.
    btn_fermer->setStyleSheet(QStringLiteral("QPushButton { background: #ef4444; color: white; border: none;"
                                             " border-radius: 6px; font-size: 16px; font-weight: bold; padding: 0; }"
                                             "QPushButton:hover { background: #dc2626; }"
                                             "QPushButton:disabled { background: #fca5a5; }"));
    // reject leads to the virtual done, so this button meets the same refusal as the other ways of
    // closing.
    connect(btn_fermer, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(btn_fermer);
    return header;
}

QWidget* ParametreDialog::setup_footer()
{
    auto* footer = new QFrame;
    footer->setFixedHeight(55);
    footer->setStyleSheet(QStringLiteral("QWidget { background: white; border-top: 1px solid #e2e8f0; }"));
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(20, 5, 20, 5);
    auto* aide = new QLabel(QStringLiteral("Ctrl+S: Sauvegarder  |  Esc: Fermer"));
    aide->setStyleSheet(QStringLiteral("QWidget { color: #94a3b8; font-size: 11px; border: none; }"));
    layout->addWidget(aide);
    layout->addStretch();
    btn_sauvegarder = new QPushButton(theme::icone(QStringLiteral("fa5s.save"), QStringLiteral("white")), QStringLiteral(" Sauvegarder"));
    btn_sauvegarder->setFixedSize(130, 36);
    btn_sauvegarder->setCursor(Qt::PointingHandCursor);
    btn_sauvegarder->setStyleSheet(QStringLiteral("QPushButton { background-color: #1E5AA8; color: white; border: none;"
                                                  " border-radius: 6px; font-size: 13px; font-weight: bold; padding: 0; }"
                                                  "QPushButton:hover { background-color: #163E73; }"));
    connect(btn_sauvegarder, &QPushButton::clicked, this, &ParametreDialog::sauvegarder_tout);
    layout->addWidget(btn_sauvegarder);
    return footer;
}

// Adds one place to the stack per call, so the order of the calls fixes the page positions. The
// returned widget is the parent to build the page with: the container itself for a plain page, the
// scroll area's viewport for a scrolled one. placer_page tells the two cases apart by the host's
// parent.
QWidget* ParametreDialog::hote_de_page(bool defilee, bool transparente)
{
    auto* conteneur = new QWidget(stacked_pages);
    auto* layout = new QVBoxLayout(conteneur);
    layout->setContentsMargins(20, 20, 20, 20);
    stacked_pages->addWidget(conteneur);
    if (!defilee)
        return conteneur;
    auto* defilement = new QScrollArea(conteneur);
    defilement->setWidgetResizable(true);
    defilement->setFrameShape(QFrame::NoFrame);
    if (transparente)
        defilement->setStyleSheet(QStringLiteral("QScrollArea { border: none; background: transparent; }"));
    // The page shows the window's light background through its frames.
    defilement->viewport()->setAutoFillBackground(false);
    layout->addWidget(defilement);
    return defilement->viewport();
}

// Appends to `pages` at once, even when the widget is put in its scroll area later, so that
// `pages` and the stack keep the same numbering. Call it once after each hote_de_page, before the
// next host is made.
void ParametreDialog::placer_page(QWidget* hote, QWidget* widget)
{
    pages << widget;
    // A viewport's parent is its scroll area, while a plain container's parent is the stack, so
    // the cast fails there and the page simply goes into the container's layout.
    auto* defilement = qobject_cast<QScrollArea*>(hote->parentWidget());
    if (!defilement || defilement->viewport() != hote) {
        hote->layout()->addWidget(widget);
        return;
    }
    widget->setAutoFillBackground(false);
    // A scroll area sizes its page as soon as it receives it, every label
    // measured: a page the user does not open is put in place when it is
    // first shown, not when the window opens.
    if (stacked_pages->currentWidget() == defilement->parentWidget())
        defilement->setWidget(widget);
    else
        m_pages_a_placer.insert(defilement, widget);
}

// Runs at each change of the current page. take removes the entry it returns and gives null for an
// unknown key, so a page is placed on its first showing and later showings do nothing. The stack
// has no widget at index -1, hence the empty list.
void ParametreDialog::placer_page_montree(int index)
{
    for (auto* defilement : stacked_pages->widget(index) ? stacked_pages->widget(index)->findChildren<QScrollArea*>(
                                                               QString(), Qt::FindDirectChildrenOnly)
                                                         : QList<QScrollArea*>())
        if (QWidget* page = m_pages_a_placer.take(defilement))
            defilement->setWidget(page);
}

// The ten blocks follow the order of ENTREES. Pages given an enregistreur can store through their
// controller on their own, apart from the save of the whole window.
void ParametreDialog::setup_pages()
{
    // Each page is made inside the place it is shown in: a page reparented
    // after its style sheets are set would have its whole tree styled again.
    QWidget* hote = hote_de_page(true, true);
    entreprise_widget = new EntrepriseWidget(hote);
    entreprise_widget->set_enregistreur(parametres_ui::enregistreur_pour(entreprise_controller.get()));
    placer_page(hote, entreprise_widget);

    hote = hote_de_page(true);
    boutique_widget = new BoutiqueWidget(hote);
    boutique_widget->set_enregistreur(parametres_ui::enregistreur_pour(boutique_controller.get()));
    placer_page(hote, boutique_widget);

    hote = hote_de_page(true);
    facturation_widget = new FacturationWidget(hote);
    facturation_widget->set_enregistreur(parametres_ui::enregistreur_pour(facturation_controller.get()));
    placer_page(hote, facturation_widget);

    hote = hote_de_page(true);
    imprimante_widget = new ImprimanteWidget(hote);
    placer_page(hote, imprimante_widget);

    hote = hote_de_page(true);
    sauvegarde_widget = new SauvegardeWidget(hote);
    // The window stays while a restore writes the live file: its end (the
    // restart) is the user's to see.
    connect(sauvegarde_widget, &SauvegardeWidget::restauration_changee, this,
            [this](bool en_cours) { btn_fermer->setEnabled(!en_cours); });
    placer_page(hote, sauvegarde_widget);

    hote = hote_de_page(false);
    installation_widget = new InstallationWidget(hote);
    connect(installation_widget, &InstallationWidget::installation_complete, this,
            &ParametreDialog::on_installation_complete);
    placer_page(hote, installation_widget);

    // The accounts are changed through the service the administrator logged
    // in with, whose checks know who is logged in.
    AuthController* session = AuthController::session_courante();
    hote = hote_de_page(false);
    utilisateurs_widget = new UtilisateurWidget(session ? &session->auth_service() : nullptr, hote);
    placer_page(hote, utilisateurs_widget);

    hote = hote_de_page(true);
    produit_widget = new ProduitWidget(hote);
    // Signal to signal: a change announced by the product page itself reaches this dialog's
    // listeners without passing through sauvegarder_tout.
    connect(produit_widget, &ProduitWidget::parametres_modifies, this, &ParametreDialog::parametres_modifies);
    placer_page(hote, produit_widget);

    hote = hote_de_page(false);
    // If the constructor throws, nothing has been added to `pages` yet, so the label takes
    // position 8 and the display mode page keeps 9. plan_comptable_widget then stays null and must
    // be tested before use.
    try {
        plan_comptable_widget = new PlanComptableParamWidget(nullptr, hote);
        placer_page(hote, plan_comptable_widget);
    } catch (const std::exception& e) {
        // The books could not read their chart: the page says so.
        console(QStringLiteral("⚠️ Plan comptable indisponible : ") + QString::fromUtf8(e.what()));
        auto* indisponible = new QLabel(QStringLiteral("Le plan comptable n'a pas pu être chargé : la comptabilité "
                                                       "n'est pas démarrée."), hote);
        indisponible->setAlignment(Qt::AlignCenter);
        indisponible->setWordWrap(true);
        indisponible->setStyleSheet(QStringLiteral("QWidget { color: #64748b; font-size: 15px; }"));
        placer_page(hote, indisponible);
    }

    // Hosted like the others: its two cards need more height than the
    // window gives a page, and a bare page cut their titles.
    hote = hote_de_page(true);
    mode_widget = new ModeWidget(hote);
    connect(mode_widget, &ModeWidget::mode_changed, this, &ParametreDialog::on_mode_changed);
    placer_page(hote, mode_widget);
}

// Positions 5, 6, 8 and 9 are absent: loading and saving pass over those pages. The pointers are
// borrowed from the dialog's unique_ptrs and are valid as long as it lives.
QList<ParametreDialog::PageDonnees> ParametreDialog::pages_donnees() const
{
    return {{0, entreprise_controller.get()}, {1, boutique_controller.get()}, {2, facturation_controller.get()},
            {3, imprimante_controller.get()}, {4, sauvegarde_controller.get()}, {7, produit_controller.get()}};
}

// Looks for the receiving interface at run time, because `pages` holds plain QWidget pointers. A
// position outside the list gives null, and a page without the interface is passed over; in both
// cases the controller has still been read. Exceptions from charger go up to the caller.
void ParametreDialog::remplir(int position, BaseParametreController* controleur)
{
    const QVariantMap params = controleur->charger();
    if (auto* page = dynamic_cast<parametres_ui::RecoitParametres*>(pages.value(position)))
        page->set_parametres(params);
}

void ParametreDialog::montrer_stockes(const PageDonnees& p)
{
    // The page shows what was stored, as a reopening would: a pasted text
    // the reader cleaned no longer stands there as it was pasted.
    if (pages.value(p.position) == produit_widget)
        produit_widget->charger_parametres();
    else
        remplir(p.position, p.controleur);
}

// One try covers the whole loop, so a failure ends the first fill: if position 2 throws, 3, 4 and
// 7 are not filled now. changer_page reads them when they are opened.
void ParametreDialog::charger_donnees()
{
    try {
        for (const PageDonnees& p : pages_donnees())
            remplir(p.position, p.controleur);
    } catch (const std::exception& e) {
        console(QStringLiteral("Erreur chargement: ") + texte_exception(e));
    }
}

void ParametreDialog::changer_page(int index)
{
    for (int i = 0; i < menu_items.size(); ++i)
        menu_items[i]->setChecked(i == index);
    // Emits currentChanged synchronously, so a waiting page is in its scroll area before it is
    // filled below. The stack ignores an index it does not have.
    stacked_pages->setCurrentIndex(index);
    // menu_items has one row per entry, so this test also keeps ENTREES[index] within the array.
    if (index >= 0 && index < menu_items.size())
        page_title->setText(QString::fromUtf8(ENTREES[index].texte));
    try {
        // The page receives the stored values each time it is opened, not what was last typed
        // there.
        for (const PageDonnees& p : pages_donnees())
            if (p.position == index)
                remplir(p.position, p.controleur);
    } catch (const std::exception& e) {
        console(QStringLiteral("Erreur chargement page %1: ").arg(index) + texte_exception(e));
    }
}

// The first pass touches no storage. If the third page refuses, the box reads "Facturation : " and
// its reason, and the valid pages are not stored either.
void ParametreDialog::sauvegarder_tout()
{
    try {
        // A page that refuses stops everything before anything is stored.
        QStringList refus;
        // All values are collected before the first store, so a page filled again by
        // montrer_stockes cannot change what is still to be written.
        QList<std::pair<PageDonnees, QVariantMap>> a_stocker;
        for (const PageDonnees& p : pages_donnees()) {
            auto* page = dynamic_cast<parametres_ui::DonneParametres*>(pages.value(p.position));
            if (!page)
                continue;
            if (const QString raison = page->valider_parametres(); !raison.isEmpty())
                refus << QString::fromUtf8(ENTREES[p.position].texte) + QStringLiteral(" : ") + raison;
            else
                a_stocker.append({p, page->get_parametres()});
        }
        if (!refus.isEmpty()) {
            afficher_erreur(QStringLiteral("❌ Rien n'a été enregistré.\n") + refus.join(QLatin1Char('\n')));
            return;
        }

        QStringList echecs;
        int stockees = 0;
        // A failure here does not stop the loop or undo earlier pages. With six pages and one
        // failing, five stay stored, the signal is emitted, and the box shows the one reason
        // instead of the success message.
        for (const auto& [p, params] : a_stocker) {
            const auto [ok, raison] = parametres_ui::enregistreur_pour(p.controleur)(params);
            if (!ok) {
                echecs << raison;
                continue;
            }
            ++stockees;
            montrer_stockes(p);
        }
        // Emitted before any message box, because the boxes wait for the user and listeners would
        // learn of the change only afterwards.
        if (stockees > 0)
            emit parametres_modifies();
        if (!echecs.isEmpty()) {
            afficher_erreur(QStringLiteral("❌ ") + echecs.join(QLatin1Char('\n')));
            return;
        }
        boite::information(this, QStringLiteral("Succès"), QStringLiteral("✅ Paramètres sauvegardés"));
    } catch (const std::exception& e) {
        afficher_erreur(QStringLiteral("❌ ") + texte_exception(e));
    }
}

void ParametreDialog::afficher_erreur(const QString& message)
{
    boite::critical(this, QStringLiteral("Erreur"), message);
}

// accept and reject both call this virtual method, and closing from the title bar goes through
// reject. Returning without the base call leaves the window open.
void ParametreDialog::done(int r)
{
    // Esc, ✕ and "Fermer" all end here.
    if (sauvegarde_widget && sauvegarde_widget->restauration_en_cours())
        return;
    QDialog::done(r);
}

void ParametreDialog::keyPressEvent(QKeyEvent* event)
{
    // The modifiers must be Ctrl alone: Ctrl+Shift+S goes on to the base class. A key that the
    // focused field consumes does not arrive here.
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_S) {
        sauvegarder_tout();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ParametreDialog::on_mode_changed(const QString& mode)
{
    // The mode page has asked its question and stored the mode already.
    console(QStringLiteral("🔄 Redémarrage pour le mode ") + mode);
    parametres_ui::redemarrer_pour_le_mode(this, mode);
}

void ParametreDialog::on_installation_complete()
{
    console(QStringLiteral("✅ Installation comptable terminée"));
}
