/*
 * Shows customers in a table whose cell widgets are built only for rows that come into view.
 * m_lignes holds the data, index for index with the table's rows, and m_faites the rows whose
 * widgets exist. Adding rows grows both table and data, then schedules one pass of
 * materialiser_visibles; scrolling, resizing or showing the viewport runs that pass directly.
 * Replacing the list reuses the widgets still in view, and the row buttons emit the table's
 * signals with the customer's id.
 */
#include "ui/widgets/components/client_table.h"

#include "core/db/models/formats.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/buttons/bouton_au_tab.h"
#include "ui/widgets/cellule_entiere.h"
#include "ui/widgets/components/lignes_visibles.h"
#include "ui/widgets/etiquette_elidee.h"
#include "ui/widgets/texte_en_bulle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

using namespace theme;

namespace {

// Height of every row in pixels, applied once through the vertical header's fixed default size.
constexpr int kHauteurLigne = 50;
constexpr int MARGE_DES_ITEMS = 16;   // the items' side padding, below

// The placeholders are filled in two calls: the first replaces the nine lowest, %1 to %9, the
// second the three that remain, %10 to %12. A new colour must be added at the place its number
// gives it.
QString style_cadre()
{
    return QStringLiteral(
               "QFrame#clientTableFrame { background-color: %1; border-radius: 12px; border: 1px solid %2; }"
               "QTableWidget { background-color: %1; border: none; gridline-color: %2; font-size: 13px; outline: none; }"
               "QTableWidget::item { padding: 12px 16px; }"
               "QTableWidget::item:selected { background-color: %3; color: %4; }"
               "QHeaderView::section { background-color: %5; padding: 12px 16px; border: none;"
               " border-bottom: 1px solid %2; font-weight: 600; font-size: 11px; color: %6; }"
               "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
               "QScrollBar::handle:vertical { background: #d1d5db; border-radius: 4px; min-height: 30px; }"
               "QScrollBar::handle:vertical:hover { background: #9ca3af; }"
               "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
               // The cells' own looks, named here once rather than set on each
               // of thousands of widgets (a stylesheet per widget is slow).
               "QWidget#cellule { background-color: transparent; }"
               // A label is a frame: the window's own QFrame rule would fill
               // them with the body's colour on the white rows.
               "QLabel#nomClient, QLabel#lieuClient, QLabel#emailClient, QLabel#telephoneClient,"
               " QLabel#detteClient { background-color: transparent; }"
               "QLabel#nomClient { font-weight: 600; color: #111827; font-size: 14px; }"
               "QLabel#lieuClient, QLabel#emailClient { color: #9ca3af; font-size: 11px; }"
               "QLabel#telephoneClient { font-size: 13px; color: #374151; }"
               "QLabel#detteClient { color: %8; font-weight: 500; font-size: 14px; }"
               "QLabel#detteClient[due=\"true\"] { color: %7; font-weight: 700; }"
               "QPushButton#btn_view, QPushButton#btn_pay, QPushButton#btn_edit, QPushButton#btn_delete"
               " { background-color: transparent; border: none; border-radius: 6px; }"
               "QPushButton#btn_view:hover { background-color: %9; }"
               "QPushButton#btn_pay:hover { background-color: %10; }"
               "QPushButton#btn_edit:hover { background-color: %11; }"
               "QPushButton#btn_delete:hover { background-color: %12; }")
        .arg(QLatin1String(SURFACE_WHITE), QLatin1String(BORDER_LIGHT),
             teinte(QLatin1String(PELVOR_BLUE), QStringLiteral("20")), QLatin1String(TEXT_PRIMARY),
             QLatin1String(BG_PRIMARY), QLatin1String(TEXT_SECONDARY), QLatin1String(PELVOR_RED),
             QLatin1String(PELVOR_GREEN), teinte(QLatin1String(PELVOR_BLUE), QStringLiteral("20")))
        .arg(teinte(QLatin1String(PELVOR_GREEN), QStringLiteral("20")),
             teinte(QLatin1String(PELVOR_ORANGE), QStringLiteral("20")),
             teinte(QLatin1String(PELVOR_RED), QStringLiteral("20")));
}

// The four buttons of a row, in order.
struct Action {
    const char* icone;
    const char* couleur;
    const char* infobulle;   // followed by the customer's name
    // The ClientTable signal to emit, kept as a member pointer so that one loop can connect all
    // the buttons.
    void (ClientTable::*signal)(qint64);
    // The button's object name, used by the hover rules in style_cadre and by remplir_ligne to
    // find the button again.
    const char* nom;
};
const Action ACTIONS[] = {
    {"fa5s.eye", PELVOR_BLUE, "Voir ", &ClientTable::view_client_signal, "btn_view"},
    {"fa5s.hand-holding-usd", PELVOR_GREEN, "Payer dette de ", &ClientTable::pay_client_signal, "btn_pay"},
    {"fa5s.edit", PELVOR_ORANGE, "Modifier ", &ClientTable::edit_client_signal, "btn_edit"},
    {"fa5s.trash-alt", PELVOR_RED, "Supprimer ", &ClientTable::delete_client_signal, "btn_delete"},
};

// Writes to the label with this object name; a null cell or a missing label is passed over.
void ecrire(QWidget* cellule, const char* nom, const QString& texte)
{
    if (auto* l = cellule ? cellule->findChild<QLabel*>(QLatin1String(nom)) : nullptr)
        l->setText(texte);
}

// A cell of text lines. It has the whole cell (ui/widgets/cellule_entiere.h):
// its lines keep the items' side padding, aligned with the headers.
QWidget* cellule(int espacement)
{
    // A negative spacing leaves the style's default in place; the debt cell passes -1 as it has a
    // single line.
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("cellule"));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(MARGE_DES_ITEMS, 0, MARGE_DES_ITEMS, 0);
    if (espacement >= 0)
        l->setSpacing(espacement);
    return w;
}

// The cell's lines in the middle of its height, as the items' text is.
void centrer(QWidget* cellule)
{
    // Call it after the lines are added, since the second stretch must end up below them. The cast
    // holds for widgets made by cellule(), which gives them a QVBoxLayout.
    auto* l = static_cast<QVBoxLayout*>(cellule->layout());
    l->insertStretch(0);
    l->addStretch();
}

// A cell's line (a name, a place, a phone, a debt): cut to the column's width.
QLabel* etiquette(const QString& texte, const QString& nom, QWidget* parent)
{
    // The parent must already have its layout, as the label is added to it at once.
    auto* l = new EtiquetteElidee(texte, parent);
    l->setObjectName(nom);
    parent->layout()->addWidget(l);
    return l;
}

} // namespace

ClientTable::ClientTable(QWidget* parent) : QFrame(parent)
{
    setup_ui();
}

void ClientTable::setup_ui()
{
    setObjectName(QStringLiteral("clientTableFrame"));
    setStyleSheet(style_cadre());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    table = new QTableWidget(0, 4, this);
    cellules_entieres(table);
    table->setHorizontalHeaderLabels(
        {QStringLiteral("CLIENT"), QStringLiteral("CONTACT"), QStringLiteral("DETTE"), QStringLiteral("ACTIONS")});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setAlternatingRowColors(true);
    table->setShowGrid(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(kHauteurLigne);
    QHeaderView* h = table->horizontalHeader();
    h->setStretchLastSection(false);
    h->setSectionResizeMode(0, QHeaderView::Stretch);
    h->setSectionResizeMode(1, QHeaderView::Stretch);
    h->setSectionResizeMode(2, QHeaderView::Fixed);
    h->setSectionResizeMode(3, QHeaderView::Fixed);
    table->setColumnWidth(2, 150);
    table->setColumnWidth(3, 200);
    layout->addWidget(table);

    // Scrolling brings in rows that have no widgets yet, and they are built as they appear.
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { materialiser_visibles(); });
    table->viewport()->installEventFilter(this);
}

// A taller viewport uncovers more rows, and the first show may be the first time that rows are in
// view. The event is only observed: it goes on to the viewport afterwards.
bool ClientTable::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == table->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        materialiser_visibles();
    return QFrame::eventFilter(watched, event);
}

QString ClientTable::texte_dette(double debt)
{
    return grouped_comma(debt) + QStringLiteral(" FCFA");
}

QWidget* ClientTable::_create_client_widget(const QString& name, const QString& location)
{
    QWidget* w = cellule(2);
    etiquette(name, QStringLiteral("nomClient"), w);
    etiquette(location, QStringLiteral("lieuClient"), w);
    centrer(w);
    return w;
}

QWidget* ClientTable::_create_contact_widget(const QString& phone, const QString& email)
{
    QWidget* w = cellule(2);
    etiquette(phone, QStringLiteral("telephoneClient"), w);
    etiquette(email, QStringLiteral("emailClient"), w);
    centrer(w);
    return w;
}

// The label fills the cell and centres its own text, so no stretches are needed here.
QWidget* ClientTable::_create_debt_widget(double debt)
{
    QWidget* w = cellule(-1);
    QLabel* l = etiquette(texte_dette(debt), QStringLiteral("detteClient"), w);
    // The colour follows the unrounded debt: 0.4 owed is still owed.
    l->setProperty("due", debt > 0);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return w;
}

QPushButton* ClientTable::_create_action_button(const QString& icon_name, const QString& color, const QString& tooltip)
{
    auto* b = new QPushButton;
    b->setIcon(icone(icon_name, color));
    b->setIconSize(QSize(16, 16));
    b->setToolTip(tooltip);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(32, 32);
    // In the customer window a row's button is auto-default unless told, and
    // Return, none of the window's keys, would press the first row's.
    bouton_au_tab(b);
    return b;
}

QWidget* ClientTable::_create_actions_widget(qint64 client_id, const QString& client_name)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("cellule"));
    // Read at the click: the cell may be filled again with another customer.
    w->setProperty("client_id", client_id);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->setAlignment(Qt::AlignCenter);

    for (const Action& a : ACTIONS) {
        QPushButton* b = _create_action_button(QLatin1String(a.icone), QLatin1String(a.couleur),
                                               texte_en_bulle(QString::fromUtf8(a.infobulle), client_name));
        b->setObjectName(QLatin1String(a.nom));
        // The member pointer is copied into the lambda. Capturing w is sound because the buttons
        // are its children and go with it.
        const auto signal = a.signal;
        connect(b, &QPushButton::clicked, this,
                [this, signal, w] { emit(this->*signal)(w->property("client_id").toLongLong()); });
        l->addWidget(b);
    }
    return w;
}

void ClientTable::add_client(qint64 client_id, const QString& name, const QString& location, const QString& phone,
                             const QString& email, double debt)
{
    const int row = table->rowCount();
    // Rows are 50 px by the header's fixed default size: no per-row resize.
    table->insertRow(row);
    m_lignes.push_back({client_id, name, location, phone, email, debt});
    prevoir_materialisation();
}

void ClientTable::add_clients(std::vector<Ligne> lignes)
{
    const int debut = table->rowCount();
    // The rows are added in a single step, and their data is appended in the same order, so row
    // debut matches the first new entry.
    table->setRowCount(debut + int(lignes.size()));
    m_lignes.insert(m_lignes.end(), std::make_move_iterator(lignes.begin()), std::make_move_iterator(lignes.end()));
    prevoir_materialisation();
}

void ClientTable::prevoir_materialisation()
{
    // The cells of the rows in view come once the rows are in: every cell
    // widget already there would otherwise be moved at each insertion.
    if (!m_materialisation_prevue) {
        // The flag merges requests: 500 calls to add_client in a row lead to one pass, when
        // control returns to the event loop. With this as context, the timer does nothing once the
        // table is destroyed.
        m_materialisation_prevue = true;
        QTimer::singleShot(0, this, [this] {
            m_materialisation_prevue = false;
            materialiser_visibles();
        });
    }
}

// Does nothing for a row without data or one whose first cell already exists, so it can be called
// repeatedly over the same range. An existing cell is not refreshed here: that is the work of
// remplir_ligne.
void ClientTable::materialiser_ligne(int row)
{
    if (row < 0 || row >= int(m_lignes.size()) || table->cellWidget(row, 0))
        return;
    const Ligne& l = m_lignes[size_t(row)];
    // The id goes into the hidden vertical header, and the table takes ownership of the item.
    table->setVerticalHeaderItem(row, new QTableWidgetItem(QString::number(l.id)));
    table->setCellWidget(row, 0, _create_client_widget(l.name, l.location));
    table->setCellWidget(row, 1, _create_contact_widget(l.phone, l.email));
    table->setCellWidget(row, 2, _create_debt_widget(l.debt));
    table->setCellWidget(row, 3, _create_actions_widget(l.id, l.name));
    m_faites.insert(row);
}

// Puts another customer's data into the widgets a row already has, avoiding the cost of building
// them. The row must have an entry in m_lignes.
void ClientTable::remplir_ligne(int row)
{
    const Ligne& l = m_lignes[size_t(row)];
    if (QTableWidgetItem* entete = table->verticalHeaderItem(row))
        entete->setText(QString::number(l.id));
    ecrire(table->cellWidget(row, 0), "nomClient", l.name);
    ecrire(table->cellWidget(row, 0), "lieuClient", l.location);
    ecrire(table->cellWidget(row, 1), "telephoneClient", l.phone);
    ecrire(table->cellWidget(row, 1), "emailClient", l.email);
    if (auto* dette = table->cellWidget(row, 2) ? table->cellWidget(row, 2)->findChild<QLabel*>() : nullptr) {
        dette->setText(texte_dette(l.debt));
        // The colour follows the unrounded debt: 0.4 owed is still owed.
        if (dette->property("due").toBool() != (l.debt > 0)) {
            // Property selectors are evaluated when a widget is polished, so a changed value shows
            // after this pair of calls. An unchanged one skips them.
            dette->setProperty("due", l.debt > 0);
            dette->style()->unpolish(dette);
            dette->style()->polish(dette);
        }
    }
    if (QWidget* actions = table->cellWidget(row, 3)) {
        // The click handlers read this property, so the existing connections now emit the new
        // customer's id.
        actions->setProperty("client_id", l.id);
        for (const Action& a : ACTIONS)
            if (auto* b = actions->findChild<QPushButton*>(QLatin1String(a.nom)))
                b->setToolTip(texte_en_bulle(QString::fromUtf8(a.infobulle), l.name));
    }
}

// Leaves the row without widgets, so that materialiser_ligne will build it afresh when it comes
// into view.
void ClientTable::liberer_ligne(int row)
{
    for (int c = 0; c < table->columnCount(); ++c)
        table->removeCellWidget(row, c);
    // Taking the item passes its ownership to the caller, hence the delete; a row without one
    // gives null, which delete accepts.
    delete table->takeVerticalHeaderItem(row);
}

// Example: rows 0 to 20 have widgets, the new list has 12 entries and the view shows 0 to 9. Rows
// 12 to 20 go with setRowCount, 0 to 9 are refilled, and 10 and 11 are released.
void ClientTable::remplacer(std::vector<Ligne> lignes)
{
    // m_faites starts again empty, and a row is put back once its widgets hold the new data.
    const std::set<int> faites = std::exchange(m_faites, {});
    const int n = int(lignes.size());
    m_lignes = std::move(lignes);
    // The rows past the new end go with their cells.
    table->setRowCount(n);
    table->scrollToTop();
    // Asked after the scroll to the top and the new row count, since both change which rows are in
    // view.
    const auto vues = lignes_visibles(table);
    for (int r : faites) {
        if (r >= n)
            continue;
        if (vues && r >= vues->first && r <= vues->second) {
            remplir_ligne(r);
            m_faites.insert(r);
        } else {
            // Kept widgets would go on showing the former customer, because materialiser_ligne
            // passes over a row that has cells. With no visible range, every built row that
            // remains is released.
            liberer_ligne(r);
        }
    }
    materialiser_visibles();
}

void ClientTable::materialiser_visibles()
{
    if (m_lignes.empty())
        return;
    // Both ends of the range are included.
    if (const auto vues = lignes_visibles(table))
        for (int r = vues->first; r <= vues->second; ++r)
            materialiser_ligne(r);
}

// Walks the rows in order: the first match wins, and -1 means the customer is not in the table.
int ClientTable::trouver_ligne(qint64 client_id) const
{
    for (size_t r = 0; r < m_lignes.size(); ++r)
        if (m_lignes[r].id == client_id)
            return int(r);
    return -1;
}

qint64 ClientTable::client_id_at(int row) const
{
    // A row out of range, such as the -1 of an empty selection, gives 0.
    return row >= 0 && row < int(m_lignes.size()) ? m_lignes[size_t(row)].id : 0;
}

void ClientTable::update_client_debt(qint64 client_id, double new_debt)
{
    const int row = trouver_ligne(client_id);
    if (row < 0)
        return;
    // The data is updated before the widget is looked up, so a row not yet built will also show
    // the new debt.
    m_lignes[size_t(row)].debt = new_debt;
    QWidget* cell = table->cellWidget(row, 2);
    if (!cell)
        return; // built with the new debt when it comes into view
    auto* label = cell->findChild<QLabel*>();
    if (!label)
        return;
    label->setText(texte_dette(new_debt));
    label->setProperty("due", new_debt > 0);
    label->style()->unpolish(label);
    label->style()->polish(label);
}

void ClientTable::remove_client(qint64 client_id)
{
    // Removes the customer's row and data; an unknown id changes nothing.
    const int row = trouver_ligne(client_id);
    if (row < 0)
        return;
    table->removeRow(row);
    m_lignes.erase(m_lignes.begin() + row);
    // The rows below moved up one, with their cells.
    std::set<int> faites;
    // With rows 0 to 3 built and row 1 removed, 0 stays, 2 and 3 become 1 and 2, and the set is
    // {0, 1, 2}.
    for (int r : m_faites)
        if (r != row)
            faites.insert(r > row ? r - 1 : r);
    m_faites = std::move(faites);
    // The rows moving up may bring one without widgets into the bottom of the view.
    materialiser_visibles();
}

// A pass still waiting on the timer then finds m_lignes empty and returns at once.
void ClientTable::clear_all()
{
    table->setRowCount(0);
    m_lignes.clear();
    m_faites.clear();
}

// Counts all the rows, with or without widgets.
int ClientTable::get_client_count() const
{
    return table->rowCount();
}
