/*
 * Shows the product list as a table that reads its rows page by page as the user scrolls, with a
 * coloured stock state, action buttons, a context menu and totals in a footer. The readers come in
 * through set_source, and charger then reads the whole list's figures and hands over to
 * appliquer_filtre, which filter_products also uses on its own. The model keeps the rows and asks
 * for the next page after its last row; the widget makes buttons just for the rows near the view
 * and reuses them when a row is filled again. A filtered count that the quick reader does not give
 * is made on a worker thread, one at a time, and its result is dropped if the term has changed.
 * Clicks and menu choices leave as signals that carry the product's id.
 */
#include "ui/widgets/produits/product_table_widget.h"
#include "ui/widgets/texte_en_bulle.h"
#include "ui/widgets/colonnes_bornees.h"

#include "core/db/models/formats.h"
#include "core/platform/console.h"
#include "core/utils/stock_texte.h"
#include "core/utils/texte_saisi.h"
#include "ui/theme/icone.h"
#include "ui/widgets/cellule_entiere.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr int COL_ACTIONS = ModeleProduits::kColonneActions;

// What one stock level looks like across the table: `ligne` is the row's background, `stock` the
// colour of the stock text and `info` the tooltip of the stock cell. A `ligne` of "transparent" is
// a marker that data() tests, so that such a row gets no brush.
struct EtatStock {
    QString ligne;
    QString stock;
    QString info;
    const char* nom;   // the action cell's "stock" property, coloured by the table's sheet
};

// The bounds are in base units and tested from the lowest up: 0 or a negative quantity is
// "rupture", 4.9 is "faible", 5 is already OK and has an empty name. The sheet rules, the row
// colours and the cells' property all come from here, so a changed bound or colour reaches them
// together.
EtatStock etat_stock(double quantite)
{
    if (quantite <= 0)
        return {QStringLiteral("#fee2e2"), QStringLiteral("#dc2626"), QStringLiteral("⚠️ RUPTURE DE STOCK"), "rupture"};
    if (quantite < 5)
        return {QStringLiteral("#fffbeb"), QStringLiteral("#f59e0b"), QStringLiteral("⚠️ Stock faible"), "faible"};
    return {QStringLiteral("transparent"), QStringLiteral("#059669"), QStringLiteral("✅ Stock OK"), ""};
}

QString montant(double v)
{
    return grouped_comma(v) + QStringLiteral(" FCFA");
}

// Builds each icon once per name and colour, as the buttons ask for the same few again for every
// row that scrolls in. The callers use the reference at once: it points into the hash, which a
// later insertion may rearrange.
const QIcon& icone_cache(const QString& nom, const QString& couleur)
{
    static QHash<QString, QIcon> cache;
    const QString cle = nom + QLatin1Char('|') + couleur;
    auto it = cache.find(cle);
    if (it == cache.end())
        it = cache.insert(cle, theme::icone(nom, couleur));
    return *it;
}

// The table's item style sheet would hide the items' own backgrounds: the
// row colour is painted first, then the item as styled.
class FondDelegate : public DelegueCelluleEntiere {
public:
    using DelegueCelluleEntiere::DelegueCelluleEntiere;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A selected row is left out, so that its selection colour is not covered by the stock
        // colour. A row without a brush gives an invalid variant and is drawn by the base class
        // alone.
        const QVariant fond = index.data(Qt::BackgroundRole);
        if (fond.canConvert<QBrush>() && fond.value<QBrush>().style() != Qt::NoBrush
            && !(option.state & QStyle::State_Selected))
            painter->fillRect(option.rect, fond.value<QBrush>());
        DelegueCelluleEntiere::paint(painter, option, index);
    }
};

// The background of a row's action cell, as the rest of its row.
QString regle_fond_actions(double stock)
{
    // For a quantity of 0 this gives the rule for cells whose "stock" property is "rupture", with
    // the row's own colour. The property set in creer_actions_visibles must hold the same name, or
    // the rule does not match.
    const EtatStock e = etat_stock(stock);
    return QStringLiteral("QWidget#actions[stock=\"%1\"] { background-color: %2; }")
        .arg(QString::fromLatin1(e.nom), e.ligne);
}

} // namespace

// ---- the rows ---------------------------------------------------------------------

ModeleProduits::ModeleProduits(QObject* parent) : QAbstractTableModel(parent) {}

// Replaces the rows by the first page for `terme`, or by nothing when there is no reader. The read
// comes before any change, so a reader that throws leaves the rows and the term as they were, and
// the exception reaches the caller.
void ModeleProduits::recharger(const QString& terme)
{
    std::vector<Produit> premiers;
    if (m_lecture)
        premiers = m_lecture(terme, std::nullopt, kParPage);
    m_terme = terme;
    // A page that is not full is the last one. When the list ends exactly on a full page this
    // stays false, and the next fetchMore reads an empty page and closes the list.
    m_fin = int(premiers.size()) < kParPage;
    // Row for row, not a reset: the view keeps the rows it laid out and the
    // action cells it made, which the table fills again.
    const int avant = int(m_lignes.size()), apres = int(premiers.size());
    // With 200 rows before and 50 after, rows 50 to 199 are removed and 0 to 49 overwritten; the
    // other way round, 50 are overwritten and 50 to 199 inserted. The begin and end calls must
    // enclose the change of the vector, or the view's idea of the rows would part from the
    // model's.
    if (apres < avant) {
        beginRemoveRows({}, apres, avant - 1);
        m_lignes.resize(size_t(apres));
        endRemoveRows();
    }
    const int communes = std::min(avant, apres);
    for (int i = 0; i < communes; ++i)
        m_lignes[size_t(i)] = std::move(premiers[size_t(i)]);
    // Overwritten rows send no insert or remove signal, so the view learns of their new contents
    // from this alone. With no common row there is no valid range to announce.
    if (communes > 0)
        emit dataChanged(index(0, 0), index(communes - 1, columnCount() - 1));
    if (apres > avant) {
        beginInsertRows({}, avant, apres - 1);
        for (int i = avant; i < apres; ++i)
            m_lignes.push_back(std::move(premiers[size_t(i)]));
        endInsertRows();
    }
}

// Gives null outside the rows read so far, so callers may pass the -1 that rowAt returns for an
// empty spot. The pointer goes into the vector: it holds only until the rows are next reloaded or
// added to.
const Produit* ModeleProduits::produit(int ligne) const
{
    if (ligne < 0 || size_t(ligne) >= m_lignes.size())
        return nullptr;
    return &m_lignes[size_t(ligne)];
}

int ModeleProduits::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent has none; the same test stands in columnCount
    // and canFetchMore.
    return parent.isValid() ? 0 : int(m_lignes.size());
}

int ModeleProduits::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 6;
}

bool ModeleProduits::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_fin && m_lecture;
}

// Adds the page that follows the last row held. The place is given by that row's name and id
// rather than by a row number; the id tells apart products of the same name.
void ModeleProduits::fetchMore(const QModelIndex& parent)
{
    // Without a row there is no place to continue from, and back() on an empty vector is
    // undefined; the first page is recharger's work.
    if (!canFetchMore(parent) || m_lignes.empty())
        return;
    std::vector<Produit> suite;
    try {
        const Produit& dernier = m_lignes.back();
        suite = m_lecture(m_terme, produit_controllers::produit_commun::PositionListe{dernier.nom, dernier.id}, kParPage);
    } catch (const std::exception& e) {
        // Called by the view while it scrolls: nothing may leave. The rows
        // read stay, and the list ends there until the next load.
        m_fin = true;
        emit lecture_impossible(QString::fromUtf8(e.what()));
        return;
    }
    m_fin = int(suite.size()) < kParPage;
    // An empty page would give beginInsertRows a last row before its first, so it stops here,
    // after m_fin has been set.
    if (suite.empty())
        return;
    const int debut = int(m_lignes.size());
    beginInsertRows({}, debut, debut + int(suite.size()) - 1);
    for (Produit& p : suite)
        m_lignes.push_back(std::move(p));
    endInsertRows();
}

QVariant ModeleProduits::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList titres = {QStringLiteral("Produit"), QStringLiteral("Catégorie"), QStringLiteral("Stock"),
                                       QStringLiteral("Prix Unitaire"), QStringLiteral("Valeur Stock"),
                                       QStringLiteral("Actions")};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titres.size())
        return titres.at(section);
    // The other roles and the vertical header go to the base class.
    return QAbstractTableModel::headerData(section, orientation, role);
}

// Answers from the rows in memory and reads nothing, as the view calls it many times for each
// paint. An index outside the rows gives an empty value.
QVariant ModeleProduits::data(const QModelIndex& index, int role) const
{
    const Produit* p = index.isValid() ? produit(index.row()) : nullptr;
    if (!p)
        return {};
    const int c = index.column();
    const EtatStock etat = etat_stock(p->quantite_base);
    switch (role) {
    case Qt::DisplayRole:
        switch (c) {
        case 0:
            return p->nom;
        case 1:
            return p->categorie.isEmpty() ? QStringLiteral("Non classé") : p->categorie;
        case 2:
            return formater_stock(p->quantite_base, p);
        case 3:
            return montant(p->prix_unitaire);
        case 4:
            // The value is worked out from base units and the price of one: 12 units at 500 show
            // as 6000, in the form montant gives it.
            return montant(p->quantite_base * p->prix_unitaire);
        default:
            return {};
        }
    // The product's id, whatever the column.
    case Qt::UserRole:
        return p->id;
    case Qt::ToolTipRole:
        if (c == 0)
            return QStringLiteral("ID: %1").arg(p->id);
        if (c == 1)
            return texte_en_bulle(p->categorie);
        if (c == 2)
            return etat.info;
        return {};
    case Qt::TextAlignmentRole:
        if (c >= 2 && c <= 4)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ForegroundRole:
        if (c == 2)
            return QColor(etat.stock);
        if (c == 4)
            return QColor(QStringLiteral("#059669"));
        return {};
    // Not tied to a column, so the whole row takes the colour of its stock state. A row in good
    // stock returns nothing and keeps the table's own background.
    case Qt::BackgroundRole:
        if (etat.ligne != QLatin1String("transparent"))
            return QBrush(QColor(etat.ligne));
        return {};
    default:
        return {};
    }
}

// ---- the table --------------------------------------------------------------------

ProductTableWidget::ProductTableWidget(QWidget* parent) : QWidget(parent)
{
    // setup_ui must come first, as setup_styles writes to the table, header and footer it creates.
    // The watcher is ready before a load can ask for a count.
    setup_ui();
    setup_styles();
    m_compte = new QFutureWatcher<std::optional<qint64>>(this);
    connect(m_compte, &QFutureWatcherBase::finished, this, &ProductTableWidget::compte_termine);
}

// The signal is cut before the wait, so compte_termine cannot run on a widget being destroyed. The
// wait lasts as long as the count in progress.
ProductTableWidget::~ProductTableWidget()
{
    // The count reads through the readers handed in: none outlives them.
    m_compte->disconnect(this);
    m_compte->waitForFinished();
}

void ProductTableWidget::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setup_table_header();
    setup_table();
    setup_table_footer();
    layout->addWidget(table_header);
    layout->addWidget(table);
    layout->addWidget(footer);
}

void ProductTableWidget::setup_table_header()
{
    table_header = new QFrame(this);
    table_header->setFixedHeight(60);
    auto* l = new QHBoxLayout(table_header);
    l->setContentsMargins(16, 12, 16, 12);
    auto* titre = new QLabel(QStringLiteral("📦 Inventaire des Produits"), table_header);
    titre->setStyleSheet(QStringLiteral("QWidget { color: #1e293b; font-size: 16px; font-weight: 600; }"));
    auto* vide = new QFrame(table_header);
    auto* lv = new QHBoxLayout(vide);
    lv->setContentsMargins(0, 0, 0, 0);
    l->addWidget(titre);
    l->addWidget(vide);
}

namespace {

// The widest a column of stored texts of the list gets, in pixels.
constexpr int LARGEUR_D_UN_TEXTE_STOCKE = 240;

} // namespace

void ProductTableWidget::setup_table()
{
    table = new QTableView(this);
    modele = new ModeleProduits(table);
    // The model goes in before the header is set up: the resize modes below are set per column,
    // and the columns exist only once the model is there. It also lets the view hear of inserted
    // rows before the lambda connected below asks it where they are.
    table->setModel(modele);
    connect(modele, &ModeleProduits::lecture_impossible, this, [](const QString& message) {
        platform::console(QStringLiteral("❌ Erreur lecture des produits: ") + message);
    });
    // Rows read on a scroll get their buttons at once.
    connect(modele, &QAbstractItemModel::rowsInserted, this, [this] { creer_actions_visibles(); });
    QHeaderView* h = table->horizontalHeader();
    h->setDefaultAlignment(Qt::AlignLeft);
    h->setSectionResizeMode(0, QHeaderView::Stretch);
    // Widths follow the contents of the rows in view only: the page of 200
    // rows a search reads, measured at each keystroke, would cost more than
    // the search itself.
    h->setResizeContentsPrecision(0);
    for (int c = 1; c <= 4; ++c)
        h->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    // The category and the stock in its packagings are stored texts of any
    // length: cut in their cells, never wider than a fifth of a small screen.
    auto* borne = new LargeurBornee(LARGEUR_D_UN_TEXTE_STOCKE, table);
    table->setItemDelegateForColumn(1, borne);
    table->setItemDelegateForColumn(2, borne);
    h->setSectionResizeMode(COL_ACTIONS, QHeaderView::Fixed);
    table->setColumnWidth(COL_ACTIONS, 120);
    table->setAlternatingRowColors(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    // Every row holds one line of text and the 28 px buttons: one height
    // fits all, set once instead of measuring each row.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(48);
    table->setShowGrid(false);
    table->setFocusPolicy(Qt::NoFocus);
    // The delegates set for columns 1 and 2 go before this one, which draws the others. The view
    // does not own its delegates: the table as parent is what frees them.
    table->setItemDelegate(new FondDelegate(table));
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table, &QTableView::customContextMenuRequested, this, &ProductTableWidget::show_context_menu);
    // A scroll can bring rows into view that were read long before, for which no insertion is
    // signalled.
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { creer_actions_visibles(); });

    // In the counter's words and look, where the rows would be.
    m_aucun_produit = new QLabel(table->viewport());
    m_aucun_produit->setTextFormat(Qt::PlainText);   // it names the term typed
    m_aucun_produit->setStyleSheet(QStringLiteral("QWidget { color: #94a3b8; font-size: 16px; padding: 50px; }"));
    m_aucun_produit->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_aucun_produit->setWordWrap(true);
    // Clicks and menu requests pass through the message to the viewport under it.
    m_aucun_produit->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_aucun_produit->hide();
    // The message lies on the viewport without a layout, so its size is followed by hand in
    // eventFilter. Installed last, when the label that the filter uses exists.
    table->viewport()->installEventFilter(this);
}

void ProductTableWidget::setup_table_footer()
{
    footer = new QFrame(this);
    footer->setFixedHeight(50);
    auto* l = new QHBoxLayout(footer);
    l->setContentsMargins(16, 8, 16, 8);
    label_count = new QLabel(QStringLiteral("0 produits"), footer);
    label_count->setTextFormat(Qt::PlainText);   // it names the term typed
    label_count->setStyleSheet(QStringLiteral("QWidget { color: #64748b; font-size: 13px; font-weight: 500; }"));
    label_total_value = new QLabel(QStringLiteral("Valeur totale: 0 FCFA"), footer);
    label_total_value->setStyleSheet(QStringLiteral("QWidget { color: #059669; font-size: 13px; font-weight: 600; }"));
    label_total_stock = new QLabel(QStringLiteral("Stock total: 0 unités"), footer);
    label_total_stock->setStyleSheet(QStringLiteral("QWidget { color: #3b82f6; font-size: 13px; font-weight: 500; }"));
    l->addWidget(label_count);
    l->addStretch();
    l->addWidget(label_total_stock);
    l->addWidget(label_total_value);
}

void ProductTableWidget::setup_styles()
{
    // The two rules added at the end come from etat_stock: 0 gives the one for "rupture" and 1 the
    // one for "faible". Good stock needs none, its row having no colour of its own.
    table->setStyleSheet(QStringLiteral(
        "QTableView { background-color: white; border: 1px solid #e2e8f0; border-radius: 0px;"
        " font-family: 'Segoe UI', Arial, sans-serif; outline: none; selection-background-color: #f0f9ff;"
        " selection-color: #0369a1; gridline-color: #f1f5f9; color: #374151; }"
        // The text colour sits on the table, so a stock cell keeps its own.
        "QTableView::item { padding: 12px 8px; border-bottom: 1px solid #f8fafc;"
        " font-size: 13px; font-weight: 400; }"
        "QTableView::item:selected { background-color: #f0f9ff; color: #0369a1; font-weight: 500; }"
        // The action cells' look, read once for every row's buttons: a sheet
        // of their own would be parsed again for each row that scrolls in.
        "QPushButton#action_details { background-color: #d1fae5; border: none; border-radius: 6px; }"
        "QPushButton#action_details:hover { background-color: #a7f3d0; }"
        "QPushButton#action_supprimer { background-color: #fee2e2; border: none; border-radius: 6px; }"
        "QPushButton#action_supprimer:hover { background-color: #fecaca; }"
        "QHeaderView::section { background-color: #f8fafc; color: #475569; padding: 16px 8px; border: none;"
        " border-bottom: 2px solid #e2e8f0; font-weight: 600; font-size: 12px; text-transform: uppercase;"
        " letter-spacing: 0.5px; }"
        "QTableView QAbstractItemView::alternate { background-color: #fafafa; }"
        "QScrollBar:vertical { background: #f1f5f9; width: 10px; margin: 0px; border-radius: 5px; }"
        "QScrollBar::handle:vertical { background: #cbd5e1; border-radius: 5px; min-height: 20px; }"
        "QScrollBar::handle:vertical:hover { background: #94a3b8; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }")
        + regle_fond_actions(0) + regle_fond_actions(1));
    table_header->setStyleSheet(QStringLiteral("QFrame { background-color: white; border-bottom: 1px solid #e2e8f0; }"));
    footer->setStyleSheet(QStringLiteral("QFrame { background-color: white; border-top: 1px solid #e2e8f0; }"));
}

// Keeps the readers without calling them: the rows on screen stay until charger. `nombre` is the
// one called on a worker thread, so it must be fit for that; the others are called on the thread
// of the widget.
void ProductTableWidget::set_source(ModeleProduits::LecturePage pages, LectureResume resume, LectureNombre nombre,
                                    LectureNombreRapide rapide)
{
    modele->set_lecture(std::move(pages));
    m_resume = std::move(resume);
    m_nombre = std::move(nombre);
    m_rapide = std::move(rapide);
}

// Reads the figures of the whole list, then shows the rows for `terme`. Unlike filter_products it
// catches nothing, so a failed read reaches the caller.
void ProductTableWidget::charger(const QString& terme)
{
    // The empty term stands for the whole list. These figures are kept in m_total, and later
    // filters show them without reading them again.
    m_total = m_resume ? m_resume(QString()) : produit_controllers::produit_commun::ResumeListe{};
    appliquer_filtre(terme);
    // The header measures its columns when the list is first shown, not
    // when rows are filled again or added: after an import a column kept the
    // width of what it showed before ("25 Sa…"). Measured again here for the
    // rows now in view; a hidden list is measured by its show.
    if (table->isVisible())
        for (int c = 1; c < COL_ACTIONS; ++c)
            table->resizeColumnToContents(c);
}

void ProductTableWidget::appliquer_filtre(const QString& terme)
{
    const QString t = lire_texte(terme);
    // A keystroke needs the filtered count alone, not the sums of the rows;
    // one that would read most of the list is made apart, the rows shown
    // first.
    std::optional<qint64> filtres;
    // From the cheapest source on: the total already known for an empty term, then the quick
    // reader, which may decline with no value.
    if (t.isEmpty())
        filtres = m_total.nombre;
    else if (m_rapide)
        filtres = m_rapide(t);
    // Only when no background counter was given is the count taken here, from the full summary, or
    // from the total as a last resort. With a counter, `filtres` stays empty and compter is called
    // further down.
    if (!filtres && !m_nombre)
        filtres = m_resume ? m_resume(t).nombre : m_total.nombre;
    // The term and its count are stored only after this read: if it throws, the table goes on
    // showing the former rows under the former term.
    modele->recharger(t);
    // The rows are filled again in place: a selected row would now be another product.
    table->clearSelection();
    m_terme = t;
    // -1 means that the count is still awaited: the footer shows "…" for it, and compte_termine
    // fills it in only while it is negative.
    m_filtres = filtres.value_or(-1);
    if (!filtres)
        compter(t);
    const produit_controllers::produit_commun::ResumeListe& total = m_total;
    // This writes the whole count into label_count, which the next call replaces by "found/total"
    // when a term is set. The two must keep this order.
    update_statistics(total.nombre, total.valeur_stock, total.stock_total);
    update_filter_count(t.toLower());
    afficher_message();
    table->scrollToTop();
    // Rows filled again in place are not inserted, and a list already at the top does not scroll,
    // so no signal would refresh the ids held by the buttons.
    creer_actions_visibles();
}

// Shown only when a term was given and nothing matched; an empty list without a term shows no
// message. Call it after recharger and after m_terme is set, as it reads both.
void ProductTableWidget::afficher_message()
{
    if (m_terme.isEmpty() || modele->rowCount() > 0) {
        m_aucun_produit->hide();
        return;
    }
    m_aucun_produit->setText(QStringLiteral("Aucun produit pour '%1'").arg(isole(m_terme)));
    m_aucun_produit->setGeometry(table->viewport()->rect());
    m_aucun_produit->show();
}

bool ProductTableWidget::eventFilter(QObject* objet, QEvent* evenement)
{
    if (objet == table->viewport() && evenement->type() == QEvent::Resize)
        m_aucun_produit->setGeometry(table->viewport()->rect());
    // The event is looked at, not consumed, so the viewport still handles its own resize.
    return QWidget::eventFilter(objet, evenement);
}

// Starts the count of `terme` on a worker thread, or notes the term if one is running. At most one
// count runs at a time, whatever the speed of typing.
void ProductTableWidget::compter(const QString& terme)
{
    if (m_compte->isRunning()) {
        // Only the last text typed meanwhile is counted next.
        m_terme_suivant = terme;
        return;
    }
    m_terme_suivant.reset();
    m_terme_compte = terme;
    // The reader and the term are copied into the task, so a new set_source or clear_table does
    // not change them under a running count. An exception ends as an empty result, and the footer
    // then keeps its "…".
    m_compte->setFuture(QtConcurrent::run([lecture = m_nombre, terme]() -> std::optional<qint64> {
        try {
            return lecture(terme);
        } catch (const std::exception& e) {
            platform::console(QStringLiteral("❌ Erreur comptage des produits: ") + QString::fromUtf8(e.what()));
            return std::nullopt;
        }
    }));
}

// Runs when a count ends. With "a" being counted while "ab" and then "abc" are typed, the result
// for "a" is dropped and "abc" is counted next; "ab" never is.
void ProductTableWidget::compte_termine()
{
    const std::optional<qint64> n = m_compte->result();
    if (n && m_terme_compte == m_terme && m_filtres < 0) {
        // Set before the label is written, as update_filter_count takes the number from this
        // field.
        m_filtres = *n;
        update_filter_count(m_terme.toLower());
    }
    // If the user typed "ab" and came back to "a" during the count of "a", the result has just
    // been used, m_filtres is no longer negative and "a" is not counted twice. The exchange
    // empties the field, so a noted term is taken up once.
    if (const std::optional<QString> suivant = std::exchange(m_terme_suivant, std::nullopt);
        suivant && *suivant == m_terme && m_filtres < 0)
        compter(*suivant);
}

void ProductTableWidget::clear_table()
{
    // Without a reader, recharger finds no rows and removes those shown, and canFetchMore turns
    // false.
    modele->set_lecture({});
    modele->recharger(QString());
    m_resume = {};
    m_nombre = {};
    m_rapide = {};
    m_terme.clear();
    m_total = {};
    // 0 and not -1: a count still running when the table is cleared finds nothing awaited, and its
    // result is ignored.
    m_filtres = 0;
    update_statistics(0, 0, 0);
    afficher_message();
}

// Zero is written without a unit, a whole number without decimals and other values with one
// decimal and commas between thousands: 12 gives "12" and the unit, 1234.5 gives "1,234.5" and the
// unit.
QString ProductTableWidget::format_stock(double quantite, const QString& unite)
{
    if (quantite == 0)
        return QStringLiteral("0");
    // Infinity and NaN must not reach the conversion to qint64, which is undefined for them; the
    // 1e15 bound keeps the value well within its range.
    if (std::isfinite(quantite) && quantite == std::trunc(quantite) && std::abs(quantite) < 1e15)
        return QString::number(qint64(quantite)) + QLatin1Char(' ') + unite;
    if (!std::isfinite(quantite))
        return float_text(quantite) + QLatin1Char(' ') + unite;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", quantite);
    QString t = QString::fromLatin1(buf);
    const int point = t.indexOf(QLatin1Char('.'));
    QString entier = t.left(point);
    const QString decimales = t.mid(point);
    const bool negatif = entier.startsWith(QLatin1Char('-'));
    // The sign is taken off first, or it would count as a digit: "-123" would become "-,123".
    if (negatif)
        entier.remove(0, 1);
    // From the right, so that an inserted comma does not shift the places still to come: "1234567"
    // becomes "1234,567" at 4, then "1,234,567" at 1.
    for (int i = int(entier.size()) - 3; i > 0; i -= 3)
        entier.insert(i, QLatin1Char(','));
    return (negatif ? QStringLiteral("-") : QString()) + entier + decimales + QLatin1Char(' ') + unite;
}

void ProductTableWidget::update_statistics(qint64 count, double total_value, double total_stock)
{
    label_count->setText(QStringLiteral("%1 produit%2").arg(count).arg(count > 1 ? QStringLiteral("s") : QString()));
    label_total_value->setText(QStringLiteral("Valeur totale: ") + montant(total_value));
    label_total_stock->setText(QStringLiteral("Stock total: ") + texte_quantite(total_stock) + QStringLiteral(" unités"));
}

// For use at each keystroke: a failed read is written to the console and goes no further.
void ProductTableWidget::filter_products(const QString& search_term)
{
    try {
        // The whole list's figures stay those of the last load.
        appliquer_filtre(search_term);
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur filtre des produits: ") + QString::fromUtf8(e.what()));
    }
}

void ProductTableWidget::update_filter_count(const QString& search_term)
{
    const qint64 total = m_total.nombre;
    if (search_term.isEmpty()) {
        label_count->setText(QStringLiteral("%1 produit%2").arg(total).arg(total > 1 ? QStringLiteral("s") : QString()));
        return;
    }
    const qint64 trouves = get_visible_row_count();
    // The three texts go to a single arg call, which replaces them in one pass: a "%1" typed in
    // the search field stays as typed.
    label_count->setText(QStringLiteral("%1/%2 produits (filtre: '%3')")
                             .arg(trouves < 0 ? QStringLiteral("…") : QString::number(trouves), QString::number(total),
                                  isole(search_term)));
}

// The number of products that match the term, not of the rows loaded or on screen; negative while
// the count is awaited.
int ProductTableWidget::get_visible_row_count() const
{
    return int(m_filtres);
}

// Builds the button cell of one row, without a parent: the caller hands it to setIndexWidget, and
// the table owns it from then on. The lambdas may hold `w`, since the buttons that call them are
// its children and go with it.
QWidget* ProductTableWidget::create_actions_widget(qint64 produit_id)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("actions"));
    // Read at the click: the cell is filled again when its row shows another
    // product.
    w->setProperty("produit_id", produit_id);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(4, 0, 4, 0);
    l->setSpacing(4);

    auto* details = new QPushButton(w);
    details->setFixedSize(28, 28);
    details->setIcon(icone_cache(QStringLiteral("fa5s.eye"), QStringLiteral("#3b82f6")));
    details->setToolTip(QStringLiteral("Détails"));
    details->setCursor(Qt::PointingHandCursor);
    details->setObjectName(QStringLiteral("action_details"));
    connect(details, &QPushButton::clicked, this, [this, w] { emit produit_clicked(w->property("produit_id").toLongLong()); });

    auto* supprimer = new QPushButton(w);
    supprimer->setFixedSize(28, 28);
    supprimer->setIcon(icone_cache(QStringLiteral("fa5s.trash-alt"), QStringLiteral("#ef4444")));
    supprimer->setToolTip(QStringLiteral("Supprimer"));
    supprimer->setCursor(Qt::PointingHandCursor);
    supprimer->setObjectName(QStringLiteral("action_supprimer"));
    connect(supprimer, &QPushButton::clicked, this,
            [this, w] { emit produit_supprimer(w->property("produit_id").toLongLong()); });

    l->addWidget(details);
    l->addWidget(supprimer);
    l->addStretch();
    return w;
}

// Gives each row in view its buttons, making the missing ones and correcting those already there.
// It can be called as often as needed: a cell that is up to date costs two property accesses.
void ProductTableWidget::creer_actions_visibles()
{
    const int n = modele->rowCount();
    if (n == 0)
        return;
    // At least 1, so that the point asked for below is never above the viewport, even before the
    // first layout.
    const int hauteur = std::max(table->viewport()->height(), 1);
    int premier = table->rowAt(0);
    if (premier < 0)
        premier = 0;
    // -1 here means that the rows end before the bottom of the view, so the last row is taken. In
    // a view 480 pixels high with rows of 48, the rows 0 to 9 are seen and 0 to 12 get buttons.
    int dernier = table->rowAt(hauteur - 1);
    if (dernier < 0)
        dernier = n - 1;
    // A few rows beyond the view so a small scroll shows them ready (each
    // costs as much as the reading of a row or more: not many).
    dernier = std::min(n - 1, dernier + 3);
    for (int r = premier; r <= dernier; ++r) {
        const QModelIndex cellule = modele->index(r, COL_ACTIONS);
        const Produit* p = modele->produit(r);
        if (!p)
            continue;
        const QString stock = QString::fromLatin1(etat_stock(p->quantite_base).nom);
        if (QWidget* w = table->indexWidget(cellule)) {
            // Made for the product this row showed before.
            w->setProperty("produit_id", p->id);
            if (w->property("stock").toString() != stock) {
                // The style does not look at its property rules again when a property changes;
                // taking the style off and putting it back makes it do so. Done only on a change,
                // as it is costly for each row.
                w->setProperty("stock", stock);
                w->style()->unpolish(w);
                w->style()->polish(w);
            }
            continue;
        }
        QWidget* w = create_actions_widget(p->id);
        w->setProperty("stock", stock);
        table->setIndexWidget(cellule, w);
    }
}

void ProductTableWidget::resizeEvent(QResizeEvent* event)
{
    // A taller view uncovers rows without a scroll, so they need their buttons here.
    QWidget::resizeEvent(event);
    creer_actions_visibles();
}

void ProductTableWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Put off to the next turn of the event loop, when the layout has given the viewport its size
    // and rowAt answers for it. With `this` as context the call is dropped if the widget is gone
    // by then.
    QTimer::singleShot(0, this, [this] { creer_actions_visibles(); });
}

void ProductTableWidget::show_context_menu(const QPoint& position)
{
    // The position is in the viewport's coordinates, as rowAt expects and as mapToGlobal uses
    // below. A click under the last row finds no product and opens no menu.
    const Produit* p = modele->produit(table->rowAt(position.y()));
    if (!p)
        return;
    // Copied before the menu opens: exec runs an event loop, in which the rows may be loaded again
    // and `p` left pointing at another product or at none.
    const qint64 id = p->id;

    QMenu menu;
    QAction* voir = menu.addAction(icone_cache(QStringLiteral("fa5s.eye"), QStringLiteral("#3b82f6")),
                                   QStringLiteral("Voir les détails"));
    QAction* modifier = menu.addAction(icone_cache(QStringLiteral("fa5s.edit"), QStringLiteral("#10b981")),
                                       QStringLiteral("Modifier"));
    QAction* appro = menu.addAction(icone_cache(QStringLiteral("fa5s.plus-circle"), QStringLiteral("#f59e0b")),
                                    QStringLiteral("Approvisionner"));
    menu.addSeparator();
    QAction* supprimer = menu.addAction(icone_cache(QStringLiteral("fa5s.trash-alt"), QStringLiteral("#ef4444")),
                                        QStringLiteral("Supprimer"));
    menu.setStyleSheet(get_context_menu_style());
    // Null when the menu is closed without a choice; it then equals none of the actions and
    // nothing is emitted.
    QAction* choix = menu.exec(table->viewport()->mapToGlobal(position));
    if (choix == voir)
        emit produit_clicked(id);
    else if (choix == modifier)
        emit produit_modifier(id);
    else if (choix == appro)
        emit produit_approvisionner(id);
    else if (choix == supprimer)
        emit produit_supprimer(id);
}

QString ProductTableWidget::get_context_menu_style()
{
    return QStringLiteral(
        "QMenu { background-color: white; border: 1px solid #e2e8f0; border-radius: 8px; padding: 6px; }"
        "QMenu::item { padding: 8px 16px; border-radius: 6px; color: #374151; font-size: 13px; font-weight: 400;"
        " margin: 1px; }"
        "QMenu::item:selected { background-color: #f0f9ff; color: #0369a1; }"
        "QMenu::separator { height: 1px; background-color: #f1f5f9; margin: 4px 8px; }");
}
