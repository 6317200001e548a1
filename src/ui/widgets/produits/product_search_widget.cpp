/*
 * Runs a product search field: each text change queries the product table again and refills one
 * item model, which feeds both the completer's pop-up and the delegate that paints its rows. The
 * rows carry id, stock and picture in item roles, so painting needs no query. Choosing a row reads
 * that product again by id, while choosing by name takes the first product so named; both ways end
 * in selectionner, which updates the icon, stock label, field and current id, then emits
 * product_selected. Emptying the field drops the selection and brings back the full list. Database
 * errors are written to the console and do not leave the widget's own methods.
 */
#include "core/db/base.h"
#include "ui/widgets/inputs/debut_montre.h"
#include "core/utils/texte_saisi.h"
#include "ui/widgets/produits/product_search_widget.h"

#include "core/db/config.h"
#include "core/db/models/formats.h"
#include "core/db/models/produit.h"
#include "core/db/models/produit_recherche.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "ui/theme/icone.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>

using platform::console;
using theme::icone;

namespace {

// The bytes of what() are read as UTF-8, so accented letters in a message reach the console
// intact.
QString erreur(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// One row on its way from the query to the model. remplir spreads its fields over the item's text
// and roles, where the delegate and on_suggestion_activated read them back.
struct Suggestion {
    qint64 id = 0;
    QString nom;
    double quantite = 0.0;
    bool gestion_stock = true;
    QString chemin_image;
};

// The suggestion rows of one query: id, name, stock, flag and picture path,
// so that painting a row needs no query of its own. Appended to `out`; their
// number returned.
int suggestions(Session& s, const QString& where, const QVariantList& binds, int limite, std::vector<Suggestion>& out)
{
    // The limit is bound last because its placeholder closes the statement; any placeholder in
    // `where` comes before it.
    QVariantList valeurs = binds;
    valeurs << limite;
    // `where` goes into the SQL as it stands: it must be empty or start with AND, and typed text
    // must travel in `binds`, never in it. Products without a name are left out, and id settles
    // the order between equal names.
    QSqlQuery q = s.exec(QStringLiteral("SELECT id, nom, quantite_base, gestion_stock, chemin_image FROM produit "
                                        "WHERE nom IS NOT NULL AND nom <> '' %1 ORDER BY nom, id LIMIT ?")
                             .arg(where),
                         valeurs);
    int lus = 0;
    while (q.next()) {
        Suggestion su;
        su.id = q.value(0).toLongLong();
        su.nom = q.value(1).toString();
        // A NULL quantity counts as 0.
        su.quantite = q.value(2).isNull() ? 0.0 : q.value(2).toDouble();
        // A NULL flag counts as managed stock, so the row shows a quantity and not unlimited
        // stock.
        su.gestion_stock = q.value(3).isNull() ? true : q.value(3).toBool();
        su.chemin_image = q.value(4).toString();
        out.push_back(std::move(su));
        ++lus;
    }
    return lus;
}

// Replaces the whole content of the model. The items are made without an owner; appendRows hands
// them to the model, which deletes them at the next clear.
void remplir(QStandardItemModel* model, const std::vector<Suggestion>& liste)
{
    model->clear();
    // All rows in one insertion: the completer and its open pop-up re-read
    // the model once per keystroke, not once per row.
    QList<QStandardItem*> items;
    items.reserve(qsizetype(liste.size()));
    for (const Suggestion& su : liste) {
        auto* item = new QStandardItem(su.nom);
        item->setData(su.id, suggestion_roles::ID);
        item->setData(su.quantite, suggestion_roles::QUANTITE);
        item->setData(su.gestion_stock, suggestion_roles::GESTION_STOCK);
        item->setData(su.chemin_image, suggestion_roles::CHEMIN_IMAGE);
        item->setEditable(false);
        items << item;
    }
    model->invisibleRootItem()->appendRows(items);
}

} // namespace

// Without `contient` every named product qualifies; a limit of 0 or less lifts the limit. Errors
// of the read pass through to the caller.
void charger_suggestions_produits(QStandardItemModel* model, const std::optional<QString>& contient, int limite)
{
    // LIMIT -1: every row.
    const int nombre = limite > 0 ? limite : -1;
    // The read is an argument of remplir, so it has finished before the model is cleared. If it
    // throws, the model keeps the rows it had.
    remplir(model, session_scope(
                       [&](Session& s) {
                           std::vector<Suggestion> out;
                           if (!contient) {
                               suggestions(s, QString(), {}, nombre, out);
                               return out;
                           }
                           // LIKE folds the letters A to Z as lower() would, and
                           // lets the name index give the rows in order; the
                           // substring index keeps a rare text from reading
                           // every name.
                           const QVariantList binds{motif_contient(*contient)};
                           recherche_produit::lire_dans_l_ordre(
                               s, QStringLiteral("produit"), *contient, recherche_produit::NOM,
                               recherche_produit::Casse::Ascii, nombre,
                               [&](const recherche_produit::Restriction& r, int reste) {
                                   // The LIKE test stays in every query; a restriction is only
                                   // added to it with AND, so it can narrow the rows read but not
                                   // let in a name that lacks the text.
                                   QString ou = QStringLiteral("AND nom LIKE ? ESCAPE '\\'");
                                   if (!r.condition.isEmpty())
                                       ou += QStringLiteral(" AND ") + r.condition;
                                   // The values follow the placeholders: the pattern first, then
                                   // those of the restriction, then `reste`, which suggestions
                                   // appends.
                                   return suggestions(s, ou, binds + r.binds, reste, out);
                               });
                           return out;
                       },
                       Verrou::Lecture));
}

namespace {

// Exact match on the name. When several products share it only one comes back, so code that holds
// an id should go through select_product_by_id.
std::optional<Produit> produit_nomme(const QString& nom)
{
    return session_scope(
        [&](Session& s) { return Produit::mapper().first(s, QStringLiteral("nom = ?"), {nom}); }, Verrou::Lecture);
}

// The bold rule ends with its own semicolon and space because it is set directly before
// `background`; without bold, nothing is inserted there.
QString style_stock(const char* couleur, bool gras)
{
    return QStringLiteral("QLabel { color: %1; font-size: 10px; %2background: #f8f9fa; border-radius: 4px; "
                          "padding: 2px; }")
        .arg(QLatin1String(couleur), gras ? QStringLiteral("font-weight: bold; ") : QString());
}

} // namespace

// ---- delegate --------------------------------------------------------------------------

ProductCompletionDelegate::ProductCompletionDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

// The same size for every row: 50 pixels hold the 40-pixel picture and the 5-pixel margins above
// and below it that paint uses.
QSize ProductCompletionDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {300, 50};
}

// The id role tells whether a row came from remplir. Without it there is nothing to show but the
// name, and paint leaves the detail and the picture empty.
std::optional<ProductCompletionDelegate::Donnees> ProductCompletionDelegate::get_product_data(const QModelIndex& index)
{
    if (!index.data(suggestion_roles::ID).isValid())
        return std::nullopt;
    // A missing flag is taken as managed stock, as a NULL column is in suggestions.
    const QVariant gestion = index.data(suggestion_roles::GESTION_STOCK);
    return Donnees{index.data(suggestion_roles::CHEMIN_IMAGE).toString(), !gestion.isValid() || gestion.toBool(),
                   index.data(suggestion_roles::QUANTITE).toDouble()};
}

// The flag is tested first, so an unmanaged product reads as unlimited whatever its quantity.
// Otherwise 0 and below is red, 9.5 is orange, and 10 is already green.
std::pair<QString, QColor> ProductCompletionDelegate::texte_stock(const Donnees& d)
{
    if (!d.gestion_stock)
        return {QStringLiteral("Stock illimité"), QColor(Qt::gray)};
    const QString texte = QStringLiteral("Stock: ") + float_text(d.quantite) + QStringLiteral(" unités");
    if (d.quantite <= 0)
        return {texte, QColor(Qt::red)};
    if (d.quantite < 10)
        return {texte, QColor(QStringLiteral("#f59e0b"))};
    return {texte, QColor(QStringLiteral("#10b981"))};
}

void ProductCompletionDelegate::draw_fallback_icon(QPainter* painter, const QRect& rect) const
{
    VignettesProduit::dessiner_boite(painter, rect);
}

void ProductCompletionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    const QString nom = index.data(Qt::DisplayRole).toString();
    // A row without a name is left to the standard painting.
    if (nom.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Built once and shared by all rows, since the layout doesn't depend on the product. A change
    // of margins or picture size must be matched in sizeHint.
    static const MiseSuggestion mise{.marges = QMargins(5, 5, 5, 5), .cote_image = 40, .texte_x = 45,
                                     .marge_droite = 5, .ligne_detail = 20, .taille_nom = 10, .taille_detail = 8};
    LigneSuggestion ligne{nom, {}, {}, {}};
    if (const auto donnees = get_product_data(index)) {
        std::tie(ligne.detail, ligne.couleur_detail) = texte_stock(*donnees);
        ligne.image = donnees->image_path;
    }
    peindre_suggestion(painter, option, mise, ligne, &m_vignettes);
}

// ---- search field ------------------------------------------------------------------------

ProductSearchWidget::ProductSearchWidget(QWidget* parent) : QWidget(parent)
{
    // The order matters: setup_completer needs both this model and the field that setup_ui
    // creates, and the first load comes last, when all of them exist.
    completion_model = new QStandardItemModel(this);
    setup_ui();
    setup_completer();
    load_initial_suggestions();
    console(QStringLiteral("✅ ProductSearchWidget initialisé"));
}

ProductSearchWidget::~ProductSearchWidget() = default;

void ProductSearchWidget::setup_ui()
{
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(5);
    // The three child widgets are created without a parent; adding them to the layout installed on
    // this widget makes it their owner.
    icon_label = new QLabel;
    icon_label->setFixedSize(32, 32);
    icon_label->setAlignment(Qt::AlignCenter);
    icon_label->setStyleSheet(
        QStringLiteral("QLabel { background: #f8f9fa; border: 1px solid #dee2e6; border-radius: 6px; }"));
    set_default_icon();
    search_input = new QLineEdit;
    search_input->setPlaceholderText(QStringLiteral("Rechercher un produit..."));
    // textChanged also fires when code sets the text, so set_text, clear and a selection that
    // alters the text all pass through on_text_changed.
    connect(search_input, &QLineEdit::textChanged, this, &ProductSearchWidget::on_text_changed);
    stock_label = new QLabel;
    stock_label->setFixedWidth(80);
    stock_label->setAlignment(Qt::AlignCenter);
    stock_label->setStyleSheet(style_stock("#666", false));
    l->addWidget(icon_label);
    l->addWidget(search_input);
    l->addWidget(stock_label);
    // Focus given to the finder, by a call or by Tab, goes to its field.
    setFocusProxy(search_input);
    setup_styles();
}

void ProductSearchWidget::setup_styles()
{
    // The object name lets the style rule below match this widget alone; a plain QWidget rule
    // would draw the frame around the labels as well.
    setObjectName(QStringLiteral("ProductSearchWidget"));
    // A QWidget subclass doesn't paint the background and border of its style sheet without this
    // attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#ProductSearchWidget { background: white; border: 2px solid #e1e5e9; "
                                 "border-radius: 8px; padding: 2px; }"
                                 "QLineEdit { border: none; background: transparent; font-size: 14px; padding: 5px; }"));
}

void ProductSearchWidget::setup_completer()
{
    completer = new QCompleter(this);
    // Case and match mode agree with the query's LIKE. The completer filters the model's rows once
    // more against the field, so a stricter mode here would hide rows the query found.
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setMaxVisibleItems(6);
    completer->setModel(completion_model);
    // A view doesn't take ownership of its delegate, so this widget is made the parent.
    delegate = new ProductCompletionDelegate(this);
    completer->popup()->setItemDelegate(delegate);
    completer->popup()->setMinimumSize(350, 200);
    search_input->setCompleter(completer);
    // The row, not its text: two products may bear one name.
    connect(completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            &ProductSearchWidget::on_suggestion_activated);
}

// Loads every named product, at construction and again whenever the field reads as empty. On
// failure the rows already present stay.
void ProductSearchWidget::load_initial_suggestions()
{
    try {
        charger_suggestions_produits(completion_model, std::nullopt, 0);
        console(QStringLiteral("✅ %1 produits chargés pour l'autocomplétion").arg(completion_model->rowCount()));
    } catch (const std::exception& e) {
        console(QStringLiteral("❌ Erreur chargement suggestions: ") + erreur(e));
    }
}

void ProductSearchWidget::update_completions(const QString& tape)
{
    // The emptiness test and the search both use the text as lire_texte returns it, not the raw
    // input.
    const QString text = lire_texte(tape);
    if (text.isEmpty()) {
        load_initial_suggestions();
        return;
    }
    try {
        // At most 15 rows per keystroke; the pop-up shows 6 at a time and scrolls through the
        // rest.
        charger_suggestions_produits(completion_model, text, 15);
    } catch (const std::exception& e) {
        console(QStringLiteral("❌ Erreur mise à jour autocomplétion: ") + erreur(e));
    }
}

void ProductSearchWidget::on_text_changed(const QString& text)
{
    // The signal goes out first, with the raw text. A directly connected receiver therefore runs
    // before the suggestions are refreshed and, when the field has just been emptied, before the
    // selection is dropped.
    emit text_changed(text);
    update_completions(text);
    if (lire_texte(text).isEmpty()) {
        current_product_id.reset();
        set_default_icon();
        stock_label->clear();
    }
}

void ProductSearchWidget::on_product_selected(const QString& product_name)
{
    console(QStringLiteral("🎯 Produit sélectionné: ") + product_name);
    select_product_by_name(product_name);
}

void ProductSearchWidget::on_suggestion_activated(const QModelIndex& index)
{
    const QString nom = index.data(Qt::DisplayRole).toString();
    console(QStringLiteral("🎯 Produit sélectionné: ") + nom);
    const QVariant id = index.data(suggestion_roles::ID);
    // A row without an id can only be looked up by its name.
    if (!id.isValid()) {
        select_product_by_name(nom);
        return;
    }
    select_product_by_id(id.toLongLong());
}

// Reads the product anew, so the label and the signal carry the stock as stored now, not as it was
// when the suggestions were loaded. If the read fails or the product is gone, the current
// selection stays and no signal is sent.
void ProductSearchWidget::select_product_by_id(qint64 produit_id)
{
    std::optional<Produit> p;
    try {
        p = session_scope([&](Session& s) { return Produit::mapper().get(s, produit_id); }, Verrou::Lecture);
    } catch (const std::exception& e) {
        console(QStringLiteral("❌ Erreur sélection produit: ") + erreur(e));
        return;
    }
    if (!p) {
        console(QStringLiteral("❌ Produit non trouvé: #%1").arg(produit_id));
        return;
    }
    // Called outside the try block: an exception raised while the selection is applied is not
    // reported as a failed read.
    selectionner(p, p->nom);
}

void ProductSearchWidget::select_product_by_name(const QString& product_name)
{
    std::optional<Produit> p;
    try {
        p = produit_nomme(product_name);
    } catch (const std::exception& e) {
        console(QStringLiteral("❌ Erreur sélection produit: ") + erreur(e));
        return;
    }
    if (!p) {
        console(QStringLiteral("❌ Produit non trouvé: ") + product_name);
        return;
    }
    selectionner(p, product_name);
}

// `p` must hold a product, as it is dereferenced without a test; both callers return early when it
// is empty.
void ProductSearchWidget::selectionner(const std::optional<Produit>& p, const QString& product_name)
{
    const QVariantMap info{
        {QStringLiteral("id"), p->id},
        {QStringLiteral("nom"), p->nom},
        {QStringLiteral("chemin_image"), p->chemin_image},
        {QStringLiteral("gestion_stock"), p->gestion_stock},
        {QStringLiteral("quantite_base"), p->quantite_base},
        {QStringLiteral("prix_unitaire"), p->prix_unitaire},
        {QStringLiteral("unite_base"), p->unite_base},
        {QStringLiteral("categorie"), p->categorie},
        {QStringLiteral("code_bar"), p->code_barre},
    };
    console(QStringLiteral("📦 Produit trouvé: ") + p->nom);
    // The id, icon and stock label are set before the signal, so a receiver that asks
    // get_selected_product already gets the new product.
    current_product_id = p->id;
    set_product_icon(p->chemin_image);
    update_stock_display(info);
    // The same text sets nothing anew (no search starts again); the field
    // shows the name from its start all the same.
    inputs::montrer_le_debut(*search_input, product_name);
    emit product_selected(info);
}

// A lookup that leaves the selection and the display alone. An unknown name and a failed read both
// give nothing; only the failure writes to the console. The keys `Nom` and `Categorie` are
// capitalised here, unlike those in the map of product_selected.
std::optional<QVariantMap> ProductSearchWidget::get_product_details(const QString& product_name) const
{
    try {
        const auto p = produit_nomme(product_name);
        if (!p)
            return std::nullopt;
        return QVariantMap{{QStringLiteral("id"), p->id},
                           {QStringLiteral("Nom"), p->nom},
                           {QStringLiteral("Categorie"), p->categorie},
                           {QStringLiteral("unite_base"), p->unite_base},
                           {QStringLiteral("prix_unitaire"), p->prix_unitaire},
                           {QStringLiteral("chemin_image"), p->chemin_image},
                           {QStringLiteral("gestion_stock"), p->gestion_stock},
                           {QStringLiteral("quantite_base"), p->quantite_base},
                           {QStringLiteral("code_bar"), p->code_barre}};
    } catch (const std::exception& e) {
        console(QStringLiteral("❌ Erreur récupération détails: ") + erreur(e));
        return std::nullopt;
    }
}

std::optional<QVariantMap> ProductSearchWidget::get_selected_product() const
{
    // Nothing is returned before a first selection or once the field has been emptied.
    if (!current_product_id)
        return std::nullopt;
    return QVariantMap{{QStringLiteral("id"), *current_product_id}, {QStringLiteral("nom"), search_input->text()}};
}

// Clearing a field that is already empty emits no textChanged, so the reset is done here too and
// doesn't rely on on_text_changed.
void ProductSearchWidget::clear()
{
    search_input->clear();
    current_product_id.reset();
    set_default_icon();
    stock_label->clear();
}

// Acts like typing: a changed text reloads the suggestions, but no product is selected by it.
void ProductSearchWidget::set_text(const QString& text)
{
    search_input->setText(text);
}

QString ProductSearchWidget::get_current_text() const
{
    return search_input->text();
}

void ProductSearchWidget::debug_completer() const
{
    console(QStringLiteral("=== DÉBOGAGE AUTOCOMPLÉTION ==="));
    console(QStringLiteral("Completer exists: ") + (completer ? QStringLiteral("True") : QStringLiteral("False")));
    console(QStringLiteral("Model row count: %1").arg(completion_model->rowCount()));
    console(QStringLiteral("================================"));
}

// Lists the model's rows in query order, before the completer applies its own filter.
QStringList ProductSearchWidget::noms_suggeres() const
{
    QStringList out;
    for (int r = 0; r < completion_model->rowCount(); ++r)
        out << completion_model->item(r)->text();
    return out;
}

void ProductSearchWidget::set_default_icon()
{
    // When the icon font yields no icon, an emoji stands in. A QLabel shows either text or a
    // pixmap, so setting one replaces the other.
    const QIcon i = icone(QStringLiteral("fa5s.search"), QStringLiteral("#999999"));
    if (i.isNull()) {
        icon_label->setText(QStringLiteral("🔍"));
        return;
    }
    icon_label->setPixmap(i.pixmap(24, 24));
}

void ProductSearchWidget::set_product_fallback_icon()
{
    const QIcon i = icone(QStringLiteral("fa5s.box"), QStringLiteral("#666666"));
    if (i.isNull()) {
        icon_label->setText(QStringLiteral("📦"));
        return;
    }
    icon_label->setPixmap(i.pixmap(24, 24));
}

void ProductSearchWidget::set_product_icon(const QString& image_path)
{
    icon_label->clear();
    // A blank path goes straight to the box icon. With `/old/img/tea.png`, that path is tried
    // first, then `tea.png` in the folder given by get_assets_dir.
    const QString c = image_path.trimmed();
    if (!c.isEmpty()) {
        // The stored path, else a picture of that file name in the program's
        // product picture folder (a file moved with the shop's folder).
        for (const QString& chemin : {c, QDir(get_assets_dir()).filePath(QFileInfo(c).fileName())}) {
            if (!QFileInfo::exists(chemin))
                continue;
            QPixmap image(chemin);
            // A file may exist and still not be a readable picture; the loop then goes on to the
            // next path, and to the box icon after the last.
            if (!image.isNull()) {
                // The picture is fitted into 28 pixels inside the 32-pixel label with its
                // proportions kept: 56 by 28 becomes 28 by 14.
                icon_label->setPixmap(image.scaled(28, 28, Qt::KeepAspectRatio, Qt::SmoothTransformation));
                return;
            }
        }
    }
    set_product_fallback_icon();
}

void ProductSearchWidget::update_stock_display(const QVariantMap& info)
{
    // Unmanaged stock shows an empty label in the neutral style, which also removes the colour of
    // the product shown before. A map without the flag is treated the same way.
    if (info.isEmpty() || !info.value(QStringLiteral("gestion_stock")).toBool()) {
        stock_label->clear();
        stock_label->setStyleSheet(style_stock("#666", false));
        return;
    }
    const double q = info.value(QStringLiteral("quantite_base")).toDouble();
    // 10.5 is green, 10 and 0.5 are yellow, and 0 or a negative quantity is red with a fixed 0 as
    // its text.
    if (q > 10) {
        stock_label->setText(QStringLiteral("📦 ") + float_text(q));
        stock_label->setStyleSheet(style_stock("#28a745", true));
    } else if (q > 0) {
        stock_label->setText(QStringLiteral("⚠️ ") + float_text(q));
        stock_label->setStyleSheet(style_stock("#ffc107", true));
    } else {
        stock_label->setText(QStringLiteral("❌ 0"));
        stock_label->setStyleSheet(style_stock("#dc3545", true));
    }
}
