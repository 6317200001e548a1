/*
 * Reads purchases from the database for a chosen period and shows them in a table that builds its
 * cells only for the rows in view. load_achats runs the chain: get_dates_periode gives the bounds,
 * lire_achats fills m_charges, ajuster_colonnes measures the columns, and filter_achats picks the
 * matching indices into m_vues before remplir resets the table and the footer. A change in the
 * search text enters at filter_achats and so never reaches the database. Scrolling, resizing and
 * showing the table lead to materialiser_visibles, which reads m_charges through m_vues, so the
 * two have to stay in step.
 */
#include "ui/widgets/achats/historique_achat_widget.h"
#include "core/db/erreurs_db.h"
#include "core/utils/texte_saisi.h"
#include "ui/widgets/boite_texte.h"

#include "core/db/base.h"
#include "core/db/models/formats.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "ui/theme/icone.h"
#include "ui/widgets/components/lignes_visibles.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace achats {

namespace {

// The order is the table's column order: it has to match the header labels and the column count of
// 8 given in setup_ui. A new column means changing all three.
enum Colonne { COL_ID, COL_DATE, COL_FOURNISSEUR, COL_TOTAL, COL_PAIEMENT, COL_STATUT, COL_ACTIONS, COL_ETAT };

// A missing date or supplier reads "-", as the table shows it.
QString date_texte(const AchatHistorique& a)
{
    return a.Date_Facture ? *a.Date_Facture : QStringLiteral("-");
}

// Both the table cell and the search key use this text, so what the user reads in the column is
// what the search finds. The same holds for date_texte.
QString fournisseur_texte(const AchatHistorique& a)
{
    return a.Nom_Fournisseur ? *a.Nom_Fournisseur : QStringLiteral("-");
}

// couleur points at a string literal, which lives as long as the program, so a Statut can be
// copied or returned freely. A pointer into a temporary string would not survive the return.
struct Statut {
    QString texte;
    const char* couleur;
};

// The status is worked out from the two amounts, not read from a stored field. For a total of 10
// 000: 10 000 paid leaves 0 and reads "Payé", 4 000 paid reads "Partiel" with a rest of 6 000, and
// 0 paid reads "Impayé".
Statut statut_de(const AchatHistorique& a)
{
    const double reste = a.Total_Montant - a.Montant_Paye;
    // Tested first, so a purchase with a total of 0 and nothing paid counts as paid rather than
    // unpaid. An amount paid above the total also ends here.
    if (reste <= 0)
        return {QStringLiteral("Payé"), "#10b981"};
    if (a.Montant_Paye > 0)
        return {QStringLiteral("Partiel (") + grouped_comma(reste) + QStringLiteral(" F)"), "#f59e0b"};
    return {QStringLiteral("Impayé"), "#ef4444"};
}

// These texts are both the choices shown and the keys get_dates_periode compares. A text changed
// here alone would match no case there and would load every date. "Tous" comes first, so it is the
// choice selected at the start.
const QStringList& periodes()
{
    static const QStringList p{QStringLiteral("Tous"), QStringLiteral("Aujourd'hui"), QStringLiteral("7 jours"),
                               QStringLiteral("30 jours"), QStringLiteral("Ce mois")};
    return p;
}

} // namespace

// Returns a reference to one function shared by the whole process: assigning to it changes the day
// for every instance, and it stays changed until it is assigned again. Reading the day takes two
// calls, horloge()().
std::function<QDate()>& HistoriqueAchatWidget::horloge()
{
    static std::function<QDate()> h = [] { return QDate::currentDate(); };
    return h;
}

HistoriqueAchatWidget::HistoriqueAchatWidget(QWidget* parent)
    : QWidget(parent)
    , m_icone_voir(theme::icone(QStringLiteral("fa5s.eye"), QStringLiteral("#3b82f6")))
    , m_icone_imprimer(theme::icone(QStringLiteral("fa5s.print"), QStringLiteral("#10b981")))
{
    // The widgets must exist before the first load, which reads periode_filter and search_input
    // and writes to the table and the footer labels. The two icons are made once in the
    // initialiser list and shared by the buttons of all rows.
    setup_ui();
    load_achats();
}

void HistoriqueAchatWidget::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* filter_frame = new QFrame(this);
    filter_frame->setObjectName(QStringLiteral("filter_frame"));
    filter_frame->setStyleSheet(QStringLiteral(
        "QFrame#filter_frame { background-color: white; border: 1px solid #e2e8f0; border-radius: 6px; }"));
    auto* filter_layout = new QHBoxLayout(filter_frame);
    filter_layout->setContentsMargins(8, 5, 8, 5);

    search_input = new QLineEdit(filter_frame);
    search_input->setPlaceholderText(QStringLiteral("🔍 Rechercher un achat..."));
    search_input->setMinimumHeight(32);
    // Each change of the text filters the rows already in memory, so typing costs no query.
    connect(search_input, &QLineEdit::textChanged, this, &HistoriqueAchatWidget::filter_achats);
    filter_layout->addWidget(search_input, 2);

    periode_filter = new QComboBox(filter_frame);
    periode_filter->addItems(periodes());
    periode_filter->setMinimumHeight(32);
    // Connected after the items are added: the first item added to an empty combo box becomes
    // current and emits this signal, which would start a load while the table does not exist yet.
    connect(periode_filter, &QComboBox::currentTextChanged, this, &HistoriqueAchatWidget::load_achats);
    filter_layout->addWidget(periode_filter);

    btn_refresh = new QPushButton(filter_frame);
    btn_refresh->setIcon(theme::icone(QStringLiteral("fa5s.sync-alt"), QStringLiteral("#0A7F24")));
    btn_refresh->setFixedSize(32, 32);
    btn_refresh->setCursor(Qt::PointingHandCursor);
    btn_refresh->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #f1f5f9; border: 1px solid #e2e8f0; border-radius: 4px; }"
        " QPushButton:hover { background-color: #e2e8f0; }"));
    // Reads the same period again. The load ends in filter_achats, so the search text typed so far
    // still applies to the new rows.
    connect(btn_refresh, &QPushButton::clicked, this, &HistoriqueAchatWidget::load_achats);
    filter_layout->addWidget(btn_refresh);
    layout->addWidget(filter_frame);

    table = new QTableWidget(this);
    table->setColumnCount(8);
    table->setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Date"), QStringLiteral("Fournisseur"),
                                      QStringLiteral("Total"), QStringLiteral("Paiement"), QStringLiteral("Statut"),
                                      QStringLiteral("Actions"), QStringLiteral("État")});
    QHeaderView* h = table->horizontalHeader();
    h->setStretchLastSection(false);
    // The supplier column takes the width the others leave. The last section must not stretch as
    // well, or the two would share that space.
    h->setSectionResizeMode(COL_FOURNISSEUR, QHeaderView::Stretch);
    // The other columns are sized to their contents once per load, from the
    // loaded values, not by a scan of every row at each change.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(45);
    table->verticalHeader()->setVisible(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setMinimumHeight(300);
    table->setStyleSheet(QStringLiteral(
        "QTableWidget { background-color: white; border: 1px solid #e2e8f0; border-radius: 4px; gridline-color: #f1f5f9;"
        " font-size: 11px; }"
        " QTableWidget::item { padding: 5px; border-bottom: 1px solid #f8fafc; }"
        " QHeaderView::section { background-color: #f8fafc; color: #475569; padding: 5px; border: none;"
        " border-bottom: 2px solid #e2e8f0; font-weight: 600; font-size: 11px; }"
        " QPushButton#btn_view { background-color: #dbeafe; border: none; border-radius: 3px; }"
        " QPushButton#btn_view:hover { background-color: #93c5fd; }"
        " QPushButton#btn_print { background-color: #d1fae5; border: none; border-radius: 3px; }"
        " QPushButton#btn_print:hover { background-color: #a7f3d0; }"));
    // Hidden but still filled: the item in this column is how materialiser_ligne knows that a row
    // already has its cells.
    table->setColumnHidden(COL_ID, true);
    // Scrolling brings in rows that have no cells yet; they are built at that moment. Without this
    // connection they would stay blank.
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { materialiser_visibles(); });
    // A taller viewport uncovers rows without moving the scroll bar, so its resize and show events
    // have to be watched too.
    table->viewport()->installEventFilter(this);
    layout->addWidget(table, 1);

    auto* footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("footer"));
    footer->setStyleSheet(
        QStringLiteral("QFrame#footer { background-color: white; border: 1px solid #e2e8f0; border-radius: 4px; }"));
    auto* footer_layout = new QHBoxLayout(footer);
    footer_layout->setContentsMargins(10, 5, 10, 5);
    total_achats = new QLabel(QStringLiteral("Total: 0 FCFA"), footer);
    total_achats->setStyleSheet(QStringLiteral("QWidget { color: #0A7F24; font-weight: bold; font-size: 12px; }"));
    footer_layout->addWidget(total_achats);
    footer_layout->addStretch();
    nb_achats = new QLabel(QStringLiteral("0 achat(s)"), footer);
    nb_achats->setStyleSheet(QStringLiteral("QWidget { color: #64748b; font-size: 11px; }"));
    footer_layout->addWidget(nb_achats);
    layout->addWidget(footer);
}

// Only listens: the event still goes on to the base class and then to the viewport, which needs it
// for its own layout.
bool HistoriqueAchatWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == table->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        materialiser_visibles();
    return QWidget::eventFilter(watched, event);
}

// Turns a choice of the combo box into day bounds, both included. On 15 March, "7 jours" gives 8
// March to 15 March and "Ce mois" gives 1 March to 15 March.
HistoriqueAchatWidget::Periode HistoriqueAchatWidget::get_dates_periode(const QString& periode) const
{
    // The clock is read once, so both bounds come from the same day even if midnight passes during
    // the call.
    const QDate aujourdhui = horloge()();
    if (periode == QStringLiteral("Aujourd'hui"))
        return {aujourdhui, aujourdhui};
    if (periode == QStringLiteral("7 jours"))
        return {aujourdhui.addDays(-7), aujourdhui};
    if (periode == QStringLiteral("30 jours"))
        return {aujourdhui.addDays(-30), aujourdhui};
    if (periode == QStringLiteral("Ce mois"))
        return {QDate(aujourdhui.year(), aujourdhui.month(), 1), aujourdhui};
    // "Tous" lands here, as does any text not listed above. With no bound, lire_achats adds no
    // date condition, and this is the only case in which undated purchases are read.
    return {std::nullopt, std::nullopt};
}

// Builds the query from the bounds that are present and binds the dates as values. Conditions and
// binds are added in pairs, in the same order, because each "?" takes its value by position.
std::vector<AchatHistorique> HistoriqueAchatWidget::lire_achats(const std::optional<QDate>& date_debut,
                                                                const std::optional<QDate>& date_fin)
{
    // The day heads the stored text ("yyyy-MM-dd HH:mm:ss"): a text compare
    // from the first day up to the day after the last keeps whole days and
    // uses the (type, date) index. A missing date fails every bound.
    QString sql = QStringLiteral(
        "SELECT f.\"ID_Facture\", f.\"Date_Facture\", f.\"Type_Facture\", f.\"Total_Montant\", f.\"Montant_Paye\","
        " fo.\"Nom_Fournisseur\" FROM \"Factures\" f"
        " LEFT JOIN \"Fournisseurs\" fo ON fo.\"ID_Fournisseur\" = f.\"ID_Fournisseur\""
        " WHERE f.\"Type_Facture\" = 'ACHAT'");
    QVariantList binds;
    if (date_debut) {
        sql += QStringLiteral(" AND f.\"Date_Facture\" >= ?");
        binds << date_to_db(*date_debut);
    }
    // The upper bound is strict and one day later. For a last day of 2024-03-15 the test is
    // "before 2024-03-16", which keeps "2024-03-15 23:59:59"; comparing with the 15th itself would
    // lose everything after the start of that day.
    if (date_fin) {
        sql += QStringLiteral(" AND f.\"Date_Facture\" < ?");
        binds << date_to_db(date_fin->addDays(1));
    }
    // The number settles the order of purchases that carry the same date text, so it does not vary
    // from one load to the next.
    sql += QStringLiteral(" ORDER BY f.\"Date_Facture\" DESC, f.\"ID_Facture\" DESC");
    return session_scope(
        [&](Session& s) {
            // The rows are copied into plain structs while the query is open, so the result does
            // not depend on the session once the scope ends. The indices passed to q.value follow
            // the SELECT list: a column inserted there shifts them.
            std::vector<AchatHistorique> out;
            QSqlQuery q = s.exec(sql, binds);
            while (q.next()) {
                AchatHistorique a;
                a.ID_Facture = q.value(0).toLongLong();
                if (!q.value(1).isNull())
                    a.Date_Facture = q.value(1).toString();
                a.Type_Facture = q.value(2).toString();
                a.Total_Montant = q.value(3).toDouble();
                a.Montant_Paye = q.value(4).toDouble();
                if (!q.value(5).isNull())
                    a.Nom_Fournisseur = q.value(5).toString();
                out.push_back(std::move(a));
            }
            return out;
        },
        Verrou::Lecture);
}

// Works on local vectors until everything is read, and replaces m_charges only then. An exception
// from the query therefore leaves the former rows, indices and totals in place.
void HistoriqueAchatWidget::load_achats()
{
    try {
        const auto [debut, fin] = get_dates_periode(periode_filter->currentText());
        std::vector<AchatHistorique> lus = lire_achats(debut, fin);
        std::vector<Charge> charges;
        charges.reserve(lus.size());
        for (AchatHistorique& a : lus) {
            // The key joins the fields with line breaks, which a single-line search field does not
            // hold, so a term cannot match across two fields. Number 12 dated 2024-03-05 is found
            // by "12" or by "2024-03" but not by "122024". It must be built before the purchase is
            // moved from in the next statement.
            QString cle = QString::number(a.ID_Facture) + QLatin1Char('\n') + date_texte(a) + QLatin1Char('\n')
                          + fournisseur_texte(a);
            charges.push_back({std::move(a), cle.toCaseFolded()});
        }
        // From here m_vues still holds indices into the former vector. filter_achats has to
        // rebuild it before a row is looked up through it.
        m_charges = std::move(charges);
        // The widths come from all loaded rows, not from the filtered ones, so the columns do not
        // jump while the user types.
        ajuster_colonnes();
        filter_achats();
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur chargement historique: ") + QString::fromUtf8(e.what()));
        std::fprintf(stderr, "HistoriqueAchatWidget::load_achats: %s\n", e.what());
    }
}

// Both sides are case-folded, the term here and the key at load time, so a plain contains ignores
// case. An empty term keeps every row. Indices are added in ascending order, which preserves the
// newest-first order of the query.
void HistoriqueAchatWidget::filter_achats()
{
    const QString terme = lire_texte(search_input->text()).toCaseFolded();
    m_vues.clear();
    m_vues.reserve(m_charges.size());
    for (size_t i = 0; i < m_charges.size(); ++i)
        if (terme.isEmpty() || m_charges[i].cle.contains(terme))
            m_vues.push_back(int(i));
    remplir();
}

void HistoriqueAchatWidget::remplir()
{
    // The old items have to go before rows are built: materialiser_ligne skips a row that has its
    // ID item, and a row left filled would go on showing a purchase from the former list.
    table->clearContents();
    table->setRowCount(int(m_vues.size()));
    // The sum runs over m_vues, not over the table's cells, since rows out of view have none. The
    // footer thus covers all rows that match the search, and only those.
    double total_general = 0;
    for (int i : m_vues)
        total_general += m_charges[size_t(i)].achat.Total_Montant;
    total_achats->setText(QStringLiteral("Total: ") + grouped_comma_fcfa(total_general));
    nb_achats->setText(QString::number(m_vues.size()) + QStringLiteral(" achat(s)"));
    materialiser_visibles();
    // A table not laid out yet knows its rows in view only later.
    QTimer::singleShot(0, this, [this] { materialiser_visibles(); });
}

// Sets fixed widths from the extremes of the loaded values, in one pass over m_charges and without
// needing any cell. With no purchases it falls back on "-" and on zero amounts.
void HistoriqueAchatWidget::ajuster_colonnes()
{
    // The widest text of each column is the longest one: the same digits and
    // letters, so measuring that one text is enough.
    auto plus_long = [](QString& garde, const QString& t) {
        if (t.size() > garde.size())
            garde = t;
    };
    QString date = QStringLiteral("-");
    double total_min = 0, total_max = 0, paye_min = 0, paye_max = 0, max_reste = 0;
    for (const Charge& c : m_charges) {
        const AchatHistorique& a = c.achat;
        if (a.Date_Facture)
            plus_long(date, *a.Date_Facture);
        total_min = std::min(total_min, a.Total_Montant);
        total_max = std::max(total_max, a.Total_Montant);
        paye_min = std::min(paye_min, a.Montant_Paye);
        paye_max = std::max(paye_max, a.Montant_Paye);
        // Same condition as the partial case of statut_de: an unpaid purchase shows no amount in
        // its status, so its rest must not widen the column.
        if (a.Montant_Paye > 0)
            max_reste = std::max(max_reste, a.Total_Montant - a.Montant_Paye);
    }
    // A negative amount carries a sign: the lowest may be the longest.
    QString total = grouped_comma_fcfa(total_max), paye = grouped_comma_fcfa(paye_max);
    plus_long(total, grouped_comma_fcfa(total_min));
    plus_long(paye, grouped_comma_fcfa(paye_min));
    // Even with a rest of 0 this text is longer than "Payé" and "Impayé", so it stands for all
    // three statuses.
    QString statut = QStringLiteral("Partiel (") + grouped_comma(max_reste) + QStringLiteral(" F)");

    // The stylesheet sets an 11 px font, which the table's font reflects only once the widget is
    // polished. Measuring earlier could use the default font and give wrong widths.
    table->ensurePolished();
    const QFontMetrics fm(table->font());
    QHeaderView* h = table->horizontalHeader();
    // The 24 px leave room for the 5 px of padding the stylesheet puts on each side of an item.
    // The header's own hint is the lower limit, so a short column never cuts its title.
    auto largeur = [&](int col, const QString& texte) {
        table->setColumnWidth(col, std::max(fm.horizontalAdvance(texte) + 24, h->sectionSizeHint(col)));
    };
    largeur(COL_DATE, date);
    largeur(COL_TOTAL, total);
    largeur(COL_PAIEMENT, paye);
    largeur(COL_STATUT, statut);
    // Two buttons of 24, the spacing of 3 and the side margins of 2 + 2 from
    // create_actions_widget, plus 12 to spare: 67 px. Changing the sizes there means changing this
    // sum.
    table->setColumnWidth(COL_ACTIONS, std::max(2 * 24 + 3 + 4 + 12, h->sectionSizeHint(COL_ACTIONS)));
    table->setColumnWidth(COL_ETAT, h->sectionSizeHint(COL_ETAT));
}

// Fills one row and does nothing if it is already filled, so it may be called as often as the view
// moves. The range test comes first because achat_affiche indexes its vectors unchecked. The table
// takes ownership of the items and of the cell widget.
void HistoriqueAchatWidget::materialiser_ligne(int row)
{
    if (row < 0 || row >= int(m_vues.size()) || table->item(row, COL_ID))
        return;
    const AchatHistorique& a = achat_affiche(row);
    table->setItem(row, COL_ID, new QTableWidgetItem(QString::number(a.ID_Facture)));
    table->setItem(row, COL_DATE, new QTableWidgetItem(date_texte(a)));
    table->setItem(row, COL_FOURNISSEUR, new QTableWidgetItem(fournisseur_texte(a)));
    auto* total = new QTableWidgetItem(grouped_comma_fcfa(a.Total_Montant));
    total->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total->setForeground(QColor(QStringLiteral("#0A7F24")));
    table->setItem(row, COL_TOTAL, total);
    auto* paye = new QTableWidgetItem(grouped_comma_fcfa(a.Montant_Paye));
    paye->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table->setItem(row, COL_PAIEMENT, paye);
    const Statut st = statut_de(a);
    auto* statut = new QTableWidgetItem(st.texte);
    statut->setForeground(QColor(QLatin1String(st.couleur)));
    table->setItem(row, COL_STATUT, statut);
    table->setCellWidget(row, COL_ACTIONS, create_actions_widget(a));
}

void HistoriqueAchatWidget::materialiser_visibles()
{
    // Both ends of the range are included, hence the "<=". When there is no range to show, nothing
    // is built.
    if (const auto vues = lignes_visibles(table))
        for (int r = vues->first; r <= vues->second; ++r)
            materialiser_ligne(r);
}

// The widget is created without a parent; the caller hands it to the table through setCellWidget,
// which then owns it. The buttons belong to it and go with it.
QWidget* HistoriqueAchatWidget::create_actions_widget(const AchatHistorique& achat)
{
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(2, 2, 2, 2);
    l->setSpacing(3);
    auto bouton = [w](const QIcon& icone, const char* nom, const QString& infobulle) {
        auto* b = new QPushButton(w);
        // The object name selects the button's colours in the table's stylesheet (#btn_view,
        // #btn_print), so a name changed here loses its style.
        b->setObjectName(QLatin1String(nom));
        b->setIcon(icone);
        b->setFixedSize(24, 24);
        b->setToolTip(infobulle);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    QPushButton* btn_view = bouton(m_icone_voir, "btn_view", QStringLiteral("Voir détails"));
    QPushButton* btn_print = bouton(m_icone_imprimer, "btn_print", QStringLiteral("Imprimer"));
    // Each button keeps the purchase as it was loaded.
    connect(btn_view, &QPushButton::clicked, this, [this, achat] { voir_details(achat); });
    connect(btn_print, &QPushButton::clicked, this, [this, achat] { imprimer_facture(achat); });
    l->addWidget(btn_view);
    l->addWidget(btn_print);
    return w;
}

// Shows the values as loaded, without a new query: a payment recorded since appears only after the
// next load. The rest is total minus paid, so it is negative when more than the total was paid.
void HistoriqueAchatWidget::voir_details(const AchatHistorique& achat)
{
    try {
        const QString indent(12, QLatin1Char(' '));
        const std::pair<const char*, QString> lignes[] = {
            {"Facture N°:", QString::number(achat.ID_Facture)},
            {"Date:", date_texte(achat)},
            {"Fournisseur:", fournisseur_texte(achat)},
            {"Total:", grouped_comma_fcfa(achat.Total_Montant)},
            {"Payé:", grouped_comma_fcfa(achat.Montant_Paye)},
            {"Reste:", grouped_comma_fcfa(achat.Total_Montant - achat.Montant_Paye)},
            {"Type:", achat.Type_Facture},
        };
        // Stored values are text, never mark-up, each isolated and cut to
        // the box's line: a name that turns its direction turns no line.
        QString texte = QStringLiteral("\n");
        for (const auto& [label, valeur] : lignes)
            texte += indent + QStringLiteral("<b>") + QString::fromUtf8(label) + QStringLiteral("</b> ")
                     + boite::nom_dans_la_question(valeur).toHtmlEscaped() + QStringLiteral("<br>\n");
        texte += indent;
        QMessageBox box(QMessageBox::Information, QStringLiteral("Détails Achat #") + QString::number(achat.ID_Facture),
                        texte, QMessageBox::Ok, this);
        // The text holds <b> and <br> tags, so the format is stated rather than left to Qt's
        // detection. This is also why each value is escaped above.
        box.setTextFormat(Qt::RichText);
        box.exec();
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"),
                              traduire_erreur_db(e, QStringLiteral("le détail de l'achat n'a pas été lu"),
                                                 QStringLiteral("HistoriqueAchatWidget::voir_details")));
    }
}

void HistoriqueAchatWidget::imprimer_facture(const AchatHistorique& achat)
{
    boite::information(this, QStringLiteral("Impression"),
                             QStringLiteral("Impression de la facture #") + QString::number(achat.ID_Facture)
                                 + QStringLiteral("...\n(Fonctionnalité à venir)"));
}

} // namespace achats
