/*
 * Shows the sales history one page at a time and opens a detail box for a single invoice. The
 * filter button, the status choice, the reset and the page buttons lead to load_ventes, which
 * rebuilds its conditions from the filter widgets, counts the matching invoices into total_items,
 * reads one page and refills the table. current_page and total_items are the shared state: the
 * page bar and the bounds check in go_to_page rely on the count left by the last load. The widgets
 * and icons must exist before the first load, so the constructor's call order matters.
 */
#include "ui/widgets/ventes/journal_vente_widget.h"

#include "core/db/models/formats.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/services/logger_service.h"
#include "core/services/vente_service.h"
#include "ui/theme/icone.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/inputs/choix_coupe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

using theme::icone;

namespace {

const QString kLogger = QStringLiteral("ui.widgets.ventes.journal_vente_widget");

// Worn by the number button of the page on display; update_pagination_buttons swaps it with
// kAutrePage as the current page moves between the three buttons.
const QString kPageCourante = QStringLiteral(
    "QPushButton { background: #3b82f6; color: white; border: none; border-radius: 4px; font-weight: bold; "
    "font-size: 11px; }");
const QString kAutrePage = QStringLiteral(
    "QPushButton { background: white; border: 1px solid #e2e8f0; border-radius: 4px; font-size: 11px; }"
    "QPushButton:hover { background: #f1f5f9; }");
const QString kFleche = QStringLiteral(
    "QPushButton { background: white; border: 1px solid #e2e8f0; border-radius: 4px; }"
    "QPushButton:hover { background: #f1f5f9; }");

// One table row copied out of the query result, so that the cells can be built after the session
// has ended. NULL amounts have already become 0 in the SQL, and a sale without a matching customer
// has an empty client.
struct LigneHistorique {
    qint64 id = 0;
    QString date;
    QString client;
    double total = 0.0;
    double paye = 0.0;
};

// Shared by the table and the detail box so that amounts read alike in both; the currency suffix
// is left to the caller.
QString montant(double v)
{
    return grouped_comma(v);
}

} // namespace

// The order matters: load_clients and load_ventes use widgets made by setup_ui, and load_ventes
// also needs the row icons created there. The status signal is connected last, so building the
// widgets cannot start a load of its own. Database errors derived from std::exception are caught
// inside the two loads, so the widget still gets built, only with an emptier list.
JournalVenteWidget::JournalVenteWidget(QObject* controller_, QWidget* parent)
    : QWidget(parent), controller(controller_)
{
    setup_ui();
    load_clients();
    load_ventes();
    setup_connections();
}

// Division rounded up: with 20 a page, 40 sales give 59 / 20 = 2 pages and 41 give 60 / 20 = 3. An
// empty selection still counts as one page, which keeps page 1 valid for go_to_page.
int JournalVenteWidget::total_pages() const
{
    return std::max<qint64>(1, (total_items + items_per_page - 1) / items_per_page);
}

// ---- layout -----------------------------------------------------------------------------

void JournalVenteWidget::setup_ui()
{
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    auto* filters_frame = new QFrame;
    filters_frame->setObjectName(QStringLiteral("historiqueFiltres"));
    // Two rows: the sales window is 800 wide, narrower than the whole bar.
    filters_frame->setFixedHeight(80);
    // The selector names this one frame because QLabel derives from QFrame: a bare QFrame rule
    // would draw the bottom border under the labels in the bar as well.
    filters_frame->setStyleSheet(
        QStringLiteral("QFrame#historiqueFiltres { background: white; border-bottom: 1px solid #e2e8f0; }"));
    auto* filters_layout = new QVBoxLayout(filters_frame);
    filters_layout->setContentsMargins(10, 5, 10, 5);
    filters_layout->setSpacing(6);
    auto* ligne_dates = new QHBoxLayout;
    ligne_dates->setSpacing(10);
    auto* ligne_choix = new QHBoxLayout;
    ligne_choix->setSpacing(10);

    const QString champ = QStringLiteral("border: 1px solid #e5e7eb; border-radius: 4px; padding: 5px; font-size: 11px;");
    date_filter_check = new QCheckBox(QStringLiteral("Filtrer par date"));
    date_filter_check->setStyleSheet(QStringLiteral("QWidget { font-size: 12px; }"));
    // The date fields start disabled to match the unchecked box: toggled is not emitted for the
    // initial state, so toggle_date_filter will not run until the user clicks.
    const auto date = [&](const QDate& d) {
        auto* e = new QDateEdit(d);
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setCalendarPopup(true);
        e->setMinimumHeight(32);
        e->setEnabled(false);
        e->setStyleSheet(QStringLiteral("QDateEdit { %1 }").arg(champ));
        return e;
    };
    date_debut = date(QDate::currentDate().addDays(-30));
    date_fin = date(QDate::currentDate());
    client_combo = new QComboBox;
    inputs::couper_le_choix(*client_combo);
    client_combo->setMinimumSize(150, 32);
    client_combo->setStyleSheet(QStringLiteral("QComboBox { %1 }").arg(champ));
    type_combo = new QComboBox;
    // The first entry means no status condition, and reset_filters returns to index 0 for that
    // reason. load_ventes compares the other three texts literally, so renaming one here without
    // changing it there would silently turn that filter off.
    type_combo->addItems({QStringLiteral("Toutes les ventes"), QStringLiteral("Payées"), QStringLiteral("Impayées"),
                          QStringLiteral("Partielles")});
    type_combo->setMinimumSize(120, 32);
    type_combo->setStyleSheet(QStringLiteral("QComboBox { %1 }").arg(champ));
    btn_filtrer = new QPushButton(icone(QStringLiteral("fa5s.filter"), QStringLiteral("white")), QStringLiteral(" Filtrer"));
    btn_filtrer->setMinimumSize(100, 32);
    btn_filtrer->setCursor(Qt::PointingHandCursor);
    btn_filtrer->setStyleSheet(QStringLiteral(
        "QPushButton { background: #3b82f6; color: white; border: none; border-radius: 4px; font-size: 11px; "
        "font-weight: bold; } QPushButton:hover { background: #2563eb; }"));
    btn_reset = new QPushButton(icone(QStringLiteral("fa5s.broom"), QStringLiteral("#0A7F24")),
                                QStringLiteral(" Réinitialiser"));
    btn_reset->setMinimumSize(100, 32);
    btn_reset->setCursor(Qt::PointingHandCursor);
    btn_reset->setStyleSheet(QStringLiteral(
        "QPushButton { background: #f1f5f9; color: #374151; border: 1px solid #d1d5db; border-radius: 4px; "
        "font-size: 11px; font-weight: bold; } QPushButton:hover { background: #e5e7eb; }"));

    ligne_dates->addWidget(date_filter_check);
    ligne_dates->addWidget(new QLabel(QStringLiteral("Du:")));
    ligne_dates->addWidget(date_debut);
    ligne_dates->addWidget(new QLabel(QStringLiteral("Au:")));
    ligne_dates->addWidget(date_fin);
    ligne_dates->addStretch();
    ligne_dates->addWidget(btn_filtrer);
    ligne_dates->addWidget(btn_reset);
    ligne_choix->addWidget(new QLabel(QStringLiteral("Client:")));
    ligne_choix->addWidget(client_combo);
    ligne_choix->addWidget(new QLabel(QStringLiteral("Statut:")));
    ligne_choix->addWidget(type_combo);
    ligne_choix->addStretch();
    filters_layout->addLayout(ligne_dates);
    filters_layout->addLayout(ligne_choix);
    main_layout->addWidget(filters_frame);

    // Ticking the box only enables the date fields. Changes to the dates or the customer wait for
    // the filter button or another load, whereas a new status reloads at once through
    // setup_connections.
    connect(date_filter_check, &QCheckBox::toggled, this, &JournalVenteWidget::toggle_date_filter);
    connect(btn_filtrer, &QPushButton::clicked, this, &JournalVenteWidget::filter_ventes);
    connect(btn_reset, &QPushButton::clicked, this, &JournalVenteWidget::reset_filters);

    // The six columns are filled by position in load_ventes, so a column added or moved here has
    // to be changed there too.
    table = new QTableWidget(0, 6);
    table->setHorizontalHeaderLabels({QStringLiteral("N° Facture"), QStringLiteral("Date"), QStringLiteral("Client"),
                                      QStringLiteral("Montant"), QStringLiteral("Statut"), QStringLiteral("Actions")});
    QHeaderView* h = table->horizontalHeader();
    // Only the customer column (index 2) takes the spare width; the others fit their contents. The
    // last section must not stretch, or the actions column would compete for that width.
    for (int c = 0; c < 6; ++c)
        h->setSectionResizeMode(c, c == 2 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
    h->setStretchLastSection(false);
    table->verticalHeader()->setDefaultSectionSize(45);
    table->verticalHeader()->setVisible(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setAlternatingRowColors(true);
    table->setMinimumHeight(350);
    // The last four rules reach the row buttons through the object names set in
    // create_actions_widget; the names must stay the same on both sides or the buttons lose their
    // colours.
    table->setStyleSheet(QStringLiteral(
        "QTableWidget { background: white; border: none; gridline-color: #f1f5f9; }"
        "QTableWidget::item { padding: 5px; border-bottom: 1px solid #f8fafc; font-size: 11px; }"
        "QTableWidget::item:selected { background: #dbeafe; }"
        "QHeaderView::section { background: #f8fafc; color: #475569; padding: 8px; border: none; "
        "border-bottom: 2px solid #e2e8f0; font-weight: 600; font-size: 11px; }"
        // The row buttons, styled here once rather than one sheet per button.
        "QPushButton#btn_view { background: #dbeafe; border: none; border-radius: 3px; }"
        "QPushButton#btn_view:hover { background: #93c5fd; }"
        "QPushButton#btn_print { background: #d1fae5; border: none; border-radius: 3px; }"
        "QPushButton#btn_print:hover { background: #a7f3d0; }"));
    // Made once and shared by the buttons of each row, rather than being drawn again for every row
    // of every load.
    m_icone_voir = icone(QStringLiteral("fa5s.eye"), QStringLiteral("#3b82f6"));
    m_icone_imprimer = icone(QStringLiteral("fa5s.print"), QStringLiteral("#10b981"));
    // The stretch factor gives the table the height left over between the two fixed-height bars.
    // The page bar is added after it and so lands at the bottom.
    main_layout->addWidget(table, 1);
    setup_pagination(main_layout);
}

// Builds the bar with placeholder texts and numbers; the first load that succeeds replaces them
// through update_pagination_info or update_pagination_buttons.
void JournalVenteWidget::setup_pagination(QLayout* parent_layout)
{
    auto* barre = new QFrame;
    barre->setObjectName(QStringLiteral("historiquePages"));
    barre->setFixedHeight(40);
    barre->setStyleSheet(QStringLiteral("QFrame#historiquePages { background: #f8fafc; border-top: 1px solid #e2e8f0; }"));
    auto* l = new QHBoxLayout(barre);
    l->setContentsMargins(10, 5, 10, 5);

    page_info = new QLabel(QStringLiteral("Affichage de 0 à 0 sur 0 résultats"));
    page_info->setStyleSheet(QStringLiteral("QWidget { color: #64748b; font-size: 11px; }"));
    const auto bouton = [](const QString& texte, const QString& style) {
        auto* b = new QPushButton(texte);
        b->setFixedSize(28, 28);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(style);
        return b;
    };
    btn_prev = bouton(QString(), kFleche);
    btn_prev->setIcon(icone(QStringLiteral("fa5s.chevron-left")));
    btn_page1 = bouton(QStringLiteral("1"), kPageCourante);
    btn_page2 = bouton(QStringLiteral("2"), kAutrePage);
    btn_page3 = bouton(QStringLiteral("3"), kAutrePage);
    btn_next = bouton(QString(), kFleche);
    btn_next->setIcon(icone(QStringLiteral("fa5s.chevron-right")));

    // The arrows need no bounds check of their own, since go_to_page ignores a page outside the
    // range.
    connect(btn_prev, &QPushButton::clicked, this, [this] { go_to_page(current_page - 1); });
    connect(btn_next, &QPushButton::clicked, this, [this] { go_to_page(current_page + 1); });
    // The page number is read from the button's text at the moment of the click, because
    // update_pagination_buttons renumbers the buttons as the pages move. The text must therefore
    // remain a plain number.
    for (QPushButton* b : {btn_page1, btn_page2, btn_page3})
        connect(b, &QPushButton::clicked, this, [this, b] { go_to_page(b->text().toInt()); });

    l->addWidget(page_info);
    l->addStretch();
    for (QPushButton* b : {btn_prev, btn_page1, btn_page2, btn_page3, btn_next})
        l->addWidget(b);
    parent_layout->addWidget(barre);
}

// Kept apart from setup_ui so that the constructor can run it after the first load; from then on a
// change of status reloads from page 1 without the filter button.
void JournalVenteWidget::setup_connections()
{
    connect(type_combo, &QComboBox::currentTextChanged, this, &JournalVenteWidget::filter_ventes);
}

// ---- filters and pages ---------------------------------------------------------------------

void JournalVenteWidget::toggle_date_filter(bool checked)
{
    date_debut->setEnabled(checked);
    date_fin->setEnabled(checked);
}

// Goes back to page 1 because the new selection may have fewer pages than the one on display, and
// the old offset could lie past its end.
void JournalVenteWidget::filter_ventes()
{
    current_page = 1;
    load_ventes();
}

// Reloads with the filters as they stand and stays on the current page, unlike filter_ventes.
void JournalVenteWidget::refresh()
{
    load_ventes();
}

// The status is reset after the other filters on purpose: if its text changes, the signal runs
// filter_ventes at once, and that load must already see the cleared dates and customer. The
// explicit load at the end covers the case where the status was already at its first entry and no
// signal is sent.
void JournalVenteWidget::reset_filters()
{
    date_filter_check->setChecked(false);
    date_debut->setDate(QDate::currentDate().addDays(-30));
    date_fin->setDate(QDate::currentDate());
    client_combo->setCurrentIndex(0);
    type_combo->setCurrentIndex(0);
    current_page = 1;
    load_ventes();
}

// The upper bound comes from the count of the last load, not from a fresh one. A refused page
// leaves both current_page and the table untouched.
void JournalVenteWidget::go_to_page(int page)
{
    if (page < 1 || page > total_pages())
        return;
    current_page = page;
    load_ventes();
}

// Called after a load that returned rows. With 45 sales on page 3, debut is 2 * 20 + 1 = 41 and
// fin is min(60, 45) = 45, so the text reads 41 to 45 of 45. The casts to qint64 come before the
// multiplications so that these are done in 64 bits.
void JournalVenteWidget::update_pagination_info()
{
    const qint64 debut = qint64(current_page - 1) * items_per_page + 1;
    const qint64 fin = std::min<qint64>(qint64(current_page) * items_per_page, total_items);
    if (total_items > 0)
        page_info->setText(QStringLiteral("Affichage de %1 à %2 sur %3 résultats").arg(debut).arg(fin).arg(total_items));
    else
        page_info->setText(QStringLiteral("Aucun résultat"));
    update_pagination_buttons(total_pages());
}

// Slides the three number buttons around the current page, which sits in the middle one. Without
// an argument the page count is derived from total_items.
void JournalVenteWidget::update_pagination_buttons(std::optional<int> pages)
{
    const int n = pages.value_or(total_pages());
    btn_prev->setEnabled(current_page > 1);
    btn_next->setEnabled(current_page < n);
    const QPushButton* boutons[] = {btn_page1, btn_page2, btn_page3};
    for (int i = 0; i < 3; ++i) {
        auto* b = const_cast<QPushButton*>(boutons[i]);
        // The buttons stand for the previous, current and next page. On page 1 they would be 0, 1
        // and 2, so the first is hidden; on page 5 of 5 they would be 4, 5 and 6, so the last is
        // hidden.
        const int num = current_page + i - 1;
        if (num >= 1 && num <= n) {
            b->setText(QString::number(num));
            b->setEnabled(true);
            b->setVisible(true);
            b->setStyleSheet(num == current_page ? kPageCourante : kAutrePage);
        } else {
            b->setVisible(false);
        }
    }
}

// ---- data ------------------------------------------------------------------------------------

void JournalVenteWidget::load_clients()
{
    try {
        const auto clients = session_scope(
            [](Session& s) {
                std::vector<std::pair<qint64, QString>> out;
                QSqlQuery q = s.exec(QStringLiteral("SELECT \"ID_Client\", \"Nom\" FROM \"Clients\" ORDER BY \"Nom\""));
                while (q.next())
                    out.emplace_back(q.value(0).toLongLong(), q.value(1).toString());
                return out;
            },
            Verrou::Lecture);
        client_combo->clear();
        // The invalid QVariant marks the entry that selects no customer in particular. It must
        // stay at index 0, where reset_filters looks for it.
        client_combo->addItem(QStringLiteral("Tous les clients"), QVariant());
        for (const auto& [id, nom] : clients)
            client_combo->addItem(nom, id);
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur chargement clients: ") + QString::fromUtf8(e.what()));
    }
}

// Rebuilds the selection from the widgets, counts it, reads the current page into lignes, then
// fills the table. The table is cleared only after the session has returned, so a query that
// throws leaves the previous rows on display and the error goes to the console and the log.
void JournalVenteWidget::load_ventes()
{
    try {
        // The selection, every value bound.
        QStringList conditions{QStringLiteral("f.\"Type_Facture\" = 'VENTE'")};
        // Values are appended in the order of their question marks in the conditions: customer
        // first, then the two dates. A new condition must add its text and its value at the same
        // point in that order.
        QVariantList binds;
        const QVariant client = client_combo->currentData();
        if (client.isValid() && !client.isNull() && client.toLongLong() != 0) {
            conditions << QStringLiteral("f.\"ID_Client\" = ?");
            binds << client.toLongLong();
        }
        if (date_filter_check->isChecked()) {
            // From the start of the first day to before the next day: a sale
            // stamped 23:59:59 belongs to its day.
            conditions << QStringLiteral("f.\"Date_Facture\" >= ? AND f.\"Date_Facture\" < ?");
            binds << date_debut->date().toString(QStringLiteral("yyyy-MM-dd"))
                  << date_fin->date().addDays(1).toString(QStringLiteral("yyyy-MM-dd"));
        }
        // A missing amount counts as 0 in the conditions and in the columns read, so that the
        // comparisons below never yield NULL and drop a sale for that reason.
        const QString paye = QStringLiteral("COALESCE(f.\"Montant_Paye\", 0)");
        const QString total = QStringLiteral("COALESCE(f.\"Total_Montant\", 0)");
        const QString type = type_combo->currentText();
        if (type == QStringLiteral("Payées"))
            conditions << QStringLiteral("%1 - %2 <= 0").arg(total, paye);
        else if (type == QStringLiteral("Impayées"))
            conditions << QStringLiteral("%1 <= 0").arg(paye);
        else if (type == QStringLiteral("Partielles"))
            conditions << QStringLiteral("%1 > 0 AND %1 < %2").arg(paye, total);
        const QString where = conditions.join(QStringLiteral(" AND "));
        // Number of newer sales to skip: page 1 skips 0, page 3 skips 40.
        const int offset = (current_page - 1) * items_per_page;

        // Only the sale type selects: the sales are every invoice less the
        // others, short ranges of the type index beside the table's count.
        const bool type_seul = conditions.size() == 1;

        std::vector<LigneHistorique> lignes;
        session_scope(
            [&](Session& s) {
                // The shortcut count must also subtract the NULL types, since NULL is neither
                // below nor above 'VENTE'. With 100 invoices, 5 below, 10 above and 2 without a
                // type, 83 sales remain. The general count uses the alias f because the conditions
                // are written with it.
                QSqlQuery c = type_seul
                    ? s.exec(QStringLiteral(
                          "SELECT (SELECT COUNT(*) FROM \"Factures\")"
                          " - (SELECT COUNT(*) FROM \"Factures\" WHERE \"Type_Facture\" < 'VENTE')"
                          " - (SELECT COUNT(*) FROM \"Factures\" WHERE \"Type_Facture\" > 'VENTE')"
                          " - (SELECT COUNT(*) FROM \"Factures\" WHERE \"Type_Facture\" IS NULL)"))
                    : s.exec(QStringLiteral("SELECT COUNT(*) FROM \"Factures\" f WHERE ") + where, binds);
                total_items = c.next() ? c.value(0).toLongLong() : 0;
                // Covers both an empty selection and a page past its end; lignes stays empty and
                // the code after the session shows the no-result text.
                if (offset >= total_items)
                    return;
                // A page past the middle is read from the oldest end, then
                // turned round: the last page costs what the first does. The
                // ids of the page come from the index alone; only those 20
                // rows are read with their customer.
                const qint64 reste = total_items - offset;
                // With 95 sales, page 4 has offset 60 and reste 35, so it is read from the oldest
                // end: n = 20 and saut = 35 - 20 = 15. Page 5 has offset 80 and reste 15, giving n
                // = 15 and saut = 0. Page 2 has offset 20 against a reste of 75 and is read from
                // the newest end, with saut = 20.
                const bool depuis_la_fin = offset > reste;
                const qint64 n = std::min<qint64>(items_per_page, reste);
                const qint64 saut = depuis_la_fin ? reste - n : offset;
                const QString sens = depuis_la_fin ? QStringLiteral("ASC") : QStringLiteral("DESC");
                QVariantList page_binds = binds;
                // LIMIT and OFFSET come after the conditions in the statement, so their values go
                // last.
                page_binds << n << saut;
                // The invoice id breaks ties between equal dates. Without it the ascending read
                // would not be the exact reverse of the descending one, and a sale could show up
                // on two pages or on none. The inner query picks the ids in the chosen direction;
                // the outer ORDER BY puts the page back to newest first. The LEFT JOIN keeps sales
                // whose customer is missing.
                QSqlQuery q = s.exec(
                    QStringLiteral("SELECT f.\"ID_Facture\", f.\"Date_Facture\", cl.\"Nom\", %1, %2 FROM \"Factures\" f "
                                   "LEFT JOIN \"Clients\" cl ON cl.\"ID_Client\" = f.\"ID_Client\" "
                                   "WHERE f.\"ID_Facture\" IN (SELECT f.\"ID_Facture\" FROM \"Factures\" f WHERE %3 "
                                   "ORDER BY f.\"Date_Facture\" %4, f.\"ID_Facture\" %4 LIMIT ? OFFSET ?) "
                                   "ORDER BY f.\"Date_Facture\" DESC, f.\"ID_Facture\" DESC")
                        .arg(total, paye, where, sens),
                    page_binds);
                while (q.next())
                    lignes.push_back({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                                      q.value(3).toDouble(), q.value(4).toDouble()});
            },
            Verrou::Lecture);

        // Dropping to zero rows first removes the old items and the button widgets of the previous
        // page, so none of them survives into a row that now shows another sale.
        table->setRowCount(0);
        if (lignes.empty()) {
            page_info->setText(QStringLiteral("Aucun résultat"));
            update_pagination_buttons();
            return;
        }
        table->setRowCount(int(lignes.size()));
        for (int row = 0; row < int(lignes.size()); ++row) {
            const LigneHistorique& l = lignes[size_t(row)];
            auto* numero = new QTableWidgetItem(VenteService::numero_facture(l.id));
            numero->setForeground(QColor(QStringLiteral("#3b82f6")));
            table->setItem(row, 0, numero);
            // Keeps the part before the first space: "2024-03-05 14:30:00" becomes "2024-03-05". A
            // value without a space is shown whole.
            const int blanc = l.date.indexOf(QLatin1Char(' '));
            table->setItem(row, 1, new QTableWidgetItem(blanc >= 0 ? l.date.left(blanc) : l.date));
            table->setItem(row, 2, new QTableWidgetItem(l.client.isEmpty() ? QStringLiteral("Client divers") : l.client));
            auto* m = new QTableWidgetItem(montant(l.total) + QStringLiteral(" FCFA"));
            m->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m->setForeground(QColor(QStringLiteral("#0A7F24")));
            table->setItem(row, 3, m);
            // The paid test comes first, so an overpaid sale, with a negative remainder, also
            // shows as paid. A total of 10000 with 4000 paid leaves 6000 and is shown as partial
            // with that remainder; with nothing paid it is unpaid.
            const double reste = l.total - l.paye;
            QTableWidgetItem* statut = nullptr;
            if (reste <= 0) {
                statut = new QTableWidgetItem(QStringLiteral("Payée"));
                statut->setForeground(QColor(QStringLiteral("#10b981")));
            } else if (l.paye > 0) {
                statut = new QTableWidgetItem(QStringLiteral("Partielle (%1 F)").arg(montant(reste)));
                statut->setForeground(QColor(QStringLiteral("#f59e0b")));
            } else {
                statut = new QTableWidgetItem(QStringLiteral("Impayée"));
                statut->setForeground(QColor(QStringLiteral("#ef4444")));
            }
            table->setItem(row, 4, statut);
            // The table takes ownership of the cell widget, which is why create_actions_widget can
            // build it without a parent.
            table->setCellWidget(row, 5, create_actions_widget(l.id));
        }
        update_pagination_info();
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur chargement ventes: ") + QString::fromUtf8(e.what()));
        get_logger(kLogger)->error(to_log(QStringLiteral("Erreur chargement ventes: ") + QString::fromUtf8(e.what())));
    }
}

// Each button captures the invoice id by value, so a click does not depend on the row number or on
// the table's selection.
QWidget* JournalVenteWidget::create_actions_widget(qint64 facture_id)
{
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(2, 2, 2, 2);
    l->setSpacing(3);
    auto* btn_view = new QPushButton;
    btn_view->setObjectName(QStringLiteral("btn_view"));
    btn_view->setIcon(m_icone_voir);
    btn_view->setFixedSize(26, 26);
    btn_view->setToolTip(QStringLiteral("Voir détails"));
    btn_view->setCursor(Qt::PointingHandCursor);
    auto* btn_print = new QPushButton;
    btn_print->setObjectName(QStringLiteral("btn_print"));
    btn_print->setIcon(m_icone_imprimer);
    btn_print->setFixedSize(26, 26);
    btn_print->setToolTip(QStringLiteral("Imprimer"));
    btn_print->setCursor(Qt::PointingHandCursor);
    connect(btn_view, &QPushButton::clicked, this, [this, facture_id] { voir_details(facture_id); });
    connect(btn_print, &QPushButton::clicked, this, [this, facture_id] { imprimer_facture(facture_id); });
    l->addWidget(btn_view);
    l->addWidget(btn_print);
    return w;
}

// Reads the invoice again by its id instead of using the table's cells, so the box shows the
// amounts as they are at the click. The three outcomes stay apart: an exception gives an error
// box, an empty optional means no such invoice, and otherwise the details are shown.
void JournalVenteWidget::voir_details(qint64 facture_id)
{
    struct Details {
        QString date;
        QString client;
        double total = 0.0;
        double paye = 0.0;
    };
    std::optional<Details> d;
    try {
        d = session_scope(
            [&](Session& s) -> std::optional<Details> {
                QSqlQuery q = s.exec(QStringLiteral("SELECT f.\"Date_Facture\", cl.\"Nom\", COALESCE(f.\"Total_Montant\", 0), "
                                                    "COALESCE(f.\"Montant_Paye\", 0) FROM \"Factures\" f LEFT JOIN "
                                                    "\"Clients\" cl ON cl.\"ID_Client\" = f.\"ID_Client\" "
                                                    "WHERE f.\"ID_Facture\" = ?"),
                                     {facture_id});
                if (!q.next())
                    return std::nullopt;
                return Details{q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(), q.value(3).toDouble()};
            },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("Erreur: ") + QString::fromUtf8(e.what()));
        return;
    }
    if (!d) {
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Facture non trouvée"));
        return;
    }
    // The texts are escaped because the box renders rich text: a customer name containing < or &
    // would otherwise be read as markup. Passing all the values to a single arg call also matters,
    // since a name containing something like %4 is then not taken for a placeholder.
    const QString texte =
        QStringLiteral("<b>Facture N°:</b> %1<br><b>Date:</b> %2<br><b>Client:</b> %3<br><b>Total:</b> %4 FCFA<br>"
                       "<b>Payé:</b> %5 FCFA<br><b>Reste:</b> %6 FCFA<br>")
            .arg(VenteService::numero_facture(facture_id).toHtmlEscaped(), d->date.toHtmlEscaped(),
                 (d->client.isEmpty() ? QStringLiteral("Client divers") : d->client).toHtmlEscaped(),
                 montant(d->total), montant(d->paye), montant(d->total - d->paye));
    QMessageBox box(QMessageBox::Information, QStringLiteral("Détails Vente #%1").arg(facture_id), texte,
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::RichText);
    box.exec();
}

void JournalVenteWidget::imprimer_facture(qint64 facture_id)
{
    boite::information(this, QStringLiteral("Impression"),
                             QStringLiteral("Impression de la facture #%1...\n(Fonctionnalité à venir)").arg(facture_id));
}
