/*
 * Drives the supplier list: load_fournisseurs fetches it through the controller into
 * `fournisseurs`, then redraws the table and the figures on the cards from it. The search and the
 * debt filter change the table only, so the cards go on describing the whole list. The table sends
 * back an id, which is looked up in `fournisseurs`, and the action works on a copy because a
 * reload replaces that vector. A change can be announced both by the controller's signals and by
 * the form, so flags released by timers drop the repeats.
 */
#include "ui/widgets/fournisseur/fournisseur_dialog.h"

#include "core/db/erreurs_db.h"
#include "core/db/models/facture.h"
#include "core/db/models/formats.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/signals/fournisseur_signals.h"
#include "core/utils/texte_saisi.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/components/fournisseur_table.h"
#include "ui/widgets/fournisseur/details_fournisseur_dialog.h"
#include "ui/widgets/fournisseur/fournisseur_form_dialog.h"
#include "ui/widgets/fournisseur/paiement_dette_dialog.h"
#include "ui/widgets/glisseur_fenetre.h"

#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

using namespace theme;

namespace fournisseur {

namespace {

QString L(const char* c)
{
    return QLatin1String(c);
}

// Null and empty text both give the dash. A field made of blanks is not empty and is shown as
// stored.
QString ou_tiret(const QString& s)
{
    return s.isEmpty() ? QStringLiteral("—") : s;
}

// These titles are also keys: _create_stat_card files each value label under its title and
// _update_stats looks it up again. Both sides must use the same constant, because looking up an
// unknown title gives a null pointer, on which setText would be called.
const QString kTotal = QStringLiteral("🏢 Total");
const QString kTelephone = QStringLiteral("📞 Avec téléphone");
const QString kDette = QStringLiteral("💰 Dette totale");
const QString kEmail = QStringLiteral("📧 Avec email");

// `fond` is the button's colour at rest and `survol` the one under the pointer. Both go into the
// sheet as they are, so each must be a colour that style sheets understand.
QString style_bouton_entete(const char* fond, const char* survol)
{
    return QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: 8px;"
                          " font-size: 12px; font-weight: 600; padding: 0 10px; }"
                          "QPushButton:hover { background-color: %2; }")
        .arg(L(fond), L(survol));
}

} // namespace

// `utilisateur_id` is not used by the list itself: it is kept to be handed to the payment dialogs
// and to the supplier's file.
FournisseurDialog::FournisseurDialog(QWidget* parent, std::optional<qint64> utilisateur_id)
    : QDialog(parent)
    , controller(std::make_unique<FournisseurController>())
    , m_utilisateur_id(utilisateur_id)
{
    setWindowTitle(QStringLiteral("🏢 Gestion des Fournisseurs - PelvorPOS 360"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setFixedSize(1200, 750);
    setModal(true);
    // setup_ui comes first because the steps after it use its widgets: the Ctrl+F shortcut acts on
    // search_input, and the load writes to the table and the cards. If this first load fails, its
    // error box opens and the window is still complete, with an empty table and cards at zero.
    setup_ui();
    setup_connections();
    setup_shortcuts();
    load_fournisseurs();
}

FournisseurDialog::~FournisseurDialog() = default;

// ---- structure ---------------------------------------------------------------------

void FournisseurDialog::setup_ui()
{
    // Kept as a member because setup_header adds the header to it, so it must exist before that
    // call. The header is added before the body, which puts it on top.
    main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);
    setup_header();

    auto* body = new QFrame(this);
    body->setObjectName(QStringLiteral("corps"));
    body->setStyleSheet(QStringLiteral("QFrame#corps { background-color: %1; border-bottom-left-radius: 10px;"
                                       " border-bottom-right-radius: 10px; }")
                            .arg(L(BG_PRIMARY)));
    auto* body_layout = new QVBoxLayout(body);
    body_layout->setContentsMargins(20, 20, 20, 20);
    body_layout->setSpacing(20);
    setup_stats_cards(body_layout);
    setup_filter_bar(body_layout);
    setup_table(body_layout);
    main_layout->addWidget(body);
}

// The window has no system frame, so this bar takes its place: it is given to the drag helper and
// carries the minimise and close buttons.
void FournisseurDialog::setup_header()
{
    auto* h = new QFrame(this);
    header = h;
    h->setObjectName(QStringLiteral("entete"));
    h->setFixedHeight(70);
    h->setStyleSheet(QStringLiteral("QFrame#entete { background-color: %1; border-top-left-radius: 10px;"
                                    " border-top-right-radius: 10px; }")
                         .arg(L(PELVOR_BLUE)));
    glisseur = new GlisseurFenetre(this, {h, this});
    auto* hl = new QHBoxLayout(h);
    hl->setContentsMargins(20, 0, 20, 0);

    auto* logo = new QLabel(h);
    logo->setPixmap(icone(QStringLiteral("fa5s.building"), QStringLiteral("white")).pixmap(30, 30));
    // Mouse presses on the logo, and on the title below, pass through to the bar instead of
    // stopping at the label, so they reach the widget handed to the drag helper.
    logo->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* title = new QLabel(QStringLiteral("PELVORPOS 360 · FOURNISSEURS"), h);
    title->setStyleSheet(
        QStringLiteral("QLabel { color: white; font-size: 20px; font-weight: 600; letter-spacing: 0.5px; }"));
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    hl->addWidget(logo);
    hl->addWidget(title);
    hl->addStretch();

    btn_ajouter = new QPushButton(QStringLiteral("  NOUVEAU FOURNISSEUR  "), h);
    btn_ajouter->setIcon(icone(QStringLiteral("fa5s.plus-circle"), QStringLiteral("white")));
    btn_ajouter->setFixedHeight(40);
    btn_ajouter->setMinimumWidth(180);
    btn_ajouter->setStyleSheet(style_bouton_entete(PELVOR_ORANGE, "#e68a00"));
    connect(btn_ajouter, &QPushButton::clicked, this, &FournisseurDialog::ajouter_fournisseur);

    btn_reglement = new QPushButton(QStringLiteral("  RÈGLEMENT DETTES  "), h);
    btn_reglement->setIcon(icone(QStringLiteral("fa5s.hand-holding-usd"), QStringLiteral("white")));
    btn_reglement->setFixedHeight(40);
    btn_reglement->setMinimumWidth(160);
    btn_reglement->setStyleSheet(style_bouton_entete(PELVOR_GREEN, "#059669"));
    connect(btn_reglement, &QPushButton::clicked, this, &FournisseurDialog::ouvrir_paiement_dette);

    const QString style_petit = QStringLiteral(
        "QPushButton { background-color: rgba(255, 255, 255, 0.1); border: none; border-radius: 8px; }"
        "QPushButton:hover { background-color: rgba(255, 255, 255, 0.2); }");
    btn_minimize = new QPushButton(h);
    btn_minimize->setIcon(icone(QStringLiteral("fa5s.window-minimize"), QStringLiteral("white")));
    btn_minimize->setFixedSize(35, 35);
    btn_minimize->setStyleSheet(style_petit);
    connect(btn_minimize, &QPushButton::clicked, this, &QWidget::showMinimized);
    btn_fermer = new QPushButton(h);
    btn_fermer->setIcon(icone(QStringLiteral("fa5s.times"), QStringLiteral("white")));
    btn_fermer->setFixedSize(35, 35);
    btn_fermer->setStyleSheet(style_petit);
    // The same way out as the Esc shortcut: the dialog ends with a rejected result.
    connect(btn_fermer, &QPushButton::clicked, this, &QDialog::reject);

    // The order of this list is the order on the bar from left to right, after the stretch that
    // pushes the buttons to the right-hand end.
    for (QPushButton* b : {btn_ajouter, btn_reglement, btn_minimize, btn_fermer}) {
        b->setCursor(Qt::PointingHandCursor);
        hl->addWidget(b);
    }
    main_layout->addWidget(h);
}

// The zeros are only starting values: the load at the end of the constructor writes the real
// figures through stat_labels.
void FournisseurDialog::setup_stats_cards(QBoxLayout* parent_layout)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(15);
    row->addWidget(_create_stat_card(kTotal, QStringLiteral("0"), L(PELVOR_BLUE), QStringLiteral("fa5s.building")));
    row->addWidget(_create_stat_card(kTelephone, QStringLiteral("0"), L(PELVOR_GREEN), QStringLiteral("fa5s.phone")));
    row->addWidget(_create_stat_card(kDette, QStringLiteral("0 FCFA"), L(PELVOR_RED),
                                     QStringLiteral("fa5s.exclamation-triangle")));
    row->addWidget(_create_stat_card(kEmail, QStringLiteral("0"), L(PELVOR_ORANGE), QStringLiteral("fa5s.envelope")));
    parent_layout->addLayout(row);
}

// The card is returned without being placed; the caller adds it to its row. Of its widgets only
// the value label is kept, in stat_labels, so the title must be unique: a second card with the
// same title would take over the entry and the first would never be updated again.
QFrame* FournisseurDialog::_create_stat_card(const QString& title, const QString& value, const QString& color,
                                             const QString& icon)
{
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("carte"));
    card->setFixedHeight(100);
    card->setStyleSheet(QStringLiteral("QFrame#carte { background-color: %1; border-radius: 10px; border: 1px solid %2; }")
                            .arg(L(SURFACE_WHITE), L(BORDER_LIGHT)));
    auto* layout = new QHBoxLayout(card);
    layout->setContentsMargins(15, 10, 15, 10);
    layout->setSpacing(12);

    auto* icon_container = new QFrame(card);
    icon_container->setFixedSize(45, 45);
    icon_container->setStyleSheet(
        QStringLiteral("QFrame { background-color: %1; border-radius: 8px; border: none; }")
            .arg(teinte(color, QStringLiteral("15"))));
    auto* icon_layout = new QHBoxLayout(icon_container);
    icon_layout->setContentsMargins(0, 0, 0, 0);
    auto* icon_label = new QLabel(icon_container);
    icon_label->setPixmap(icone(icon, color).pixmap(22, 22));
    icon_label->setAlignment(Qt::AlignCenter);
    icon_label->setStyleSheet(QStringLiteral("QWidget { background: transparent; }"));
    icon_layout->addWidget(icon_label);
    layout->addWidget(icon_container);

    auto* text_layout = new QVBoxLayout;
    text_layout->setSpacing(2);
    auto* title_label = new QLabel(title, card);
    title_label->setStyleSheet(
        QStringLiteral("QWidget { color: %1; font-size: 11px; font-weight: 500; border: none; }").arg(L(TEXT_SECONDARY)));
    auto* value_label = new QLabel(value, card);
    value_label->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 18px; font-weight: 700; border: none; }").arg(color));
    text_layout->addWidget(title_label);
    text_layout->addWidget(value_label);
    stat_labels.insert(title, value_label);
    layout->addLayout(text_layout);
    layout->addStretch();
    return card;
}

// Holds the two ways to narrow the table, which work differently: typing asks the controller for
// matches, while the button sorts through the suppliers already loaded.
void FournisseurDialog::setup_filter_bar(QBoxLayout* parent_layout)
{
    auto* filter_frame = new QFrame(this);
    filter_frame->setObjectName(QStringLiteral("barreFiltre"));
    filter_frame->setStyleSheet(
        QStringLiteral("QFrame#barreFiltre { background-color: %1; border-radius: 10px; border: 1px solid %2; }")
            .arg(L(SURFACE_WHITE), L(BORDER_LIGHT)));
    auto* filter_layout = new QHBoxLayout(filter_frame);
    filter_layout->setContentsMargins(15, 10, 15, 10);
    filter_layout->setSpacing(15);

    auto* search_container = new QFrame(filter_frame);
    search_container->setObjectName(QStringLiteral("boiteRecherche"));
    search_container->setStyleSheet(
        QStringLiteral("QFrame#boiteRecherche { background-color: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(L(BG_PRIMARY), L(BORDER_LIGHT)));
    auto* search_container_layout = new QHBoxLayout(search_container);
    search_container_layout->setContentsMargins(12, 0, 12, 0);
    search_container_layout->setSpacing(8);
    auto* search_icon = new QLabel(search_container);
    search_icon->setPixmap(icone(QStringLiteral("fa5s.search"), L(TEXT_SECONDARY)).pixmap(16, 16));
    search_container_layout->addWidget(search_icon);

    search_input = new QLineEdit(search_container);
    search_input->setPlaceholderText(QStringLiteral("Rechercher un fournisseur..."));
    search_input->setMinimumHeight(38);
    search_input->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; font-size: 13px; color: %1; }")
            .arg(L(TEXT_PRIMARY)));
    // Qt has no placeholder sub-control: the palette carries its colour.
    QPalette pal = search_input->palette();
    pal.setColor(QPalette::PlaceholderText, QColor(L(TEXT_SECONDARY)));
    search_input->setPalette(pal);
    // textChanged comes at each change of the text, so each letter typed runs a search, and
    // clearing the field brings the whole list back.
    connect(search_input, &QLineEdit::textChanged, this, &FournisseurDialog::_filter_fournisseurs);
    search_container_layout->addWidget(search_input);
    // With a stretch of 2 against 0 for the button, the search box takes the spare width of the
    // bar.
    filter_layout->addWidget(search_container, 2);

    btn_dettes = new QPushButton(QStringLiteral("💰 Fournisseurs avec dettes"), filter_frame);
    btn_dettes->setIcon(icone(QStringLiteral("fa5s.exclamation-triangle"), L(PELVOR_RED)));
    btn_dettes->setCursor(Qt::PointingHandCursor);
    btn_dettes->setMinimumHeight(38);
    btn_dettes->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2; border-radius: 8px;"
                                             " padding: 0 15px; font-size: 12px; color: %3; }"
                                             "QPushButton:hover { background-color: %4; }")
                                  .arg(teinte(L(PELVOR_RED), QStringLiteral("10")),
                                       teinte(L(PELVOR_RED), QStringLiteral("30")), L(PELVOR_RED),
                                       teinte(L(PELVOR_RED), QStringLiteral("20"))));
    connect(btn_dettes, &QPushButton::clicked, this, &FournisseurDialog::_filtrer_dettes);
    filter_layout->addWidget(btn_dettes);
    parent_layout->addWidget(filter_frame);
}

// The table knows rows and ids, not suppliers: each of its signals carries an id, and the slots
// whose names end in _by_id turn it back into a supplier before they act.
void FournisseurDialog::setup_table(QBoxLayout* parent_layout)
{
    fournisseur_table = new FournisseurTable(this);
    connect(fournisseur_table, &FournisseurTable::view_fournisseur_signal, this,
            &FournisseurDialog::_ouvrir_detail_fournisseur_by_id);
    connect(fournisseur_table, &FournisseurTable::edit_fournisseur_signal, this,
            &FournisseurDialog::_modifier_fournisseur_by_id);
    connect(fournisseur_table, &FournisseurTable::pay_fournisseur_signal, this,
            &FournisseurDialog::_payer_dette_fournisseur_by_id);
    connect(fournisseur_table, &FournisseurTable::delete_fournisseur_signal, this,
            &FournisseurDialog::_supprimer_fournisseur_by_id);
    parent_layout->addWidget(fournisseur_table);
}

void FournisseurDialog::setup_connections()
{
    // A second call must not connect again: each slot would then run twice per signal, and one
    // refusal would open two error boxes.
    if (_signals_connected)
        return;
    FournisseurSignals& s = fournisseur_signals();
    // Direct connections: the controller's notice reloads before the
    // dialog's own success callback, which the 100 ms guard then absorbs.
    connect(&s, &FournisseurSignals::fournisseur_ajoute, this, &FournisseurDialog::_on_fournisseur_ajoute_signal);
    connect(&s, &FournisseurSignals::fournisseur_modifie, this, &FournisseurDialog::_on_fournisseur_modifie_signal);
    connect(&s, &FournisseurSignals::fournisseur_supprime, this, &FournisseurDialog::_on_fournisseur_supprime_signal);
    connect(&s, &FournisseurSignals::dette_modifiee, this, &FournisseurDialog::_on_dette_modifiee_signal);
    connect(&s, &FournisseurSignals::erreur, this, &FournisseurDialog::_on_erreur_signal);
    _signals_connected = true;
}

// Each key leads to the same method as its button where there is one, so the guards in those
// methods cover both ways in.
void FournisseurDialog::setup_shortcuts()
{
    // The dialog owns the shortcuts. They have Qt's default window context, so they work whichever
    // field of the window has the focus, the search box included.
    auto raccourci = [this](const char* touche) { return new QShortcut(QKeySequence(QLatin1String(touche)), this); };
    shortcut_f2 = raccourci("F2");
    connect(shortcut_f2, &QShortcut::activated, this, &FournisseurDialog::ajouter_fournisseur);
    shortcut_f3 = raccourci("F3");
    connect(shortcut_f3, &QShortcut::activated, this, &FournisseurDialog::ouvrir_paiement_dette);
    shortcut_f5 = raccourci("F5");
    connect(shortcut_f5, &QShortcut::activated, this, &FournisseurDialog::load_fournisseurs);
    shortcut_ctrl_f = raccourci("Ctrl+F");
    connect(shortcut_ctrl_f, &QShortcut::activated, this, [this] { search_input->setFocus(); });
    shortcut_esc = raccourci("Esc");
    connect(shortcut_esc, &QShortcut::activated, this, &QDialog::reject);
}

// ---- loading, statistics, filters ------------------------------------------------------

void FournisseurDialog::load_fournisseurs()
{
    // Drops a call made while a load is running or within 100 ms of its end. When a form is saved,
    // the controller's signal loads first and the form's own callback, a few milliseconds later,
    // returns here; F5 pressed 300 ms later loads again.
    if (_processing)
        return;
    _processing = true;
    // Counted before the read, so a load that fails is counted too.
    ++nombre_chargements;
    try {
        // If this throws, the assignment does not happen: `fournisseurs`, the table and the cards
        // keep what they had, and only the error box shows.
        fournisseurs = controller->lister_fournisseurs();
        // Called without a list, so the table goes back to all suppliers even if a search or the
        // debt filter had narrowed it.
        _refresh_table();
        _update_stats();
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"),
                              traduire_erreur_db(e, QStringLiteral("la liste des fournisseurs n'a pas été chargée"),
                                                 QStringLiteral("FournisseurDialog::load_fournisseurs")));
    }
    // Placed after the catch so that a failed load releases the flag as well; otherwise no later
    // load could run. With `this` as context, the timer does nothing once the window is destroyed.
    QTimer::singleShot(100, this, [this] { _processing = false; });
}

// A null pointer means the whole loaded list, any other the list to show in its place. The list is
// read only during the call and its values are copied into the rows, so callers may pass a local
// vector.
void FournisseurDialog::_refresh_table(const std::vector<Fournisseur>* fournisseurs_list)
{
    const std::vector<Fournisseur>& liste = fournisseurs_list ? *fournisseurs_list : fournisseurs;
    // The table is emptied even when the new list holds nothing, so a search without a match
    // leaves an empty table rather than the former rows.
    fournisseur_table->clear_all();
    std::vector<FournisseurTable::Ligne> lignes;
    lignes.reserve(liste.size());
    // A missing contact, phone or e-mail becomes a dash here; a missing name or address does not,
    // and goes on as blank text.
    for (const Fournisseur& f : liste)
        lignes.push_back({f.ID_Fournisseur, f.Nom_Fournisseur.isNull() ? QString(QLatin1String("")) : f.Nom_Fournisseur,
                          ou_tiret(f.Contact), ou_tiret(f.Telephone), ou_tiret(f.Email), f.solde_dette,
                          f.Adresse.isNull() ? QString(QLatin1String("")) : f.Adresse});
    fournisseur_table->add_fournisseurs(std::move(lignes));
}

// Counts from `fournisseurs`, never from the filtered list on screen, which is why the filters do
// not call it.
void FournisseurDialog::_update_stats()
{
    if (fournisseurs.empty()) {
        stat_labels.value(kTotal)->setText(QStringLiteral("0"));
        stat_labels.value(kTelephone)->setText(QStringLiteral("0"));
        stat_labels.value(kDette)->setText(QStringLiteral("0 FCFA"));
        stat_labels.value(kEmail)->setText(QStringLiteral("0"));
        return;
    }
    qint64 avec_tel = 0, avec_email = 0;
    double dette_totale = 0.0;
    for (const Fournisseur& f : fournisseurs) {
        // Each test is a bool added as 0 or 1: of three suppliers, one of them without a phone,
        // the count is 2.
        avec_tel += !f.Telephone.isEmpty();
        avec_email += !f.Email.isEmpty();
        // Balances are added with their sign, as stored: 5,000, 0 and 1,500 give 6,500.
        dette_totale += f.solde_dette;
    }
    stat_labels.value(kTotal)->setText(QString::number(fournisseurs.size()));
    stat_labels.value(kTelephone)->setText(QString::number(avec_tel));
    stat_labels.value(kDette)->setText(grouped_comma_fcfa(dette_totale));
    stat_labels.value(kEmail)->setText(QString::number(avec_email));
}

void FournisseurDialog::_filter_fournisseurs(const QString& text)
{
    try {
        const QString terme = lire_texte(text);
        // When lire_texte leaves nothing of what was typed, the loaded list is shown again without
        // a query.
        if (terme.isEmpty()) {
            _refresh_table(&fournisseurs);
            return;
        }
        // The matches go to the table alone and `fournisseurs` is left as it was. An action on one
        // of the rows found is therefore still looked up in the list of the last load.
        const std::vector<Fournisseur> resultat = controller->rechercher_fournisseurs(terme);
        _refresh_table(&resultat);
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"),
                              traduire_erreur_db(e, QStringLiteral("la recherche n'a pas abouti"),
                                                 QStringLiteral("FournisseurDialog::_filter_fournisseurs")));
    }
}

// Works from the last load, not from a new query. With balances of 0, 2,500 and 800, the table
// shows two rows and the message says 2. The selected suppliers are copied because _refresh_table
// takes a vector of suppliers, not of pointers.
void FournisseurDialog::_filtrer_dettes()
{
    std::vector<Fournisseur> debiteurs;
    for (const Fournisseur& f : fournisseurs)
        if (f.solde_dette > 0)
            debiteurs.push_back(f);
    _refresh_table(&debiteurs);
    _show_success_message(QStringLiteral("💰 %1 fournisseurs avec dettes").arg(debiteurs.size()));
}

// ---- actions ------------------------------------------------------------------------

const Fournisseur* FournisseurDialog::trouver(qint64 fournisseur_id) const
{
    // The pointer returned goes into `fournisseurs` and is good only until the next load, so
    // callers copy at once. An id that is not in the list gives null, and the callers then do
    // nothing and say nothing.
    for (const Fournisseur& f : fournisseurs)
        if (f.ID_Fournisseur == fournisseur_id)
            return &f;
    return nullptr;
}

// Each takes a copy: the action's reload replaces `fournisseurs`.
void FournisseurDialog::_modifier_fournisseur_by_id(qint64 fournisseur_id)
{
    if (const Fournisseur* f = trouver(fournisseur_id))
        _modifier_fournisseur(Fournisseur(*f));
}

void FournisseurDialog::_payer_dette_fournisseur_by_id(qint64 fournisseur_id)
{
    if (const Fournisseur* f = trouver(fournisseur_id))
        _payer_dette_fournisseur(Fournisseur(*f));
}

void FournisseurDialog::_supprimer_fournisseur_by_id(qint64 fournisseur_id)
{
    if (const Fournisseur* f = trouver(fournisseur_id))
        _supprimer_fournisseur(Fournisseur(*f));
}

void FournisseurDialog::_ouvrir_detail_fournisseur_by_id(qint64 fournisseur_id)
{
    if (const Fournisseur* f = trouver(fournisseur_id))
        _ouvrir_detail_fournisseur(Fournisseur(*f));
}

void FournisseurDialog::ajouter_fournisseur()
{
    // A second F2 or click is dropped while the form is open and for 500 ms after it closes, so a
    // repeated key press does not open another form at once.
    if (_adding)
        return;
    _adding = true;
    {
        // A stack object: its connection ends with its run.
        FournisseurFormDialog form(this);
        connect(&form, &FournisseurFormDialog::fournisseur_ajoute, this, &FournisseurDialog::_on_fournisseur_ajoute);
        form.exec();
    }
    // Started once the form has been destroyed at the end of the block above, so the 500 ms run
    // from its closing and not from its opening.
    QTimer::singleShot(500, this, [this] { _adding = false; });
}

// `fournisseur_obj` is the copy made by _modifier_fournisseur_by_id and lives until this call
// returns. It stays valid while the form runs, even if a save reloads the list in the meantime.
void FournisseurDialog::_modifier_fournisseur(const Fournisseur& fournisseur_obj)
{
    if (_modifying)
        return;
    _modifying = true;
    {
        FournisseurFormDialog form(this, fournisseur_obj);
        const qint64 id = fournisseur_obj.ID_Fournisseur;
        // The slot needs the supplier's id beside the data the signal carries, so a lambda adds
        // it. The id is held by value and does not depend on the copy above.
        connect(&form, &FournisseurFormDialog::fournisseur_modifie, this,
                [this, id](const QVariantMap& data) { _on_fournisseur_modifie(id, data); });
        form.exec();
    }
    QTimer::singleShot(500, this, [this] { _modifying = false; });
}

// Opened by the header button or F3 with no supplier and no invoice chosen beforehand, hence the
// two nullopt. The logged-in user goes along in each case.
void FournisseurDialog::ouvrir_paiement_dette()
{
    // A stack object: its connection ends with its run.
    PaiementDetteFournisseurDialog dialog(this, std::nullopt, std::nullopt, m_utilisateur_id);
    connect(&dialog, &PaiementDetteFournisseurDialog::paiement_effectue, this, &FournisseurDialog::_on_paiement_effectue);
    dialog.exec();
}

// The same dialog, opened on one supplier but on no particular invoice; the pay button in the
// supplier's file passes both. Success comes back through the same slot as for the general
// payment.
void FournisseurDialog::_payer_dette_fournisseur(const Fournisseur& fournisseur)
{
    PaiementDetteFournisseurDialog dialog(this, fournisseur.ID_Fournisseur, std::nullopt, m_utilisateur_id);
    connect(&dialog, &PaiementDetteFournisseurDialog::paiement_effectue, this, &FournisseurDialog::_on_paiement_effectue);
    dialog.exec();
}

// No connection is made here: the file and this dialog each listen to dette_modifiee, so a debt
// change announced while the file is open reaches both.
void FournisseurDialog::_ouvrir_detail_fournisseur(const Fournisseur& fournisseur)
{
    DetailsFournisseurDialog dialog(fournisseur, this, m_utilisateur_id);
    dialog.exec();
}

void FournisseurDialog::_on_fournisseur_ajoute(const QVariantMap& data)
{
    // Returns at the guard when the controller's signal has just reloaded the list. It is kept so
    // that the list is also fresh when no such signal came shortly before.
    load_fournisseurs();
    // The name is passed apart from the sentence, as a boite::Nom, because it is text typed by a
    // user; placing it in the message is left to the boite functions.
    _show_success_message(
        {QStringLiteral("✅ Fournisseur '%1' ajouté !"), boite::Nom{data.value(QStringLiteral("Nom_Fournisseur")).toString()}});
}

// Both arguments are ignored: the list is read again instead of being patched with the submitted
// data, so the table shows what the controller returns.
void FournisseurDialog::_on_fournisseur_modifie(qint64, const QVariantMap&)
{
    load_fournisseurs();
    _show_success_message(QStringLiteral("✅ Fournisseur modifié avec succès !"));
}

void FournisseurDialog::_on_paiement_effectue(const QVariantMap& data)
{
    Q_UNUSED(data);
    // The payment dialog says it succeeded: one box per payment, not two.
    load_fournisseurs();
}

// Asks twice about a supplier with a debt and once about any other. Any answer but Yes, to either
// question, leaves before anything has been changed and before the flag is set, so there is
// nothing to undo.
void FournisseurDialog::_supprimer_fournisseur(const Fournisseur& fournisseur_obj)
{
    if (_deleting)
        return;
    // The balance is tested first, so with a balance of 0 the first question is never asked and
    // only the confirmation below remains.
    if (fournisseur_obj.solde_dette > 0 &&
        boite::question(this, QStringLiteral("Dette détectée"),
                              QStringLiteral("Ce fournisseur a une dette de ") + grouped_comma(fournisseur_obj.solde_dette) +
                                  QStringLiteral(" FCFA.\nVoulez-vous vraiment le supprimer ?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    if (boite::question(this, QStringLiteral("Confirmation"),
                              {QStringLiteral("Supprimer le fournisseur '%1' ?"), boite::Nom{fournisseur_obj.Nom_Fournisseur}},
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    _deleting = true;
    try {
        // A refusal is announced on erreur, which shows it; nothing to do here.
        if (controller->supprimer_fournisseur(fournisseur_obj.ID_Fournisseur)) {
            load_fournisseurs();
            _show_success_message(QStringLiteral("✅ Fournisseur supprimé"));
        }
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"),
                              traduire_erreur_db(e, QStringLiteral("le fournisseur n'a pas été supprimé"),
                                                 QStringLiteral("FournisseurDialog::supprimer_fournisseur")));
    }
    // Reached on each path: after a success, after a refusal and after an exception caught above.
    // Unlike the other action flags it is released at once, without a timer.
    _deleting = false;
}

// Keeps what stands before the first whitespace, so the time is dropped, and turns it round: a
// stamp of 5 March at 14:20 shows 05/03 and the year. Text that does not parse is shown by its
// first ten characters rather than hidden; that includes a stamp that joins day and time with a
// "T", since it has no whitespace to cut at. The supplier's file uses this method too.
QString FournisseurDialog::date_facture(const QString& date)
{
    const QString premier = date.section(QRegularExpression(QStringLiteral("\\s")), 0, 0);
    const QDate d = QDate::fromString(premier, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : date.left(10);
}

// Builds the table as HTML, so the stored texts that go into it, the supplier's name and the date,
// are escaped: a "<" in a name must show as a letter, not open a tag. The box that shows the
// result has to be set to rich text.
QString FournisseurDialog::texte_factures_impayees(const Fournisseur& fournisseur, const std::vector<Facture>& factures)
{
    QString html = QStringLiteral("<b>Factures impayées - ") + boite::nom_dans_la_question(fournisseur.Nom_Fournisseur).toHtmlEscaped() +
                   QStringLiteral("</b><br><br><table width='100%' border='1' cellpadding='5'>"
                                  "<tr><th>N° Facture</th><th>Date</th><th>Total</th><th>Payé</th><th>Reste</th></tr>");
    for (const Facture& f : factures) {
        // The id is put in on its own because the padding needs the numeric form of arg(). The
        // next call fills the four remaining marks together, in order. Invoice 7 with a total of
        // 10,000 and 4,000 paid gives FAC-0007 and a rest of 6,000.
        html += QStringLiteral("<tr><td>FAC-%1</td><td>%2</td><td align='right'>%3</td><td align='right'>%4</td>"
                               "<td align='right'><b>%5</b></td></tr>")
                    .arg(f.ID_Facture, 4, 10, QLatin1Char('0'))
                    .arg(date_facture(f.Date_Facture).toHtmlEscaped(), grouped_comma_fcfa(f.Total_Montant), grouped_comma_fcfa(f.Montant_Paye),
                         grouped_comma_fcfa(f.Total_Montant - f.Montant_Paye));
    }
    return html + QStringLiteral("</table>");
}

// Ends in one of three boxes: an error if the read fails, a plain notice if nothing is owed,
// otherwise the table of invoices. `factures` is declared outside the try because the last two use
// it once the read is over.
void FournisseurDialog::_afficher_factures_impayees_simple(const Fournisseur& fournisseur)
{
    std::vector<Facture> factures;
    try {
        // The unit of work ends before any box opens.
        factures = session_scope(
            [&](Session& s) {
                // The condition is the same comparison as the "Reste" column makes by subtraction,
                // so each invoice listed has a rest above zero. The newest comes first.
                return Facture::mapper().select(
                    s,
                    QStringLiteral("\"ID_Fournisseur\" = ? AND \"Type_Facture\" = 'ACHAT' AND"
                                   " \"Montant_Paye\" < \"Total_Montant\""),
                    {fournisseur.ID_Fournisseur}, QStringLiteral("\"Date_Facture\" DESC"));
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"),
                              QStringLiteral("Erreur: ") + phrase_pour_exception(e));
        return;
    }
    if (factures.empty()) {
        boite::information(this, QStringLiteral("Aucune facture"),
                                 {QStringLiteral("Aucune facture impayée pour %1"), boite::Nom{fournisseur.Nom_Fournisseur}});
        return;
    }
    QMessageBox box(QMessageBox::Information, QStringLiteral("Détail des factures"),
                    texte_factures_impayees(fournisseur, factures), QMessageBox::Ok, this);
    // Set explicitly: by default Qt guesses from the text whether it is rich, and this one must
    // not be shown as raw tags.
    box.setTextFormat(Qt::RichText);
    box.exec();
}

// The message is copied into the lambda, which runs on a later turn of the event loop, when the
// emitter's own string may be gone.
void FournisseurDialog::_on_erreur_signal(const QString& message)
{
    // Queued: the slot stays non-interactive for the controller that emits.
    QTimer::singleShot(0, this, [this, message] { boite::warning(this, QStringLiteral("Erreur"), message); });
}

void FournisseurDialog::_show_success_message(const boite::Phrase& message)
{
    // A message that arrives while another is open, or within 500 ms of its closing, is dropped
    // and not kept for later. Callers therefore finish their work before calling and must not
    // count on the box having been seen.
    if (_showing_message)
        return;
    _showing_message = true;
    QMessageBox box(this);
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(QStringLiteral("Succès"));
    boite::ecrire(box, message);
    box.setStyleSheet(QStringLiteral("QMessageBox { background-color: %1; }"
                                     "QPushButton { background-color: %2; color: white; border: none; border-radius: 6px;"
                                     " padding: 8px 20px; font-weight: 600; min-width: 80px; }"
                                     "QPushButton:hover { background-color: #e68a00; }")
                          .arg(L(SURFACE_WHITE), L(PELVOR_ORANGE)));
    // Blocks until the user closes the box, while timers and signals go on being handled. The 500
    // ms below start only then.
    box.exec();
    QTimer::singleShot(500, this, [this] { _showing_message = false; });
}

} // namespace fournisseur
