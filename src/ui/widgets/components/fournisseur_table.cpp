/*
 * Shows suppliers in a six-column table. The contact, phone and e-mail cells are plain items made
 * as soon as a row is added, while the name, debt and button cells are widgets built once the row
 * comes into view. Adding rows fills the table, stores the values in m_lignes, refits the columns
 * and queues a build for the next turn of the event loop; scrolling, showing and resizing build at
 * once. Row r of the table must stay entry r of m_lignes, since an id is looked up there and its
 * position used as the table row.
 */
#include "ui/widgets/components/fournisseur_table.h"

#include "core/db/models/formats.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/buttons/bouton_au_tab.h"
#include "ui/widgets/colonnes_bornees.h"
#include "ui/widgets/components/lignes_visibles.h"
#include "ui/widgets/etiquette_elidee.h"
#include "ui/widgets/texte_en_bulle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QResizeEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace theme;

namespace {

// Every row has this height, built or not, so making cells later moves nothing. The 32 px buttons
// and the two-line name cell must fit in it.
constexpr int kHauteurLigne = 50;
// What the stretched name column keeps when the contacts share the rest.
constexpr int PLACE_DU_NOM = 200;

// Reads the bytes as Latin-1, which suits the ASCII colours, icon and object names passed here;
// accented text goes through QStringLiteral or fromUtf8 instead.
QString L(const char* c)
{
    return QLatin1String(c);
}

// Set once on the frame, the sheet reaches the cell widgets by their object names, so a name
// changed in the code below must change here too. The last three hover rules are a second
// template, whose numbering starts again at %1.
QString style_cadre()
{
    const QString vingt = QStringLiteral("20");
    return QStringLiteral(
               "QFrame#fournisseurTableFrame { background-color: %1; border-radius: 12px; border: 1px solid %2; }"
               "QTableWidget { background-color: %1; border: none; gridline-color: %2; font-size: 13px; outline: none; }"
               // Vertical item padding would shrink the cell widgets below the
               // row's 50 px (the name's descenders were cut off).
               "QTableWidget::item { padding: 0 16px; color: %4; }"
               "QTableWidget::item:selected { background-color: %3; color: %4; }"
               "QHeaderView::section { background-color: %5; padding: 12px 16px; border: none;"
               " border-bottom: 1px solid %2; font-weight: 600; font-size: 11px; color: %6; }"
               "QScrollBar:vertical { border: none; background: %5; width: 8px; border-radius: 4px; }"
               "QScrollBar::handle:vertical { background: %2; border-radius: 4px; min-height: 20px; }"
               "QScrollBar::handle:vertical:hover { background: #9ca3af; }"
               // Cell looks named once here, not one stylesheet per widget.
               "QWidget#cellule { background-color: transparent; }"
               "QLabel#nomFournisseur { font-weight: 600; color: #111827; font-size: 14px; background: transparent; }"
               "QLabel#adresseFournisseur { color: #9ca3af; font-size: 11px; background: transparent; }"
               "QLabel#detteFournisseur { color: %8; font-weight: 500; font-size: 13px; background: transparent; }"
               "QLabel#detteFournisseur[due=\"true\"] { color: %7; font-weight: 700; font-size: 14px; }"
               "QPushButton#btn_view, QPushButton#btn_pay, QPushButton#btn_edit, QPushButton#btn_delete"
               " { background-color: transparent; border: none; border-radius: 6px; }"
               "QPushButton#btn_view:hover { background-color: %9; }")
        .arg(L(SURFACE_WHITE), L(BORDER_LIGHT), teinte(L(PELVOR_BLUE), vingt), L(TEXT_PRIMARY), L(BG_PRIMARY),
             L(TEXT_SECONDARY), L(PELVOR_RED), L(PELVOR_GREEN), teinte(L(PELVOR_BLUE), vingt)) +
        QStringLiteral("QPushButton#btn_pay:hover { background-color: %1; }"
                       "QPushButton#btn_edit:hover { background-color: %2; }"
                       "QPushButton#btn_delete:hover { background-color: %3; }")
            .arg(teinte(L(PELVOR_GREEN), vingt), teinte(L(PELVOR_ORANGE), vingt), teinte(L(PELVOR_RED), vingt));
}

// Wraps a layout in a transparent widget, so that the row's own background and selection colour
// show through. The widget owns the layout and has no parent until setCellWidget takes it.
QWidget* cellule(QBoxLayout* l)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("cellule"));
    w->setLayout(l);
    l->setContentsMargins(0, 0, 0, 0);
    return w;
}

// A cell's line (a name, a place, a phone, a debt): cut to the column's width.
QLabel* etiquette(const QString& texte, const QString& nom, QWidget* parent)
{
    auto* l = new EtiquetteElidee(texte, parent);
    l->setObjectName(nom);
    // The parent must already have its layout, as a widget from cellule does; layout() would be
    // null otherwise.
    parent->layout()->addWidget(l);
    return l;
}

} // namespace

FournisseurTable::FournisseurTable(QWidget* parent) : QFrame(parent)
{
    setup_ui();
}

void FournisseurTable::setup_ui()
{
    setObjectName(QStringLiteral("fournisseurTableFrame"));
    setStyleSheet(style_cadre());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    table = new QTableWidget(0, 6, this);
    table->setHorizontalHeaderLabels({QStringLiteral("FOURNISSEUR"), QStringLiteral("CONTACT"),
                                      QStringLiteral("TÉLÉPHONE"), QStringLiteral("EMAIL"), QStringLiteral("DETTE"),
                                      QStringLiteral("ACTIONS")});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setAlternatingRowColors(true);
    table->setShowGrid(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One line a cell: a contact longer than its column is cut with "…".
    table->setWordWrap(false);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // With Fixed sections the default size is the real height of each row, whatever its cells
    // hold.
    table->verticalHeader()->setDefaultSectionSize(kHauteurLigne);
    QHeaderView* h = table->horizontalHeader();
    h->setStretchLastSection(false);
    h->setSectionResizeMode(0, QHeaderView::Stretch);
    // Sized to their contents once per refill, not by a per-row scan
    // (ResizeToContents measures every row at each insertion).
    for (int c = 1; c <= 3; ++c)
        h->setSectionResizeMode(c, QHeaderView::Interactive);
    h->setSectionResizeMode(4, QHeaderView::Fixed);
    h->setSectionResizeMode(5, QHeaderView::Fixed);
    // 150 px clips "1,500,000 FCFA" in the bold 14 px face.
    table->setColumnWidth(4, 170);
    table->setColumnWidth(5, 200);
    layout->addWidget(table);

    // Scrolling builds the new rows directly, without the timer, so they have their cells when
    // they are painted.
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { materialiser_visibles(); });
    // The viewport is watched rather than the frame because its size is what decides which rows
    // show and how much width the columns have.
    table->viewport()->installEventFilter(this);
}

bool FournisseurTable::eventFilter(QObject* watched, QEvent* event)
{
    // The cast below is reached for a Resize only: the test for Show comes first and ends the
    // condition, as a show event has no old size to read.
    if (watched == table->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        // The contacts' columns share the view they now have.
        if (event->type() == QEvent::Show || static_cast<QResizeEvent*>(event)->oldSize().width() != table->viewport()->width())
            ajuster_colonnes();
        // Needed even when the width is unchanged: a viewport growing from 400 to 600 px in height
        // skips the column fit but uncovers four more 50 px rows.
        materialiser_visibles();
    }
    return QFrame::eventFilter(watched, event);
}

// A zero or negative debt reads as settled, so -500 gives "✓ À jour" and not a negative amount.
QString FournisseurTable::texte_dette(double debt)
{
    return debt > 0 ? grouped_comma(debt) + QStringLiteral(" FCFA") : QStringLiteral("✓ À jour");
}

QWidget* FournisseurTable::_create_fournisseur_widget(const QString& name, const QString& adresse)
{
    auto* box = new QVBoxLayout;
    box->setSpacing(2);
    // cellule zeroes the margins, so the 4 px above and below have to be set after this call. With
    // them and the spacing of 2, a 50 px row leaves 40 px for the two labels.
    QWidget* w = cellule(box);
    // No stretch: the labels share the row's height, so the name's
    // descenders are not cut off.
    box->setContentsMargins(0, 4, 0, 4);
    etiquette(name, QStringLiteral("nomFournisseur"), w);
    etiquette(adresse.isEmpty() ? QStringLiteral("Adresse non renseignée") : adresse,
              QStringLiteral("adresseFournisseur"), w);
    return w;
}

// The red look hangs on the "due" property, which a Qt stylesheet reads when the label is
// polished. Changing it later would not restyle the label by itself, so a new debt is shown by a
// new widget.
QWidget* FournisseurTable::_create_debt_widget(double debt)
{
    QWidget* w = cellule(new QVBoxLayout);
    QLabel* l = etiquette(texte_dette(debt), QStringLiteral("detteFournisseur"), w);
    // Owed follows the unrounded debt: 0.3 owed shows "0 FCFA" in red.
    l->setProperty("due", debt > 0);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return w;
}

// The button comes back without parent or object name: the caller's layout gives it the parent,
// and the caller sets the name that the hover rules select.
QPushButton* FournisseurTable::_create_action_button(const QString& icon_name, const QString& color,
                                                     const QString& tooltip)
{
    auto* b = new QPushButton;
    b->setIcon(icone(icon_name, color));
    b->setIconSize(QSize(16, 16));
    b->setToolTip(tooltip);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(32, 32);
    // A row's button in the supplier window is auto-default unless told:
    // Return, none of the window's keys, would press the first row's.
    bouton_au_tab(b);
    return b;
}

// Makes the buttons from the table of actions, in its order. The debt only decides whether the pay
// button is there, so a row whose debt changes needs this widget built again.
QWidget* FournisseurTable::_create_actions_widget(qint64 fournisseur_id, const QString& fournisseur_name, double debt)
{
    auto* l = new QHBoxLayout;
    l->setSpacing(6);
    l->setAlignment(Qt::AlignCenter);
    QWidget* w = cellule(l);

    // Holding the signal as a member pointer lets one lambda serve all the actions; a new button
    // needs an entry here and a hover rule in style_cadre.
    struct Action {
        const char* icone;
        const char* couleur;
        const char* infobulle;
        void (FournisseurTable::*signal)(qint64);
        const char* nom;
    };
    static const Action actions[] = {
        {"fa5s.hand-holding-usd", PELVOR_GREEN, "Payer dette de ", &FournisseurTable::pay_fournisseur_signal, "btn_pay"},
        {"fa5s.folder-open", PELVOR_BLUE, "Voir les factures de ", &FournisseurTable::view_fournisseur_signal, "btn_view"},
        {"fa5s.edit", PELVOR_ORANGE, "Modifier ", &FournisseurTable::edit_fournisseur_signal, "btn_edit"},
        {"fa5s.trash-alt", PELVOR_RED, "Supprimer ", &FournisseurTable::delete_fournisseur_signal, "btn_delete"},
    };
    for (const Action& a : actions) {
        // The same test as in texte_dette, so the label and the buttons agree: a debt of 0 leaves
        // three buttons, one of 2500 gives four.
        if (a.signal == &FournisseurTable::pay_fournisseur_signal && !(debt > 0))
            continue;
        QPushButton* b = _create_action_button(L(a.icone), L(a.couleur),
                                               texte_en_bulle(QString::fromUtf8(a.infobulle), fournisseur_name));
        b->setObjectName(L(a.nom));
        const auto signal = a.signal;
        // The click carries the id, not the row number, so it stays right after rows above have
        // been removed.
        connect(b, &QPushButton::clicked, this, [this, signal, fournisseur_id] { emit(this->*signal)(fournisseur_id); });
        l->addWidget(b);
    }
    return w;
}

// Each call goes through the whole list again to fit the columns, so a long list should be given
// to add_fournisseurs in one go.
void FournisseurTable::add_fournisseur(qint64 fournisseur_id, const QString& name, const QString& contact,
                                       const QString& phone, const QString& email, double debt, const QString& adresse)
{
    add_fournisseurs({Ligne{fournisseur_id, name, contact, phone, email, debt, adresse}});
}

void FournisseurTable::add_fournisseurs(std::vector<Ligne> lignes)
{
    const int debut = table->rowCount();
    // From here until the values are stored below, the table has more rows than m_lignes;
    // materialiser_ligne checks against m_lignes and so skips the rows without values.
    table->setRowCount(debut + int(lignes.size()));
    // The text columns are plain items: cheap, and they size the columns.
    for (size_t i = 0; i < lignes.size(); ++i) {
        const int row = debut + int(i);
        // These point into lignes, so the items must be made before the values are moved out
        // below. Text c goes to column c + 1, as column 0 is the name.
        const QString* textes[] = {&lignes[i].contact, &lignes[i].phone, &lignes[i].email};
        for (int c = 0; c < 3; ++c) {
            auto* item = new CelluleNommee(*textes[c]);
            item->setForeground(QColor(L(TEXT_PRIMARY)));
            table->setItem(row, c + 1, item);
        }
    }
    m_lignes.insert(m_lignes.end(), std::make_move_iterator(lignes.begin()), std::make_move_iterator(lignes.end()));
    // Comes after both the items and m_lignes are filled: the fit picks rows by the lengths in
    // m_lignes, then measures their items in the table.
    ajuster_colonnes();
    prevoir_materialisation();
}

// Finds a natural width for each of columns 1 to 3, then keeps these or shrinks them to the place
// left. The stretched name column takes up whatever remains.
void FournisseurTable::ajuster_colonnes()
{
    // The widest cell of a text column is among its longest texts: only
    // those few are measured, by the same delegate as a fit to contents,
    // not the first thousand rows of a long list at every refill.
    constexpr size_t mesurees = 16;
    QHeaderView* h = table->horizontalHeader();
    std::vector<std::pair<qsizetype, int>> longueurs;
    longueurs.reserve(m_lignes.size());
    std::vector<int> naturelles;
    for (int c = 1; c <= 3; ++c) {
        longueurs.clear();
        for (size_t r = 0; r < m_lignes.size(); ++r) {
            const Ligne& l = m_lignes[r];
            const QString& t = c == 1 ? l.contact : c == 2 ? l.phone : l.email;
            longueurs.emplace_back(t.size(), int(r));
        }
        // A list shorter than the limit is measured whole: 3 rows give 3 candidates, and an empty
        // one gives none, which leaves the header's width.
        const auto fin = longueurs.begin() + qsizetype(std::min(mesurees, longueurs.size()));
        // Only the first 16 places need their order, so a partial sort spares sorting thousands of
        // lengths.
        std::partial_sort(longueurs.begin(), fin, longueurs.end(),
                          [](const auto& a, const auto& b) { return a.first > b.first; });
        // Starting from the header's hint keeps the title readable above short or empty texts.
        int largeur = h->sectionSizeHint(c);
        for (auto it = longueurs.begin(); it != fin; ++it)
            largeur = std::max(largeur, table->sizeHintForIndex(table->model()->index(it->second, c)).width());
        naturelles.push_back(largeur);
    }
    // A contact, a phone, an e-mail is a stored text: as wide as its
    // widest, unless together they would push the table out of its view;
    // they share it then, each cut with "…" in its cells beyond its share.
    int total = 0;
    for (int n : naturelles)
        total += n;
    // For example, a 1200 px viewport leaves 1200 - 170 - 200 - 200 = 630. Natural widths of 200,
    // 150 and 350 add up to 700 and must share it; at 1300 px the place is 730 and they are kept.
    const int place = table->viewport()->width() - table->columnWidth(4) - table->columnWidth(5) - PLACE_DU_NOM;
    // While the table is hidden its width says nothing yet, so the natural widths stand; the Show
    // event fits the columns again.
    const bool pousse = table->isVisible() && total > place;
    const std::vector<int> largeurs = pousse ? partager_la_place(naturelles, place) : naturelles;
    for (int c = 1; c <= 3; ++c)
        h->resizeSection(c, largeurs[size_t(c - 1)]);
}

// Queues one build however many times it is called before the timer fires, so three additions in a
// row cost a single pass. With this as the timer's context, nothing runs if the table is destroyed
// first.
void FournisseurTable::prevoir_materialisation()
{
    if (!m_materialisation_prevue) {
        m_materialisation_prevue = true;
        QTimer::singleShot(0, this, [this] {
            m_materialisation_prevue = false;
            materialiser_visibles();
        });
    }
}

void FournisseurTable::materialiser_ligne(int row)
{
    // The widget in column 0 marks a row as built, so the three cell widgets must be made
    // together.
    if (row < 0 || row >= int(m_lignes.size()) || table->cellWidget(row, 0))
        return;
    const Ligne& l = m_lignes[size_t(row)];
    // Only built rows have this item; fournisseur_id_at gives the id of any row.
    table->setVerticalHeaderItem(row, new QTableWidgetItem(QString::number(l.id)));
    table->setCellWidget(row, 0, _create_fournisseur_widget(l.name, l.adresse));
    table->setCellWidget(row, 4, _create_debt_widget(l.debt));
    table->setCellWidget(row, 5, _create_actions_widget(l.id, l.name, l.debt));
}

// Rows already built return at once, so this can run at each scroll step. At the top of a long
// list, a 600 px viewport builds rows 0 to 11.
void FournisseurTable::materialiser_visibles()
{
    if (m_lignes.empty())
        return;
    if (const auto vues = lignes_visibles(table))
        for (int r = vues->first; r <= vues->second; ++r)
            materialiser_ligne(r);
}

// Searches from the top: if two rows share an id, only the first is found, and so updated or
// removed.
int FournisseurTable::trouver_ligne(qint64 fournisseur_id) const
{
    for (size_t r = 0; r < m_lignes.size(); ++r)
        if (m_lignes[r].id == fournisseur_id)
            return int(r);
    return -1;
}

qint64 FournisseurTable::fournisseur_id_at(int row) const
{
    return row >= 0 && row < int(m_lignes.size()) ? m_lignes[size_t(row)].id : 0;
}

void FournisseurTable::update_fournisseur_debt(qint64 fournisseur_id, double new_debt)
{
    const int row = trouver_ligne(fournisseur_id);
    if (row < 0)
        return;
    Ligne& l = m_lignes[size_t(row)];
    l.debt = new_debt;
    if (!table->cellWidget(row, 0))
        return;   // built with the new debt when it comes into view
    table->setCellWidget(row, 4, _create_debt_widget(new_debt));
    // The buttons are replaced too, since a debt going from 5000 to 0 takes the pay button away
    // and one going up from 0 brings it in.
    table->setCellWidget(row, 5, _create_actions_widget(l.id, l.name, new_debt));
}

void FournisseurTable::remove_fournisseur(qint64 fournisseur_id)
{
    const int row = trouver_ligne(fournisseur_id);
    if (row < 0)
        return;
    table->removeRow(row);
    m_lignes.erase(m_lignes.begin() + row);
    // The rows below move up, so one that was out of view may now show without its cells.
    materialiser_visibles();
}

// The column widths stay until the next addition or resize. A build still queued finds m_lignes
// empty and does nothing.
void FournisseurTable::clear_all()
{
    table->setRowCount(0);
    m_lignes.clear();
}

int FournisseurTable::get_fournisseur_count() const
{
    return table->rowCount();
}
