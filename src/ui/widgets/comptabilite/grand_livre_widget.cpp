/*
 * Shows the movements of one account between two dates in a table, followed by a totals row and a
 * balance row, with the same figures repeated in boxes below. The widget can be built in one go or
 * in steps: _setup_ui lays out the cards, then avancer creates the table, attaches its model and
 * loads the account list, in that order. Choosing an account or changing a date calls refresh();
 * preparer_lecture supplies the read, whose result goes to afficher. The table's model stores no
 * cell text of its own here: it is given a row count and a callback to cellule, which answers from
 * m_message, m_mouvements and the totals. Those members must therefore be up to date before the
 * model is replaced.
 */
#include "ui/widgets/comptabilite/grand_livre_widget.h"

#include "core/db/models/formats.h"
#include "core/services/logger_service.h"
#include "core/utils/texte_saisi.h"
#include "ui/theme/colors.h"
#include "ui/theme/feuille.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/comptabilite/modele_lignes.h"
#include "ui/widgets/etiquette_elidee.h"
#include "ui/widgets/inputs/choix_coupe.h"
#include "ui/widgets/inputs/date_input.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

#include <algorithm>
#include <vector>

namespace {

// The name this widget logs under, which contexte() also returns to the base page.
const QString kContexte = QStringLiteral("ui.widgets.comptabilite.grand_livre_widget");

// The ledger's palette, named as its styles use it; the values are the theme's.
const QString BLUE = QLatin1String(theme::PELVOR_BLUE);
const QString ORANGE = QLatin1String(theme::PELVOR_ORANGE);
const QString GREEN = QLatin1String(theme::PELVOR_GREEN);
const QString RED = QLatin1String(theme::PELVOR_RED);
const QString DARK = QLatin1String(theme::TEXT_PRIMARY);
const QString GRAY = QLatin1String(theme::TEXT_SECONDARY);
const QString LIGHT = QLatin1String(theme::BG_ALTERNATE);
const QString WHITE = QLatin1String(theme::SURFACE_WHITE);
const QString BORDER = QLatin1String(theme::BORDER_LIGHT);

const QString MESSAGE_CHOISIR = QStringLiteral("🔍 Veuillez sélectionner un compte");
// A row of 18 horizontal strokes, drawn between two account classes in the combo's list.
const QString SEPARATEUR = QString(18, QChar(0x2500));

// Both fields point to UTF-8 string literals, which live as long as the program. They must go
// through QString::fromUtf8 before display, because they hold accents and emoji.
struct Classe {
    const char* entete;
    const char* icone;
};

// Class (first character of the code) to its list header and badge icon.
const Classe* classe_de(const QString& classe)
{
    // Built once, on the first call, and never changed afterwards, so the pointers returned into
    // it stay valid. A class outside "1" to "8", such as "9" or the "0" given to an empty code,
    // yields nullptr, and callers must test for it.
    static const QHash<QString, Classe> classes = {
        {QStringLiteral("1"), {"🏛️ CAPITAUX PROPRES", "🏛️"}}, {QStringLiteral("2"), {"🏭 IMMOBILISATIONS", "🏭"}},
        {QStringLiteral("3"), {"📦 STOCKS", "📦"}},           {QStringLiteral("4"), {"🤝 TIERS", "🤝"}},
        {QStringLiteral("5"), {"💰 TRÉSORERIE", "💰"}},       {QStringLiteral("6"), {"📉 CHARGES", "📉"}},
        {QStringLiteral("7"), {"📈 PRODUITS", "📈"}},         {QStringLiteral("8"), {"📋 COMPTES SPÉCIAUX", "📋"}},
    };
    auto it = classes.constFind(classe);
    return it == classes.constEnd() ? nullptr : &it.value();
}

// Amounts are whole numbers held in qint64. The conversion to double is exact up to 2^53, far
// above usual ledger totals.
QString texte_fcfa(qint64 montant)
{
    return grouped_comma(double(montant)) + QStringLiteral(" FCFA");
}

// The text colour of a journal code. An unlisted code gives an invalid QColor, which cellule turns
// into an empty QVariant so that the view keeps its default colour.
QColor couleur_journal(const QString& journal)
{
    if (journal == QLatin1String("AC"))
        return QColor(Qt::darkBlue);
    if (journal == QLatin1String("VT"))
        return QColor(Qt::darkGreen);
    if (journal == QLatin1String("OD"))
        return QColor(Qt::darkYellow);
    return {};
}

// The label is created directly under its final parent, which owns it, and styled there; callers
// only have to place it in a layout.
QLabel* etiquette(const QString& texte, const QString& style, QWidget* parent)
{
    auto* label = new QLabel(texte, parent);
    label->setStyleSheet(theme::feuille_du_widget(style));
    return label;
}

} // namespace

// The account list of the ledger: one row per header, separator or account,
// its text and, under the user role, what GrandLivreWidget documents. The
// rows are plain values; the combo's list reads them as it draws them.
class ModeleComptesGrandLivre : public QAbstractListModel {
public:
    // One row of the list. Only rows of type ITEM_COMPTE fill the fields after the type; headers,
    // separators and the placeholder leave them empty.
    struct Entree {
        QString texte;
        QString type;   // empty for the placeholder
        QString code;
        QString libelle;
        QString nature;
        QString classe;
    };

    using QAbstractListModel::QAbstractListModel;

    void remplacer(std::vector<Entree> entrees)
    {
        // The swap has to happen between the two reset calls, since attached views hold indexes
        // into the old rows. Those indexes are invalid afterwards, so the caller chooses a current
        // row again.
        beginResetModel();
        m_entrees = std::move(entrees);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A flat list: a valid parent is one of the rows, and rows have no children.
        return parent.isValid() ? 0 : int(m_entrees.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(m_entrees.size()))
            return {};
        const Entree& e = m_entrees[size_t(index.row())];
        switch (role) {
        // An editable QComboBox reads its text through EditRole rather than DisplayRole, so both
        // roles must give the same answer.
        case Qt::DisplayRole:
        case Qt::EditRole:
            return e.texte;
        case Qt::UserRole: {
            if (e.type.isEmpty())
                return {};
            // Headers and separators return a map holding just their type. The model leaves them
            // selectable, so _on_compte_change relies on this type to tell them from accounts.
            QVariantMap donnees{{QStringLiteral("type"), e.type}};
            if (e.type == GrandLivreWidget::ITEM_COMPTE) {
                donnees.insert(QStringLiteral("code"), e.code);
                donnees.insert(QStringLiteral("libelle"), e.libelle);
                donnees.insert(QStringLiteral("nature"), e.nature);
                donnees.insert(QStringLiteral("classe"), e.classe);
            }
            return donnees;
        }
        default:
            return {};
        }
    }

private:
    std::vector<Entree> m_entrees;
};

// Builds the complete widget at once: the stepwise constructor runs first, then achever performs
// the remaining steps before the caller gets the object.
GrandLivreWidget::GrandLivreWidget(QWidget* parent) : GrandLivreWidget(parent, EnPlusieursTemps{})
{
    achever();
}

// Leaves the widget without its table, its attached model and its accounts. Whoever uses this
// constructor must call avancer until it returns true, or achever, before anything touches the
// table.
GrandLivreWidget::GrandLivreWidget(QWidget* parent, EnPlusieursTemps)
    : PageComptable(parent), service(comptabilite::ComptabiliteService::get_instance())
{
    _setup_ui();
    // A year back; on 29 February the day before, which every year has. No
    // read here: the page reads when first shown.
    const QSignalBlocker a(date_debut);
    // Both date fields are connected to refresh(), and the table does not exist yet at this point,
    // so their signals stay blocked until the constructor ends.
    const QSignalBlocker b(date_fin);
    const QDate aujourd_hui = QDate::currentDate();
    date_debut->set_date(aujourd_hui.addYears(-1));
    date_fin->set_date(aujourd_hui);
}

// Runs one building step per call and returns true once nothing is left. The order is fixed: the
// model needs the table, and loading the accounts ends by showing a message, which needs both. A
// further call after the last step changes nothing.
bool GrandLivreWidget::avancer()
{
    // Each step costs a few ms on its own (the styled table and its
    // headers, the columns' emoji titles measured, 1 400 accounts).
    switch (m_etapes_faites) {
    case 0:
        _creer_table();
        break;
    case 1:
        _poser_modele();
        break;
    case 2:
        _charger_comptes();
        break;
    default:
        return true;
    }
    // Counted only after the step has returned, so a step that throws is not taken as done.
    ++m_etapes_faites;
    return achevee();
}

// Completes whatever steps remain. On a finished widget the first call to avancer already returns
// true, so calling this again is harmless.
void GrandLivreWidget::achever()
{
    while (!avancer()) {
    }
}

// Needs m_cadre_table and its layout from _setup_ui. The table is created without a model;
// _poser_modele attaches it in the next step.
void GrandLivreWidget::_creer_table()
{
    table = new QTableView(m_cadre_table);
    // The selected row is a light wash of the brand blue (its colour with the
    // alpha 0x20), so the row's own colours stay readable. Styled before it
    // has columns: a style change measures every column title again (their
    // emoji are costly to measure).
    table->setStyleSheet(QStringLiteral("QTableView { border: none; border-radius: 10px; font-size: 12px; "
                                        "alternate-background-color: %1; gridline-color: %2; }\n"
                                        "QTableView::item { padding: 12px 8px; }\n"
                                        "QTableView::item:selected { background-color: %3; color: %4; }\n"
                                        "QHeaderView::section { background-color: %5; color: white; padding: 12px; "
                                        "font-weight: bold; font-size: 11px; letter-spacing: 0.5px; border: none; }")
                             .arg(LIGHT, BORDER, theme::teinte(BLUE, QStringLiteral("20")), DARK, BLUE));
    table->setAlternatingRowColors(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_cadre_table->layout()->addWidget(table);
}

// Builds four cards from top to bottom: title, account and period, table, totals. The table card
// receives only an empty layout here, and _creer_table fills it later. The model and the combo's
// list model are created here too, both still without rows.
void GrandLivreWidget::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(15);

    // Every widget is made in its place, under its final parents: a styled
    // tree moved under a styled parent is polished again, widget by widget.
    auto* title_card = new QFrame(this);
    layout->addWidget(title_card);
    title_card->setFixedHeight(60);
    // The leading dot limits the rule to plain QFrame objects. QLabel derives from QFrame, so a
    // rule on "QFrame" alone would also paint the gradient and the rounded corners behind each
    // label in the card.
    title_card->setStyleSheet(QStringLiteral(".QFrame { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                             "stop:0 %1, stop:1 %2); border-radius: 12px; }")
                                  .arg(BLUE, ORANGE));
    auto* title_layout = new QHBoxLayout(title_card);
    title_layout->setContentsMargins(20, 0, 20, 0);
    title_layout->addWidget(
        etiquette(QStringLiteral("📚"), QStringLiteral("font-size: 28px; background: transparent;"), title_card));
    title_label = etiquette(QStringLiteral("GRAND LIVRE"),
                            QStringLiteral("color: white; font-size: 20px; font-weight: bold; "
                                           "background: transparent; letter-spacing: 1px;"),
                            title_card);
    title_layout->addWidget(title_label);
    title_layout->addStretch();
    // The account's stored label, drawn as typed and cut to its room.
    auto* compte = new EtiquetteElidee(QStringLiteral("Aucun compte sélectionné"), title_card);
    compte->set_caracteres_voulus(EtiquetteElidee::CARACTERES_D_UNE_LIGNE_NOMMEE);
    compte->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 13px; background-color: "
                                         "rgba(255,255,255,0.2); padding: 6px 15px; border-radius: 20px; }")
                              .arg(WHITE));
    compte_info_label = compte;
    title_layout->addWidget(compte_info_label);

    auto* select_card = new QFrame(this);
    layout->addWidget(select_card);
    select_card->setStyleSheet(
        QStringLiteral(".QFrame { background-color: %1; border: 1px solid %2; border-radius: 12px; }").arg(WHITE, BORDER));
    auto* select_layout = new QVBoxLayout(select_card);
    select_layout->setContentsMargins(20, 15, 20, 15);
    select_layout->setSpacing(12);
    const QString style_legende =
        QStringLiteral("color: %1; font-size: 12px; font-weight: bold; letter-spacing: 1px;").arg(BLUE);
    auto* compte_line = new QHBoxLayout;
    select_layout->addLayout(compte_line);
    compte_line->addWidget(etiquette(QStringLiteral("🏦 COMPTE"), style_legende, select_card));
    compte_line->addStretch();

    combo_compte = new QComboBox(select_card);
    combo_compte->setMinimumHeight(45);
    combo_compte->setEditable(true);
    // The box is editable so that an account can be typed. Without this policy, Enter would make
    // the combo try to add the typed text as a new row of the list.
    combo_compte->setInsertPolicy(QComboBox::NoInsert);
    inputs::couper_le_choix(*combo_compte);
    // The list is laid out by one row's size, and the box's width comes from
    // the layout, not from measuring every account's text.
    modele_comptes = new ModeleComptesGrandLivre(combo_compte);
    combo_compte->setModel(modele_comptes);
    combo_compte->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo_compte->setMinimumContentsLength(30);
    if (auto* liste = qobject_cast<QListView*>(combo_compte->view()))
        liste->setUniformItemSizes(true);
    combo_compte->setStyleSheet(QStringLiteral("QComboBox { border: 2px solid %1; border-radius: 10px; padding: 8px 15px; "
                                               "font-size: 13px; background-color: %2; }\n"
                                               "QComboBox:hover { border: 2px solid %3; }\n"
                                               "QComboBox:focus { border: 2px solid %4; }\n"
                                               "QComboBox::drop-down { border: none; width: 30px; }\n"
                                               "QComboBox QAbstractItemView { selection-background-color: %3; "
                                               "selection-color: white; outline: none; }")
                                    .arg(BORDER, WHITE, BLUE, ORANGE));
    // The list is still empty at this point. _charger_comptes fills it with the combo's signals
    // blocked, then calls this slot once itself.
    connect(combo_compte, &QComboBox::currentIndexChanged, this, &GrandLivreWidget::_on_compte_change);
    select_layout->addWidget(combo_compte);

    auto* period_line = new QHBoxLayout;
    select_layout->addLayout(period_line);
    period_line->setSpacing(15);
    period_line->addWidget(etiquette(QStringLiteral("📅 PÉRIODE"), style_legende, select_card));
    period_line->addStretch();

    auto* date_line = new QHBoxLayout;
    select_layout->addLayout(date_line);
    date_line->setSpacing(10);
    date_debut = new DateInput(select_card);
    date_debut->setMinimumHeight(40);
    connect(date_debut, &DateInput::dateChanged, this, [this] { refresh(); });
    date_line->addWidget(date_debut);
    date_line->addWidget(etiquette(QStringLiteral("→"),
                                   QStringLiteral("color: %1; font-size: 16px; font-weight: bold;").arg(GRAY),
                                   select_card));
    date_fin = new DateInput(select_card);
    date_fin->setMinimumHeight(40);
    connect(date_fin, &DateInput::dateChanged, this, [this] { refresh(); });
    date_line->addWidget(date_fin);
    date_line->addStretch();
    btn_refresh = new RefreshIconButton(select_card, 24, QStringLiteral("Rafraîchir (F5)"));
    btn_refresh->setMinimumSize(40, 40);
    connect(btn_refresh, &QPushButton::clicked, this, [this] { _refresh_with_animation(); });
    date_line->addWidget(btn_refresh);
    btn_export = new ExportIconButton(select_card, 24, QStringLiteral("Exporter (Ctrl+E)"));
    btn_export->setMinimumSize(40, 40);
    connect(btn_export, &QPushButton::clicked, this, [this] { _exporter(); });
    date_line->addWidget(btn_export);

    auto* table_card = new QFrame(this);
    // The stretch factor gives all spare height to the table; the other cards keep the height
    // their contents ask for.
    layout->addWidget(table_card, 1);
    table_card->setStyleSheet(
        QStringLiteral(".QFrame { background-color: %1; border: 1px solid %2; border-radius: 12px; }").arg(WHITE, BORDER));
    auto* table_layout = new QVBoxLayout(table_card);
    table_layout->setContentsMargins(0, 0, 0, 0);
    // This order defines the column numbers used everywhere below: 0 date, 1 journal, 2 document,
    // 3 label, 4 debit, 5 credit. The stretched section, the spans, the length measurement in
    // preparer_lecture and the switches in cellule all have to follow a change made here.
    modele = new ModeleLignes({QStringLiteral("📅 DATE"), QStringLiteral("📓 JOURNAL"), QStringLiteral("📄 PIÈCE"),
                               QStringLiteral("📝 LIBELLÉ"), QStringLiteral("💳 DÉBIT"), QStringLiteral("💰 CRÉDIT")},
                              this);
    // Kept so that _creer_table can put the table into this card's layout during a later step.
    m_cadre_table = table_card;

    auto* synth_card = new QFrame(this);
    layout->addWidget(synth_card);
    synth_card->setStyleSheet(QStringLiteral(".QFrame { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                             "stop:0 %1, stop:1 %2); border-radius: 12px; }")
                                  .arg(DARK, GRAY));
    auto* synth_layout = new QHBoxLayout(synth_card);
    synth_layout->setContentsMargins(20, 15, 20, 15);
    synth_layout->setSpacing(20);
    // One figure box: its icon, its caption above its amount.
    auto boite = [synth_card, synth_layout](const QString& style, int marge, const QString& icone, const QString& legende,
                                            const QString& style_legende, const QString& style_montant) {
        auto* box = new QFrame(synth_card);
        synth_layout->addWidget(box);
        box->setStyleSheet(style);
        auto* box_layout = new QHBoxLayout(box);
        box_layout->setContentsMargins(marge, 10, marge, 10);
        box_layout->addWidget(etiquette(icone, QStringLiteral("font-size: 22px; background: transparent;"), box));
        auto* textes = new QVBoxLayout;
        box_layout->addLayout(textes);
        textes->addWidget(etiquette(legende, style_legende, box));
        QLabel* montant = etiquette(QStringLiteral("0 FCFA"), style_montant, box);
        textes->addWidget(montant);
        // Only the amount changes after construction, so it is the one label handed back; the icon
        // and the caption belong to the box and stay as they are.
        return montant;
    };
    const QString style_montant = QStringLiteral("color: %1; font-size: 16px; font-weight: bold;").arg(WHITE);
    // The %1 is left open on purpose: each box below fills in its own caption colour with arg().
    const QString style_legende_boite = QStringLiteral("color: %1; font-size: 10px; font-weight: bold; letter-spacing: 1px;");
    total_debit_label = boite(QStringLiteral(".QFrame { background-color: rgba(220,53,69,0.15); border-radius: 10px; }"), 15,
                              QStringLiteral("📉"), QStringLiteral("TOTAL DÉBITS"), style_legende_boite.arg(RED),
                              style_montant);
    total_credit_label = boite(QStringLiteral(".QFrame { background-color: rgba(16,185,129,0.15); border-radius: 10px; }"), 15,
                               QStringLiteral("📈"), QStringLiteral("TOTAL CRÉDITS"), style_legende_boite.arg(GREEN),
                               style_montant);
    synth_layout->addStretch();
    solde_label = boite(QStringLiteral(".QFrame { background-color: %1; border-radius: 10px; }").arg(ORANGE), 20,
                        QStringLiteral("⚖️"), QStringLiteral("SOLDE"), style_legende_boite.arg(QStringLiteral("white")),
                        QStringLiteral("color: white; font-size: 16px; font-weight: bold;"));
}

// Must follow _creer_table and precede _charger_comptes, which puts the first message row into
// this model and sets a span on the table.
void GrandLivreWidget::_poser_modele()
{
    // After the table's style (see _setup_ui).
    table->setModel(modele);
    // The label takes the room left; the other columns are sized to their
    // widest cell when the movements arrive (a column sized to its contents
    // would measure a thousand rows at every layout).
    QHeaderView* entete = table->horizontalHeader();
    entete->setStretchLastSection(true);
    entete->setSectionResizeMode(3, QHeaderView::Stretch);
}

// Fills the combo with the placeholder, then the accounts sorted by code, with a header before
// each known class and a separator between classes. Codes "101", "121" and "211" give: 0
// placeholder, 1 header of class 1, 2 "101", 3 "121", 4 separator, 5 header of class 2, 6 "211".
void GrandLivreWidget::_charger_comptes()
{
    using Entree = ModeleComptesGrandLivre::Entree;
    // Sorting works on a copy of the references, so the loader's own order is left alone.
    std::vector<comptabilite_pelvor::modeles::CompteRef> comptes(service->chargeur->comptes.begin(),
                                                                service->chargeur->comptes.end());
    // By code as text, character by character: "10" < "101" < "11" < "2".
    std::stable_sort(comptes.begin(), comptes.end(), [](const auto& a, const auto& b) { return a->code < b->code; });
    std::vector<Entree> entrees;
    // Room for the extra rows: at most one placeholder, 8 headers and 7 separators, 16 in all.
    // Sorting by text keeps accounts with the same first character together, so no header appears
    // twice.
    entrees.reserve(comptes.size() + 20);
    entrees.push_back({QStringLiteral("🏦 -- Sélectionner un compte --"), {}, {}, {}, {}, {}});
    QString derniere_classe;
    for (const auto& compte : comptes) {
        const QString classe = compte->code.isEmpty() ? QStringLiteral("0") : compte->code.left(1);
        const Classe* entete = classe_de(classe);
        // An account whose class has no entry in classe_de gets no header and no separator, and
        // simply follows the previous row. It also leaves derniere_classe unchanged, so the next
        // known class is still compared with the last header shown.
        if (entete && classe != derniere_classe) {
            if (!derniere_classe.isEmpty())
                entrees.push_back({SEPARATEUR, ITEM_SEPARATEUR, {}, {}, {}, {}});
            entrees.push_back({QString::fromUtf8(entete->entete), ITEM_ENTETE, {}, {}, {}, {}});
            derniere_classe = classe;
        }
        // The three leading spaces indent accounts under their header. The class is stored with
        // the row so that _on_compte_change can find the badge icon without reading the code
        // again.
        entrees.push_back({QStringLiteral("   ") + compte->code + QStringLiteral(" - ") + compte->libelle, ITEM_COMPTE,
                           compte->code, compte->libelle, compte->nature, classe});
    }
    {
        // Without the blocker, the reset and the index change could each trigger _on_compte_change
        // while the list is being replaced. The combo still follows its model, because only the
        // signals it emits itself are blocked.
        const QSignalBlocker bloque(combo_compte);
        modele_comptes->remplacer(std::move(entrees));
        // The placeholder is current: the tab opens on the prompt.
        combo_compte->setCurrentIndex(0);
    }
    // Called by hand because the signal was blocked: it clears the current account and puts the
    // prompt in the table.
    _on_compte_change(0);
    get_logger(kContexte)->info("✅ {} comptes chargés dans la liste déroulante", comptes.size());
}

// Reacts to the combo's current row. Index 0 is the placeholder and -1 means no row; both forget
// the account and show the prompt. An account row stores its code, label and nature, updates the
// titles, then starts a read.
void GrandLivreWidget::_on_compte_change(int index)
{
    if (index <= 0) {
        current_compte.reset();
        current_compte_libelle.reset();
        compte_info_label->setText(QStringLiteral("Aucun compte sélectionné"));
        title_label->setText(QStringLiteral("GRAND LIVRE"));
        _show_empty_message(MESSAGE_CHOISIR);
        return;
    }
    const QVariantMap donnees = combo_compte->itemData(index).toMap();
    // A header or a separator keeps the account on screen.
    if (donnees.value(QStringLiteral("type")).toString() != ITEM_COMPTE)
        return;
    const QString code = donnees.value(QStringLiteral("code")).toString();
    const QString libelle = donnees.value(QStringLiteral("libelle")).toString();
    current_compte = code;
    current_compte_libelle = libelle;
    current_nature = donnees.value(QStringLiteral("nature"), QStringLiteral("ACTIF")).toString();
    // A class without an entry falls back to the book icon; a code such as "901" would show it,
    // since no class "9" is listed.
    const Classe* classe = classe_de(donnees.value(QStringLiteral("classe")).toString());
    const QString icone = QString::fromUtf8(classe ? classe->icone : "📚");
    compte_info_label->setText(icone + QLatin1Char(' ') + code + QStringLiteral(" - ") + isole(libelle));
    title_label->setText(QStringLiteral("GRAND LIVRE • ") + code);
    // Must come last: preparer_lecture takes the code from current_compte, and afficher uses
    // current_nature to orient the balance.
    refresh();
}

// Replaces the whole table with one centred message and sets the three boxes to zero. The message
// must not be empty, because a non-empty m_message is what puts cellule in message mode.
void GrandLivreWidget::_show_empty_message(const QString& message)
{
    // Set before the movements are emptied, so that from here on cellule answers with the message
    // and no longer indexes m_mouvements. The stored totals are not read in this mode either.
    m_message = message;
    // The exchange leaves m_mouvements empty at once and hands the old rows, possibly thousands,
    // to the helper that frees them.
    compta_ui::liberer_en_fond(std::exchange(m_mouvements, {}));
    modele->remplacer(1, [this](int ligne, int colonne, int role) { return cellule(ligne, colonne, role); });
    // Spans belong to the view and are not tied to the new contents: the merged cells of an
    // earlier balance row have to go before row 0 is merged across the six columns.
    table->clearSpans();
    table->setSpan(0, 0, 1, 6);
    compta_ui::ajuster_colonnes(table);
    for (QLabel* label : {total_debit_label, total_credit_label, solde_label})
        label->setText(QStringLiteral("0 FCFA"));
}

void GrandLivreWidget::_exporter()
{
    if (!verifier_export())
        return;
    if (!current_compte || current_compte->isEmpty()) {
        boite::warning(this, QStringLiteral("Attention"), QStringLiteral("Aucun compte sélectionné"));
        return;
    }
    boite::information(this, QStringLiteral("Export"), QStringLiteral("📎 Export Excel/PDF - Fonctionnalité à venir"));
}

void GrandLivreWidget::_refresh_with_animation()
{
    btn_refresh->setEnabled(false);
    refresh();
    // The button comes back after half a second whatever the state of the read, which limits
    // repeated clicks. Passing the button as context cancels the call if it is destroyed first, so
    // the captured pointer is not used after that.
    QTimer::singleShot(500, btn_refresh, [b = btn_refresh] { b->setEnabled(true); });
}

QFont GrandLivreWidget::_bold_font() const
{
    QFont police = table->font();
    police.setBold(true);
    return police;
}

// Describes the next read from the choices on screen. Without an account it shows the prompt and
// returns an empty Lecture, leaving nothing to read.
PageComptable::Lecture GrandLivreWidget::preparer_lecture()
{
    if (!current_compte || current_compte->isEmpty()) {
        _show_empty_message(MESSAGE_CHOISIR);
        return {};
    }
    // The code and both dates are copied here, so the reading function below works on fixed values
    // and a copy of the books and never touches a widget. Only the second function, which receives
    // the result, captures this.
    const QString code = *current_compte;
    const QDate debut = date_debut->get_date();
    const QDate fin = date_fin->get_date();
    return compta_ui::lire_livres(
        comptabilite::copie_des_livres(service->integration),
        [code, debut, fin](const comptabilite::Livres& livres) {
            Mouvements lus;
            lus.lignes = comptabilite::lire_mouvements_compte(livres, code, debut, fin);
            // The totals are summed along with the read, in whole units, so afficher does not go
            // through the movements again.
            for (const auto& m : lus.lignes) {
                lus.debit += m.debit;
                lus.credit += m.credit;
            }
            const int n = int(lus.lignes.size());
            // Character counts stand in for pixel widths. They cover the movements plus the two
            // closing rows, because a total is often longer than any single amount, and they let
            // afficher size the columns without measuring every row.
            lus.plus_longues = compta_ui::lignes_les_plus_longues(n + 2, 6, [&lus, n](int ligne, int colonne) {
                if (ligne >= n) {   // "TOTAL", then the balance row
                    const bool total = ligne == n;
                    // These lengths match what cellule prints: "TOTAL" has 5 characters and "SOLDE
                    // CRÉDITEUR" 15, the longer of the two balance captions. The absolute
                    // difference equals the amount shown, whichever direction the account has.
                    // Every other cell of the two rows is blank and counts 0.
                    return colonne == 2   ? (total ? 5 : 15)
                           : colonne == 4 ? compta_ui::longueur_montant(total ? lus.debit : qAbs(lus.debit - lus.credit))
                           : colonne == 5 && total ? compta_ui::longueur_montant(lus.credit)
                                                   : 0;
                }
                const auto& m = lus.lignes[size_t(ligne)];
                switch (colonne) {
                case 0:
                    return int(m.date.size());
                case 1:
                    return int(m.journal.size());
                case 2:
                    return m.piece ? int(m.piece->size()) : 0;
                case 3:
                    return int(m.libelle.size());
                case 4:
                    return compta_ui::longueur_montant(m.debit);
                default:
                    return compta_ui::longueur_montant(m.credit);
                }
            });
            return lus;
        },
        [this, code](Mouvements lus) { afficher(code, std::move(lus)); });
}

QString GrandLivreWidget::echec_lecture() const
{
    // The previous figures stay on screen; the box says why.
    return QStringLiteral("le grand livre n'a pas été actualisé");
}

QString GrandLivreWidget::contexte() const
{
    return kContexte;
}

void GrandLivreWidget::montrer_export(bool visible)
{
    btn_export->setVisible(visible);
}

// Puts a finished read on screen. An empty result shows a message naming the account; otherwise
// the rows and totals are stored first, and only then is the model replaced, since its cells are
// computed from them on demand.
void GrandLivreWidget::afficher(const QString& code, Mouvements lus)
{
    if (lus.lignes.empty()) {
        _show_empty_message(QStringLiteral("📭 Aucun mouvement pour le compte ") + code);
        return;
    }
    // These two natures normally carry a debit balance; every other nature is treated as a credit
    // account.
    const bool sens_debiteur = current_nature == QLatin1String("ACTIF") || current_nature == QLatin1String("CHARGE");
    m_message.clear();
    compta_ui::liberer_en_fond(std::exchange(m_mouvements, std::move(lus.lignes)));
    m_total_debit = lus.debit;
    m_total_credit = lus.credit;
    // The balance in the account's own direction; its side decides the text.
    m_solde = sens_debiteur ? m_total_debit - m_total_credit : m_total_credit - m_total_debit;
    // A non-zero balance is named after its larger side, not after the account's nature. An ACTIF
    // account with 500 in debit and 800 in credit has m_solde = -300 and reads "300 FCFA
    // (Créditeur)". At zero neither side is larger, so the nature decides: a CHARGE account with
    // 800 on both sides is "Débiteur".
    m_au_debit = m_solde == 0 ? sens_debiteur : (m_total_debit > m_total_credit);
    const int n = int(m_mouvements.size());
    // Two rows follow the movements: with n = 3, rows 0 to 2 are movements, row 3 is the total and
    // row 4 the balance.
    modele->remplacer(n + 2, [this](int ligne, int colonne, int role) { return cellule(ligne, colonne, role); });
    table->clearSpans();
    // Merges the first two cells of the balance row; its caption sits in column 2, just after
    // them.
    table->setSpan(n + 1, 0, 1, 2);

    total_debit_label->setText(texte_fcfa(m_total_debit));
    total_credit_label->setText(texte_fcfa(m_total_credit));
    // The sign is dropped because the words after the amount already tell the side.
    solde_label->setText(grouped_comma(double(qAbs(m_solde)))
                         + (m_au_debit ? QStringLiteral(" FCFA (Débiteur)") : QStringLiteral(" FCFA (Créditeur)")));
    // Comes after the new rows are in the model. Only lus.lignes was moved out above, so
    // lus.plus_longues is still intact here.
    compta_ui::ajuster_colonnes(table, lus.plus_longues);
}

// Computes one cell on demand for the table's model, in one of three modes: the single message
// row, a movement row, or one of the two closing rows. An empty QVariant leaves the view's default
// in place for that role.
QVariant GrandLivreWidget::cellule(int ligne, int colonne, int role) const
{
    const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;
    if (!m_message.isEmpty()) {
        // The span covers the whole row, so only its first cell has anything to show.
        if (ligne != 0 || colonne != 0)
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return m_message;
        case Qt::TextAlignmentRole:
            // The alignment is passed as a plain int, the form in which item views read this role;
            // the other alignment values below do the same.
            return int(Qt::AlignCenter);
        case Qt::ForegroundRole:
            return QColor(GRAY);
        case Qt::FontRole: {
            QFont police = table->font();
            police.setPointSize(12);
            return police;
        }
        default:
            return {};
        }
    }
    const int n = int(m_mouvements.size());
    if (ligne < n) {
        const comptabilite::MouvementCompteResume& m = m_mouvements[size_t(ligne)];
        switch (role) {
        case Qt::DisplayRole:
            switch (colonne) {
            case 0:
                return m.date;
            case 1:
                return m.journal;
            case 2:
                // A movement may have no document reference; its cell is then blank.
                return m.piece.value_or(QString());
            case 3:
                return m.libelle;
            case 4:
                return grouped_comma(double(m.debit));
            case 5:
                return grouped_comma(double(m.credit));
            default:
                return {};
            }
        case Qt::TextAlignmentRole:
            // Dates, journals and references are centred and amounts aligned right, so that their
            // digits line up. The label, column 3, gets no value and keeps the default alignment.
            return colonne <= 2 ? QVariant(int(Qt::AlignCenter)) : colonne >= 4 ? QVariant(int(droite)) : QVariant();
        case Qt::ForegroundRole: {
            if (colonne == 1) {
                const QColor c = couleur_journal(m.journal);
                return c.isValid() ? QVariant(c) : QVariant();
            }
            if (colonne == 4)
                return QColor(Qt::darkRed);
            if (colonne == 5)
                return QColor(Qt::darkGreen);
            return {};
        }
        default:
            return {};
        }
    }
    // Any row from n on is a closing row: n is the total, the next one the balance.
    const bool totaux = ligne == n;
    switch (role) {
    case Qt::DisplayRole:
        if (colonne == 2)
            return totaux ? QStringLiteral("TOTAL") : m_au_debit ? QStringLiteral("SOLDE DÉBITEUR") : QStringLiteral("SOLDE CRÉDITEUR");
        if (colonne == 4)
            return grouped_comma(double(totaux ? m_total_debit : qAbs(m_solde)));
        // Only the totals row has a credit figure. The balance is a single amount, so it always
        // stands in column 4, even when it is a credit balance, and its caption tells the side.
        if (colonne == 5 && totaux)
            return grouped_comma(double(m_total_credit));
        return QString();
    case Qt::BackgroundRole:
        // The balance row: a translucent wash of orange (its colour with the alpha 0x20).
        return totaux ? QColor(LIGHT) : theme::to_qcolor(ORANGE + QStringLiteral("20"));
    case Qt::TextAlignmentRole:
        return colonne == 2 ? QVariant(int(Qt::AlignCenter)) : colonne >= 4 ? QVariant(int(droite)) : QVariant();
    case Qt::FontRole:
        // Bold goes to the cells that hold text, which is why column 5 is included for the totals
        // row alone.
        return (colonne == 2 || colonne == 4 || (totaux && colonne == 5)) ? QVariant(_bold_font()) : QVariant();
    case Qt::ForegroundRole:
        if (!totaux)
            return (colonne == 2 || colonne == 4) ? QVariant(QColor(ORANGE)) : QVariant();
        return colonne == 4 ? QVariant(QColor(Qt::darkRed)) : colonne == 5 ? QVariant(QColor(Qt::darkGreen)) : QVariant();
    default:
        return {};
    }
}
