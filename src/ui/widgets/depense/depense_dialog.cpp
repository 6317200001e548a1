/*
 * Shows the expenses in a frameless modal dialog: four summary cards, a search box, two filters
 * and a table, with buttons and shortcuts to add or reload. A filter change or F5 goes through
 * load_depenses, which thins requests and calls recharger; that reads rows and card figures from
 * the controller, narrows the rows by the search text, then redraws table and cards. Typing in the
 * search box only narrows rows already in memory. A new expense travels from the form's signal to
 * the controller, and the shared expense signals bring the reload back. _processing and
 * _rechargement_demande coordinate these paths, and each path that sets the first must also
 * schedule liberer_traitement.
 */
#include "ui/widgets/depense/depense_dialog.h"
#include "core/db/erreurs_db.h"
#include "core/utils/texte_saisi.h"
#include "ui/widgets/boite_texte.h"

#include "core/config/paiement_config.h"
#include "core/db/models/formats.h"
#include "core/platform/console.h"
#include "core/signals/depense_controller_signals.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/components/vente_card.h"
#include "ui/widgets/depense/depense_form_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace theme;

namespace {

// First entry of the category list and also the marker for no category: recharger compares the
// chosen text with it and passes an empty string instead.
const QString kTous = QStringLiteral("Tous");
// The four card texts are both the titles on screen and the keys of stat_labels. setup_stats_cards
// and _update_stats must go on using the same constants, or the lookup misses its card.
const QString kCarteJour = QStringLiteral("📅 Aujourd'hui");
const QString kCarteMois = QStringLiteral("📊 Ce mois");
const QString kCarteTop = QStringLiteral("🏷️ Top catégorie");
const QString kCarteTotal = QStringLiteral("💰 Total");

// Both lists draw a plain chevron inside their rounded border: Qt draws
// neither a border triangle nor its own button well under a style sheet.
QString style_liste(bool)
{
    QString s = QStringLiteral("QComboBox { background-color: %1; border: 1px solid %2; border-radius: 8px;"
                               " padding: 0 15px; font-size: 12px; color: %3; }"
                               "QComboBox:hover { border: 1px solid %4; }"
                               "QComboBox:focus { border: 2px solid %5; }")
                    .arg(QLatin1String(BG_PRIMARY), QLatin1String(BORDER_LIGHT), QLatin1String(TEXT_PRIMARY),
                         QLatin1String(TEXT_SECONDARY), QLatin1String(PELVOR_BLUE));
    // Numbering restarts at %1 because this second string receives its own arg() before being
    // appended; the colours are already in place in the first one.
    s += QStringLiteral("QComboBox::drop-down { border: none; width: 30px; }"
                        "QComboBox::down-arrow { image: url(%1); width: 10px; height: 10px; margin-right: 10px; }")
             .arg(icon_path(QStringLiteral("fa5s.chevron-down")));
    return s;
}

QLabel* label_filtre(const QString& texte)
{
    auto* l = new QLabel(texte);
    // QLabel derives from QFrame, so the filter bar's "QFrame" rule would reach this label and
    // draw a border round it; the label's own sheet takes that border and background away.
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 12px; font-weight: 500; padding-right: 5px;"
                                    " border: none; background: transparent; }")
                         .arg(QLatin1String(TEXT_SECONDARY)));
    return l;
}

// Four cards share the row: the value is drawn small enough for
// "99,999,999 FCFA" to fit beside the icon; a longer one shows whole in its tooltip.
void poser_valeur(VenteCard* carte, const QString& texte)
{
    carte->set_value(texte);
    // The colour comes from the card itself, so each card keeps its accent while sharing the
    // smaller font.
    carte->value_label->setStyleSheet(
        QStringLiteral("QWidget { color: %1; font-size: 17px; font-weight: 700; }").arg(qss_couleur(carte->color())));
    carte->value_label->setToolTip(texte);
}

// A new style sheet re-polishes the whole window: only a changed figure is
// set again.
void montrer_valeur(VenteCard* carte, const QString& texte)
{
    // The comparison is with the text the card holds now, so after a reload that changes only the
    // month's total, a single card is restyled.
    if (carte->value() != texte)
        poser_valeur(carte, texte);
}

QString bouton_entete_style()
{
    return QStringLiteral("QPushButton { background-color: rgba(255, 255, 255, 0.1); border: none; border-radius: 10px; }"
                          "QPushButton:hover { background-color: rgba(255, 255, 255, 0.2); }");
}

} // namespace

const QStringList& DepenseDialog::CATEGORIES()
{
    // Built on the first call and kept. "Tous" comes first, and a combo box filled from empty
    // selects its first entry, so the dialog opens without a category filter.
    static const QStringList liste = QStringList{kTous} + DepenseFormDialog::CATEGORIES();
    return liste;
}

const QStringList& DepenseDialog::PERIODES()
{
    // "Ce mois" comes first and is therefore the period of the first load. _get_dates_periode
    // compares these exact texts: a label changed here but not there falls into its last branch
    // and loses its dates.
    static const QStringList liste{QStringLiteral("Ce mois"),          QStringLiteral("Aujourd'hui"),
                                   QStringLiteral("7 derniers jours"), QStringLiteral("30 derniers jours"),
                                   QStringLiteral("Cette année"),      QStringLiteral("Tout")};
    return liste;
}

// The order of the setup calls matters. load_depenses reads the filters and fills the table and
// cards, so setup_ui must have created them; the signals are connected before it, so an error
// signalled during the first load is received too.
DepenseDialog::DepenseDialog(QWidget* parent, std::optional<qint64> utilisateur_id)
    : QDialog(parent)
    , controller(std::make_unique<DepenseController>(utilisateur_id))
{
    setWindowTitle(QStringLiteral("💰 Gestion des Dépenses - PelvorPOS 360"));
    // Without a system frame there is no title bar: setup_header supplies the minimise and close
    // buttons, and the mouse handlers at the end of the file let the user move the window.
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setFixedSize(1100, 750);
    setModal(true);
    setup_ui();
    setup_connections();
    setup_shortcuts();
    load_depenses();
}

DepenseDialog::~DepenseDialog() = default;

// ---- frame ---------------------------------------------------------------------------

void DepenseDialog::setup_ui()
{
    // Widgets are created without a parent and get one when their layout is installed on the
    // dialog or a frame. Qt's parent tree then owns them, and the pointers kept in members must
    // not be deleted by hand.
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);
    setup_header(main_layout);

    auto* body = new QFrame;
    // Named, so that its background stays its own and the cards' labels keep theirs.
    body->setObjectName(QStringLiteral("corpsDepenses"));
    body->setStyleSheet(QStringLiteral("QFrame#corpsDepenses { background-color: %1; border-bottom-left-radius: 10px;"
                                       " border-bottom-right-radius: 10px; }")
                            .arg(QLatin1String(BG_PRIMARY)));
    auto* body_layout = new QVBoxLayout(body);
    body_layout->setContentsMargins(25, 25, 25, 25);
    body_layout->setSpacing(20);
    setup_stats_cards(body_layout);
    setup_filter_bar(body_layout);
    setup_table(body_layout);
    main_layout->addWidget(body);
}

void DepenseDialog::setup_header(QVBoxLayout* main_layout)
{
    auto* frame = new QFrame;
    // Kept so that eventFilter can recognise the header; it is set before the filter is installed.
    header = frame;
    frame->setFixedHeight(80);
    frame->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border-top-left-radius: 10px;"
                                        " border-top-right-radius: 10px; }")
                             .arg(QLatin1String(PELVOR_BLUE)));
    // Mouse events on the header come to this dialog first, which turns the coloured band into the
    // handle for dragging the window. The buttons in it take their own clicks, so pressing them
    // starts no drag.
    frame->installEventFilter(this);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(25, 0, 25, 0);

    auto* icon = new QLabel;
    icon->setPixmap(icone(QStringLiteral("fa5s.chart-pie"), QStringLiteral("white")).pixmap(36, 36));
    layout->addWidget(icon);
    auto* title = new QLabel(QStringLiteral("PELVORPOS 360 · DÉPENSES"));
    title->setStyleSheet(
        QStringLiteral("QLabel { color: white; font-size: 20px; font-weight: 600; letter-spacing: 0.5px; }"));
    layout->addWidget(title);
    layout->addStretch();

    btn_nouvelle = new QPushButton(QStringLiteral("  NOUVELLE DÉPENSE  "));
    btn_nouvelle->setIcon(icone(QStringLiteral("fa5s.plus-circle"), QStringLiteral("white")));
    // At least its width, and as wide as its text needs.
    btn_nouvelle->setFixedHeight(44);
    btn_nouvelle->setMinimumWidth(180);
    btn_nouvelle->setCursor(Qt::PointingHandCursor);
    btn_nouvelle->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none;"
                                               " border-radius: 8px; font-size: 13px; font-weight: 600; }"
                                               "QPushButton:hover { background-color: #e68a00; }")
                                    .arg(QLatin1String(PELVOR_ORANGE)));
    // The same slot as F2, so both entries share the _adding mark and cannot open two forms.
    connect(btn_nouvelle, &QPushButton::clicked, this, &DepenseDialog::ajouter_depense);
    layout->addWidget(btn_nouvelle);

    btn_minimize = new QPushButton;
    btn_minimize->setIcon(icone(QStringLiteral("fa5s.window-minimize"), QStringLiteral("white")));
    btn_minimize->setFixedSize(36, 36);
    btn_minimize->setCursor(Qt::PointingHandCursor);
    btn_minimize->setStyleSheet(bouton_entete_style());
    connect(btn_minimize, &QPushButton::clicked, this, &QWidget::showMinimized);
    layout->addWidget(btn_minimize);

    btn_close = new QPushButton;
    btn_close->setIcon(icone(QStringLiteral("fa5s.times"), QStringLiteral("white")));
    btn_close->setFixedSize(36, 36);
    btn_close->setCursor(Qt::PointingHandCursor);
    btn_close->setStyleSheet(bouton_entete_style());
    // Closing by this button takes the same path as the Esc shortcut.
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(btn_close);

    main_layout->addWidget(frame);
}

void DepenseDialog::setup_stats_cards(QVBoxLayout* parent_layout)
{
    struct Def {
        QString titre, valeur;
        const char* couleur;
        const char* icone;
    };
    const Def defs[] = {
        {kCarteJour, QStringLiteral("0 FCFA"), PELVOR_RED, "fa5s.calendar-day"},
        {kCarteMois, QStringLiteral("0 FCFA"), PELVOR_ORANGE, "fa5s.chart-line"},
        {kCarteTop, QStringLiteral("Aucune"), PELVOR_GREEN, "fa5s.tags"},
        {kCarteTotal, QStringLiteral("0 FCFA"), PELVOR_BLUE, "fa5s.money-bill-wave"},
    };
    auto* row = new QHBoxLayout;
    row->setSpacing(15);
    for (const Def& d : defs) {
        auto* carte = new VenteCard(d.titre, d.valeur, QLatin1String(d.icone), QLatin1String(d.couleur));
        poser_valeur(carte, d.valeur);
        // A long category name goes on two lines rather than being cut.
        if (d.titre == kCarteTop)
            carte->value_label->setWordWrap(true);
        // Filed under its title, the only link between a card and the figure that _update_stats
        // gives it.
        stat_labels.insert(d.titre, carte);
        row->addWidget(carte);
    }
    parent_layout->addLayout(row);
}

void DepenseDialog::setup_filter_bar(QVBoxLayout* parent_layout)
{
    auto* filter_frame = new QFrame;
    // This rule has no object name, so it also applies to the frames and labels inside the bar.
    // That is why the search container and the labels carry sheets of their own.
    filter_frame->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border-radius: 10px; border: 1px solid %2; }")
                                    .arg(QLatin1String(SURFACE_WHITE), QLatin1String(BORDER_LIGHT)));
    auto* bar = new QHBoxLayout(filter_frame);
    bar->setContentsMargins(20, 15, 20, 15);
    bar->setSpacing(15);

    auto* search_container = new QFrame;
    search_container->setStyleSheet(
        QStringLiteral("QFrame { background-color: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(QLatin1String(BG_PRIMARY), QLatin1String(BORDER_LIGHT)));
    auto* search_layout = new QHBoxLayout(search_container);
    search_layout->setContentsMargins(15, 0, 15, 0);
    search_layout->setSpacing(10);
    auto* loupe = new QLabel;
    loupe->setStyleSheet(QStringLiteral("QLabel { border: none; }"));
    loupe->setPixmap(icone(QStringLiteral("fa5s.search"), QLatin1String(TEXT_SECONDARY)).pixmap(16, 16));
    search_layout->addWidget(loupe);
    search_input = new QLineEdit;
    search_input->setPlaceholderText(QStringLiteral("Rechercher une dépense..."));
    search_input->setMinimumHeight(40);
    search_input->setStyleSheet(QStringLiteral("QLineEdit { background-color: transparent; border: none; font-size: 13px;"
                                               " color: %1; }")
                                    .arg(QLatin1String(TEXT_PRIMARY)));
    search_layout->addWidget(search_input);
    bar->addWidget(search_container, 2);

    bar->addWidget(label_filtre(QStringLiteral("Catégorie")));
    categorie_filter = new QComboBox;
    categorie_filter->addItems(CATEGORIES());
    categorie_filter->setMinimumHeight(40);
    categorie_filter->setMinimumWidth(160);
    categorie_filter->setStyleSheet(style_liste(true));
    bar->addWidget(categorie_filter);

    bar->addWidget(label_filtre(QStringLiteral("Période")));
    periode_filter = new QComboBox;
    periode_filter->addItems(PERIODES());
    periode_filter->setMinimumHeight(40);
    periode_filter->setMinimumWidth(140);
    periode_filter->setStyleSheet(style_liste(false));
    bar->addWidget(periode_filter);

    // Filled first, connected after: building triggers no reload.
    connect(search_input, &QLineEdit::textChanged, this, [this] {
        // Only the rows already loaded are narrowed, with no call to the controller, so each
        // keystroke can be answered at once. The cards are left alone: their figures follow the
        // two filters, not the search text.
        appliquer_recherche();
        _refresh_table();
    });
    // currentTextChanged also fires when code changes the selection, so setting a filter from code
    // reloads as a click does.
    connect(categorie_filter, &QComboBox::currentTextChanged, this, [this] { _filter_depenses(); });
    connect(periode_filter, &QComboBox::currentTextChanged, this, [this] { _filter_depenses(); });
    parent_layout->addWidget(filter_frame);
}

void DepenseDialog::setup_table(QVBoxLayout* parent_layout)
{
    table = new QTableWidget;
    table->setColumnCount(6);
    table->setHorizontalHeaderLabels({QStringLiteral("DATE"), QStringLiteral("MONTANT"), QStringLiteral("CATÉGORIE"),
                                      QStringLiteral("DESCRIPTION"), QStringLiteral("PAIEMENT"),
                                      QStringLiteral("BÉNÉFICIAIRE")});
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    table->setStyleSheet(
        QStringLiteral("QTableWidget { background-color: %1; border: 1px solid %2; border-radius: 10px;"
                       " gridline-color: transparent; font-size: 12px; color: %3; }"
                       "QTableWidget::item { padding: 15px 10px; border-bottom: 1px solid %4; }"
                       "QTableWidget::item:selected { background-color: %5; color: %6; }"
                       "QTableWidget::item:hover { background-color: %7; }"
                       "QHeaderView::section { background-color: %7; color: %8; padding: 15px 10px; border: none;"
                       " border-bottom: 2px solid %2; font-weight: 600; font-size: 11px; letter-spacing: 0.5px; }"
                       "QTableWidget QTableCornerButton::section { background-color: %7; border: none; }")
            .arg(QLatin1String(SURFACE_WHITE), QLatin1String(BORDER_LIGHT), QLatin1String(TEXT_PRIMARY),
                 teinte(QLatin1String(BORDER_LIGHT), QStringLiteral("30")),
                 teinte(QLatin1String(PELVOR_BLUE), QStringLiteral("15")), QLatin1String(PELVOR_BLUE),
                 QLatin1String(BG_PRIMARY), QLatin1String(TEXT_SECONDARY)));
    // The description, column 3, takes the spare width while the others follow their content.
    // Stretching the last section overrides the mode given to column 5 in the loop.
    QHeaderView* h = table->horizontalHeader();
    h->setStretchLastSection(true);
    for (int c = 0; c < 6; ++c)
        h->setSectionResizeMode(c, c == 3 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    // The payment column shows one of the mode labels, whose emoji glyphs
    // are costly to measure: sized once on those labels, not on every load.
    table->ensurePolished();
    // The labels are put in temporary rows, one per mode, for the measurement. The polish above
    // must come first, since the style sheet's font and padding count in the width.
    const auto& modes = ModesPaiement::LABELS();
    table->setRowCount(int(modes.size()));
    for (int r = 0; r < int(modes.size()); ++r)
        table->setItem(r, 4, new QTableWidgetItem(modes.at(r).second));
    // Replaces the ResizeToContents set in the loop, so that later loads no longer measure this
    // column; the explicit resize that follows still works on a fixed section.
    h->setSectionResizeMode(4, QHeaderView::Fixed);
    table->resizeColumnToContents(4);
    // Removes the sample rows, and the table deletes their items. The column keeps the width it
    // was just given.
    table->setRowCount(0);
    table->verticalHeader()->setDefaultSectionSize(55);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setMinimumHeight(380);
    parent_layout->addWidget(table);
}

void DepenseDialog::setup_connections()
{
    // Qt drops these connections when the dialog is destroyed, and UniqueConnection makes a second
    // call of this method add nothing. It works only with member functions as slots, not with
    // lambdas.
    auto& sig = depense_signals();
    connect(&sig, &depense_controller::DepenseSignals::depense_ajoutee, this, &DepenseDialog::_on_depense_ajoutee,
            Qt::UniqueConnection);
    connect(&sig, &depense_controller::DepenseSignals::depense_supprimee, this,
            &DepenseDialog::_on_depense_supprimee, Qt::UniqueConnection);
    // A box answers later, never inside the controller's call.
    connect(&sig, &depense_controller::DepenseSignals::erreur, this, &DepenseDialog::_on_erreur,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
}

void DepenseDialog::setup_shortcuts()
{
    // Shortcuts act, by Qt's default, for the window they belong to, so they work wherever the
    // focus is in this dialog, the search box included.
    shortcut_f2 = new QShortcut(QKeySequence(QStringLiteral("F2")), this);
    connect(shortcut_f2, &QShortcut::activated, this, &DepenseDialog::ajouter_depense);
    shortcut_f5 = new QShortcut(QKeySequence(QStringLiteral("F5")), this);
    connect(shortcut_f5, &QShortcut::activated, this, &DepenseDialog::_refresh_data);
    shortcut_ctrl_f = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this);
    connect(shortcut_ctrl_f, &QShortcut::activated, this, [this] { search_input->setFocus(); });
    shortcut_esc = new QShortcut(QKeySequence(QStringLiteral("Esc")), this);
    connect(shortcut_esc, &QShortcut::activated, this, &QDialog::reject);
}

// ---- loading ---------------------------------------------------------------------------

std::pair<QString, QString> DepenseDialog::_get_dates_periode(const QString& periode) const
{
    // Read once, so both ends of the range come from the same day even around midnight. On 15
    // March 2024, "Ce mois" gives 2024-03-01 to 2024-03-15 and "Cette année" gives 2024-01-01 to
    // 2024-03-15. "Tout", like any text not listed, gives two empty strings.
    const QDate today = aujourdhui();
    QDate debut;
    if (periode == QStringLiteral("Aujourd'hui"))
        debut = today;
    else if (periode == QStringLiteral("7 derniers jours"))
        debut = today.addDays(-7);
    else if (periode == QStringLiteral("30 derniers jours"))
        debut = today.addDays(-30);
    else if (periode == QStringLiteral("Ce mois"))
        debut = QDate(today.year(), today.month(), 1);
    else if (periode == QStringLiteral("Cette année"))
        debut = QDate(today.year(), 1, 1);
    else
        return {QString(), QString()};
    const QString f = QStringLiteral("yyyy-MM-dd");
    return {debut.toString(f), today.toString(f)};
}

void DepenseDialog::load_depenses()
{
    // Requests in quick succession are thinned, not lost: the last filter
    // chosen is always the one shown.
    if (_processing) {
        // Only the fact that something was asked is kept, not the filter values: recharger reads
        // the combo boxes when it runs. Three changes within the delay thus cost one read at once
        // and one afterwards, with the last choice.
        _rechargement_demande = true;
        return;
    }
    _processing = true;
    recharger();
    // The delay starts once the read has ended, so the next one begins at least 100 ms after it.
    // The dialog is the timer's context: if it is destroyed first, the lambda does not run.
    QTimer::singleShot(100, this, [this] { liberer_traitement(); });
}

void DepenseDialog::liberer_traitement()
{
    // Cleared before load_depenses is called, which would otherwise only note the request again.
    _processing = false;
    if (_rechargement_demande) {
        // Also cleared before the reload; left set, it would make every release start another
        // load, without end.
        _rechargement_demande = false;
        load_depenses();
    }
}

// Reads and redraws at once, without looking at _processing. Callers handle that mark themselves,
// which lets _on_depense_ajoutee reload while it is set.
void DepenseDialog::recharger()
{
    try {
        const QString categorie = categorie_filter->currentText() == kTous ? QString() : categorie_filter->currentText();
        const auto [debut, fin] = _get_dates_periode(periode_filter->currentText());
        // From here until appliquer_recherche has run, affichees still refers to the previous
        // rows. The table must not be redrawn in between.
        depenses = controller->get_depenses(categorie, debut, fin, 100);
        cartes = controller->get_cartes(categorie, debut, fin, aujourdhui());
        // Counts the loads whose two reads both succeeded; an exception from either skips it.
        ++nombre_chargements;
        appliquer_recherche();
        _refresh_table();
        _update_stats();
    } catch (const std::exception& e) {
        // Caught here because timers call this method, and an exception must not pass through Qt's
        // event loop.
        boite::critical(this, QStringLiteral("Erreur"),
                              traduire_erreur_db(e, QStringLiteral("la liste des dépenses n'a pas été chargée"),
                                                 QStringLiteral("DepenseDialog::load_depenses")));
    }
}

void DepenseDialog::appliquer_recherche()
{
    // An empty term keeps every row. Otherwise a row stays if its category, description or
    // beneficiary contains the term, whatever the case; accents do count, so "electricite" does
    // not find "électricité".
    const QString terme = lire_texte(search_input->text());
    affichees.clear();
    for (const Depense& d : depenses) {
        if (terme.isEmpty() || d.categorie.contains(terme, Qt::CaseInsensitive) ||
            d.description.contains(terme, Qt::CaseInsensitive) || d.beneficiaire.contains(terme, Qt::CaseInsensitive))
            affichees.push_back(&d);
    }
}

void DepenseDialog::_filter_depenses()
{
    load_depenses();
}

void DepenseDialog::_refresh_data()
{
    load_depenses();
}

QString DepenseDialog::texte_date(const QDate& date)
{
    // A fixed French locale, so month names do not depend on the system's language: 5 March 2024
    // reads "05 mars 2024".
    static const QLocale fr(QLocale::French, QLocale::France);
    return fr.toString(date, QStringLiteral("dd MMMM yyyy"));
}

QString DepenseDialog::texte_montant_table(double montant)
{
    // Used for the table and the cards alike, so an amount has the same form in both.
    return grouped_comma(montant) + QStringLiteral(" FCFA");
}

QString DepenseDialog::_get_mode_paiement(const Depense& depense)
{
    // An empty mode shows a dash; the others show a label from the same ModesPaiement source on
    // which setup_table measured the column.
    if (depense.mode_paiement.isEmpty())
        return QStringLiteral("-");
    return ModesPaiement::get_label(depense.mode_paiement);
}

void DepenseDialog::_refresh_table()
{
    // Going through zero rows deletes the old items and drops the selection, so nothing of the
    // previous list remains in a cell.
    table->setRowCount(0);
    table->setRowCount(int(affichees.size()));
    const QColor rouge = to_qcolor(QLatin1String(PELVOR_RED));
    // Row r shows affichees[r]. The filling relies on the table's sorting staying off, as it is by
    // default: with it on, a row could move between two setItem calls.
    int row = 0;
    for (const Depense* d : affichees) {
        auto* date = new QTableWidgetItem(texte_date(d->date_depense));
        date->setTextAlignment(Qt::AlignCenter);
        table->setItem(row, 0, date);
        auto* montant = new QTableWidgetItem(texte_montant_table(d->montant));
        montant->setForeground(rouge);
        montant->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, 1, montant);
        table->setItem(row, 2, new QTableWidgetItem(d->categorie));
        // Up to 50 characters are shown whole; 51 or more become the first 47 plus three dots, 50
        // in all. The search still uses the full text, so a row may match on words its cell does
        // not show.
        const QString desc = d->description.size() > 50 ? d->description.left(47) + QStringLiteral("...") : d->description;
        table->setItem(row, 3, new QTableWidgetItem(desc));
        table->setItem(row, 4, new QTableWidgetItem(_get_mode_paiement(*d)));
        table->setItem(row, 5, new QTableWidgetItem(d->beneficiaire.isEmpty() ? QStringLiteral("-") : d->beneficiaire));
        ++row;
    }
}

void DepenseDialog::_update_stats()
{
    // value() returns a null pointer for an unknown key and montrer_valeur uses it unchecked, so
    // each of these keys must have been inserted by setup_stats_cards.
    montrer_valeur(stat_labels.value(kCarteJour), texte_montant_table(cartes.aujourdhui));
    montrer_valeur(stat_labels.value(kCarteMois), texte_montant_table(cartes.mois));
    montrer_valeur(stat_labels.value(kCarteTop), cartes.top_categorie);
    montrer_valeur(stat_labels.value(kCarteTotal), texte_montant_table(cartes.total));
}

// ---- adding ------------------------------------------------------------------------------

void DepenseDialog::ajouter_depense()
{
    // exec() below runs its own event loop, in which the button or F2 could call this method
    // again; the mark makes such a call do nothing.
    if (_adding)
        return;
    _adding = true;
    // However the form ends (an exception included), the mark clears later.
    struct Liberation {
        DepenseDialog* d;
        ~Liberation()
        {
            QPointer<DepenseDialog> p(d);
            // The mark falls 500 ms after the form has ended, so a repeated click or key press
            // just after closing does not open another form.
            QTimer::singleShot(500, d, [p] {
                if (p)
                    p->_adding = false;
            });
        }
    } liberation{this};
    auto* form = new DepenseFormDialog(this);
    // Connected before exec(), which returns only once the form is closed: an expense sent while
    // it is open reaches _handle_ajout_depense at once.
    connect(form, &DepenseFormDialog::depense_ajoutee, this, &DepenseDialog::_handle_ajout_depense,
            Qt::UniqueConnection);
    form->exec();
    // Deletion waits for the event loop, so a signal still being handled in the form can finish.
    // If exec() throws, this line is skipped and the form, a child of the dialog, is deleted with
    // it.
    form->deleteLater();
}

void DepenseDialog::_handle_ajout_depense(const QVariantMap& data)
{
    // Never dropped: the busy mark only thins the reloads that follow.
    _processing = true;
    try {
        // The box waits 200 ms while _on_depense_ajoutee reloads after 100 ms: if the signal comes
        // during this call, the new row is on screen before the message. When the controller
        // returns false, no success is shown.
        if (controller->ajouter_depense(data))
            QTimer::singleShot(200, this,
                               [this] { _show_success_message(QStringLiteral("✅ Dépense enregistrée avec succès !")); });
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"),
                              traduire_erreur_db(e, QStringLiteral("la dépense n'a pas été enregistrée"),
                                                 QStringLiteral("DepenseDialog::_handle_ajout_depense")));
    }
    // Also runs after a failure; without it the mark would stay set and load_depenses would only
    // note requests. Those noted meanwhile end in a single reload.
    QTimer::singleShot(1000, this, [this] { liberer_traitement(); });
}

void DepenseDialog::_show_success_message(const boite::Phrase& message)
{
    // A message that comes while one is open, or within 500 ms of its closing, is dropped, so
    // boxes do not pile up.
    if (_showing_message)
        return;
    _showing_message = true;
    struct Liberation {
        DepenseDialog* d;
        ~Liberation()
        {
            QPointer<DepenseDialog> p(d);
            QTimer::singleShot(500, d, [p] {
                if (p)
                    p->_showing_message = false;
            });
        }
    } liberation{this};
    QMessageBox box(this);
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(QStringLiteral("Succès"));
    boite::ecrire(box, message);
    box.setStyleSheet(QStringLiteral("QMessageBox { background-color: %1; }"
                                     "QPushButton { background-color: %2; color: white; border: none; border-radius: 8px;"
                                     " padding: 8px 20px; font-weight: 600; min-width: 80px; }"
                                     "QPushButton:hover { background-color: #e68a00; }")
                          .arg(QLatin1String(SURFACE_WHITE), QLatin1String(PELVOR_ORANGE)));
    box.exec();
}

void DepenseDialog::_on_depense_ajoutee(qint64 depense_id)
{
    platform::console(QStringLiteral("📢 Signal reçu: dépense #%1 ajoutée - rechargement...").arg(depense_id));
    // Lets the controller's call finish before reading again. The mark is tested when the timer
    // fires, not when the signal arrives.
    QTimer::singleShot(100, this, [this] {
        // While an addition holds the mark, load_depenses would put the reload off until its
        // release, up to a second later; reading directly shows the new expense without that wait.
        if (_processing)
            recharger();
        else
            load_depenses();
    });
}

void DepenseDialog::_on_depense_supprimee(qint64)
{
    if (_processing)
        return;
    // Set before the read, so filter changes during the next 500 ms are noted by load_depenses and
    // served together when the mark is released.
    _processing = true;
    recharger();
    QTimer::singleShot(500, this, [this] { liberer_traitement(); });
}

void DepenseDialog::_on_erreur(const QString& message)
{
    boite::warning(this, QStringLiteral("Erreur"), message);
}

// ---- window ------------------------------------------------------------------------------

void DepenseDialog::closeEvent(QCloseEvent* event)
{
    controller->close();
    QDialog::closeEvent(event);
}

void DepenseDialog::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        is_dragging = true;
        // The distance from the window's corner to the pointer. With the window at (200, 100) and
        // a press at (250, 130) it is (50, 30); when the pointer reaches (300, 180) the window
        // moves to (250, 150). Screen coordinates make this hold whether the event came from the
        // header or the dialog.
        drag_position = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
    }
}

void DepenseDialog::mouseMoveEvent(QMouseEvent* event)
{
    // Equality, not a bit test: the window follows only while the left button alone is held.
    if (is_dragging && event->buttons() == Qt::LeftButton) {
        move(event->globalPosition().toPoint() - drag_position);
        event->accept();
    }
}

void DepenseDialog::mouseReleaseEvent(QMouseEvent* event)
{
    // The release of any button ends the drag.
    is_dragging = false;
    event->accept();
}

bool DepenseDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only the header's press, move and release are taken over; returning true keeps them from the
    // frame itself. Everything else, painting included, must go on to the base class. The casts
    // are valid because the event type has been checked first.
    if (watched == header) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            mousePressEvent(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseMove:
            mouseMoveEvent(static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonRelease:
            mouseReleaseEvent(static_cast<QMouseEvent*>(event));
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
