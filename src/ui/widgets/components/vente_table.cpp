/*
 * Turns a sale into an invoice, as HTML for the screen and as a document for the printer or a PDF
 * file, and lists sales in a table that opens no more cells than it needs. The table keeps its
 * records apart from the widget's rows: adding and clearing touch the records only, and a
 * zero-delay timer, a scroll or a direct call later brings the rows into line. Text items and cell
 * widgets are then made row by row as rows come into view, and rows kept through a refill are
 * written over. The details dialog shows the HTML of one sale and runs the same print and export
 * functions, then reports their result in a message box.
 */
#include "ui/widgets/components/vente_table.h"

#include "core/printing/pdf/facture_journal.h"
#include "core/printing/pdf/facture_pdf.h"
#include "core/printing/pdf/identite.h"
#include "core/utils/stock_texte.h"
#include "core/utils/texte_saisi.h"
#include "docs/document.h"
#include "ui/theme/feuille.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/cellule_entiere.h"
#include "ui/widgets/dialogs/choix_imprimante.h"
#include "ui/widgets/etiquette_elidee.h"

#include <QPrinter>

#include "core/db/config.h"
#include "docs/police.h"
#include "core/db/models/formats.h"
#include "core/utils/devise_utils.h"
#include "core/utils/helpers.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/components/lignes_visibles.h"
#include "ui/widgets/components/vente_card.h"
#include "ui/widgets/texte_en_bulle.h"

#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

using namespace theme;

namespace {

// Row height in pixels. The vertical header is in fixed mode with this size, so a row does not
// grow with its content.
constexpr int kHauteurLigne = 70;
constexpr int MARGE_DES_ITEMS = 16;   // the items' side padding of the style sheet
constexpr int kLignesImmediates = 10;   // rows whose cells are built at once (a screenful)
// This column holds a widget and no text item. Its widget also tells whether a row's three cell
// widgets have been built.
constexpr int kColonneClient = 2;
constexpr int kLargeurBadge = 112;      // "⏳ En attente" in bold 11 px with its padding

// Needed around every free text put into the invoice HTML: "A<B" becomes "A&lt;B" and is shown as
// typed instead of being read as a tag.
QString esc(const QString& s)
{
    return s.toHtmlEscaped();
}

QColor couleur(const char* texte)
{
    return to_qcolor(QString::fromLatin1(texte));
}

// A file name part made of the invoice number: letters, digits, "-" and "_"
// only, so a number can never leave the invoice folder.
QString nom_sur(const QString& texte)
{
    QString out;
    // The bound of 128 is needed because isLetterOrNumber() also accepts accented and non-Latin
    // letters. The number "A/12é" gives "A_12_": one underscore for each replaced character, so
    // the length is kept.
    for (const QChar c : texte)
        out += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') || c == QLatin1Char('_')
            ? c
            : QLatin1Char('_');
    // An empty number still needs a file name, hence the fixed word. A number made of refused
    // characters only is not empty here: "//" gives "__".
    return out.isEmpty() ? QStringLiteral("sans_numero") : out;
}

// The company logo above the shop's name, found as the A4 invoice finds it
// (a relative path lies below the shop's folder); nothing when the file is
// missing or no picture. The box is the letterhead's: 4 cm wide, at most
// 8 cm high, in the document's pixels.
QString logo_html(const QString& stocke)
{
    const QString chemin = identite::chemin_logo(stocke);
    const std::optional<docs::Image> image = docs::Image::depuis_fichier(chemin, QSizeF(151, 302));
    if (!image)
        return QString();
    // The width and height attributes take whole pixels, so the scaled size is rounded.
    const QSize taille = image->taille().toSize();
    // The three values go in through one arg() call, which replaces all markers in a single pass.
    // With chained calls, the "%20" of an encoded space in the path would be taken for a marker by
    // the next call.
    return QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\"/><br/>")
        .arg(esc(QUrl::fromLocalFile(chemin).toString(QUrl::FullyEncoded)), QString::number(taille.width()),
             QString::number(taille.height()));
}

// The row's buttons' tooltips, naming its invoice.
void nommer_les_actions(QWidget* actions, const QString& facture)
{
    // The results of findChild() are used unchecked: the three buttons must already carry their
    // object names and be children of this widget. _create_actions_widget() therefore calls this
    // last, and a renamed button must be renamed here too.
    actions->findChild<QPushButton*>(QStringLiteral("btn_voir"))
        ->setToolTip(texte_en_bulle(QStringLiteral("Voir détails de "), facture));
    actions->findChild<QPushButton*>(QStringLiteral("btn_imprimer"))->setToolTip(texte_en_bulle(QStringLiteral("Imprimer "), facture));
    actions->findChild<QPushButton*>(QStringLiteral("btn_pdf"))
        ->setToolTip(texte_en_bulle(QStringLiteral("Exporter ") + isole(facture) + QStringLiteral(" en PDF")));
}

} // namespace

// ---- invoice document -----------------------------------------------------------------

QString generer_facture_html(const FicheVente& v)
{
    // Builds the page from fragments prepared first (item rows, status badge, balance row) and
    // then joined in page order. This HTML serves the screen only; print and PDF go through
    // document_de(), so a change of layout here does not reach them.
    QString lignes;
    for (const auto& it : v.items)
        lignes += QStringLiteral("<tr><td style=\"padding:10px; border:1px solid #e5e7eb;\">%1</td>"
                                 "<td align=\"center\" style=\"padding:10px; border:1px solid #e5e7eb;\">%2</td>"
                                 "<td align=\"right\" style=\"padding:10px; border:1px solid #e5e7eb;\">%3</td>"
                                 "<td align=\"right\" style=\"padding:10px; border:1px solid #e5e7eb;\">%4</td></tr>")
                      .arg(esc(it.product), esc(texte_quantite_unite(it.qty, it.unite)), esc(VenteTable::_format_money(it.price)),
                           esc(VenteTable::_format_money(it.total)));

    QString badge_html;
    // A status without a badge leaves the fragment empty, and the client block then ends with an
    // empty paragraph. The table's status column asks the same function, so both show the same
    // wording and colours.
    if (const auto b = facture_journal::badge(v.status))
        badge_html = QStringLiteral("<span style=\"background-color:%1; color:%2;\">&nbsp;%3&nbsp;</span>")
                         .arg(b->fond.name(), b->couleur.name(), esc(b->texte));

    QString reste;
    // The balance row exists only while something is owed; at zero or below, the table ends with
    // the paid amount.
    if (v.remaining > 0)
        reste = QStringLiteral("<tr><td colspan=\"3\" align=\"right\" style=\"padding:10px; border:1px solid #e5e7eb;\">"
                               "Reste à payer</td><td align=\"right\" style=\"padding:10px; border:1px solid #e5e7eb; "
                               "color:#dc2626; font-weight:bold;\">%1</td></tr>")
                    .arg(esc(VenteTable::_format_money(v.remaining)));

    // One style shared by the cells below. A marker may occur several times in a pattern: a single
    // argument for %1 fills all four header cells.
    const QString cellule = QStringLiteral("padding:10px; border:1px solid #e5e7eb;");
    QString html;
    html += QStringLiteral("<html><body style=\"font-family:'Segoe UI', sans-serif;\">");
    // Title
    // The shop's identity, read by the one loader the seller screen's A4
    // invoice uses, so both invoices carry the same name and contacts.
    const EntreprisePdf boutique = FacturePDFGenerator::_load_entreprise_info();
    // Each contact is escaped on its own before the joining, so the list can go into the page as
    // it is.
    QStringList contacts;
    for (const QString& t : facture_journal::contacts(boutique))
        contacts << esc(t);
    html += QStringLiteral("<div align=\"center\">%1<h1 style=\"color:#004a8d; margin:0;\">%2</h1>"
                           "<p style=\"color:#666; margin:5px 0;\">%3</p></div>"
                           "<hr style=\"background-color:#004a8d; height:2px; border:none;\"/>")
                .arg(logo_html(boutique.logo), esc(boutique.nom), contacts.join(QStringLiteral(" · ")));
    // The two party blocks side by side (rich text has no flex box: a two-cell table).
    html += QStringLiteral(
                "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" style=\"margin-top:20px; margin-bottom:30px;\">"
                "<tr><td valign=\"top\">"
                "<h3 style=\"margin:0 0 10px 0; color:#333;\">FACTURE</h3>"
                "<p><b>N°:</b> %1</p><p><b>Date:</b> %2</p></td>"
                "<td valign=\"top\" align=\"right\">"
                "<h3 style=\"margin:0 0 10px 0; color:#333;\">CLIENT</h3>"
                "<p><b>%3</b></p><p>📞 %4</p><p>📍 %5</p><p>%6</p></td></tr></table>")
                .arg(esc(v.invoice), esc(texte_date_iso(v.date)), esc(v.client), esc(v.client_phone),
                     esc(v.client_address), badge_html);
    // Items
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" "
                           "style=\"border-collapse:collapse; margin-bottom:30px;\">"
                           "<thead><tr style=\"background-color:#f3f4f6;\">"
                           "<th align=\"left\" style=\"%1\">PRODUIT</th>"
                           "<th align=\"center\" style=\"%1\">QUANTITÉ</th>"
                           "<th align=\"right\" style=\"%1\">PRIX UNIT.</th>"
                           "<th align=\"right\" style=\"%1\">TOTAL</th></tr></thead><tbody>")
                .arg(cellule);
    html += lignes;
    html += QStringLiteral("<tr style=\"background-color:#f9fafb;\"><td colspan=\"3\" align=\"right\" "
                           "style=\"%1 font-weight:bold;\">TOTAL</td><td align=\"right\" "
                           "style=\"%1 font-weight:bold; color:#004a8d;\">%2</td></tr>"
                           "<tr><td colspan=\"3\" align=\"right\" style=\"%1\">Payé</td>"
                           "<td align=\"right\" style=\"%1 color:#10b981;\">%3</td></tr>")
                .arg(cellule, esc(VenteTable::_format_money(v.total)), esc(VenteTable::_format_money(v.paid)));
    // Adds nothing when the sale is settled. It must come before the closing tags, since the
    // fragment is a bare table row.
    html += reste;
    html += QStringLiteral("</tbody></table>");
    // Closing
    html += QStringLiteral("<hr style=\"background-color:#e5e7eb; height:1px; border:none;\"/>"
                           "<div align=\"center\" style=\"margin-top:20px;\">"
                           "<p style=\"color:#666;\">Merci de votre confiance !</p>"
                           "<p style=\"color:#004a8d; font-size:9pt;\">PelvorPOS - Votre partenaire commercial</p>"
                           "</div></body></html>");
    return html;
}

// The file depends on the invoice number alone: "A/12" gives "factures/facture_A_12.pdf" below the
// application's base folder. Printing passes this path to the printer choice, and exporting writes
// to it, so both start from the same name.
QString chemin_pdf_facture(const FicheVente& vente)
{
    return QDir(get_app_base_dir()).filePath(QStringLiteral("factures/facture_") + nom_sur(vente.invoice)
                                             + QStringLiteral(".pdf"));
}

namespace {

// The invoice as the document layer prints and writes it.
docs::Document document_de(const FicheVente& vente)
{
    // The shop's identity is asked for at each call rather than kept here, through the same loader
    // as the HTML invoice.
    return facture_journal::document(vente, FacturePDFGenerator::_load_entreprise_info());
}

} // namespace

// Prints on a printer that is already chosen, without any dialog. The other overload ends here
// after its question to the user.
SortieFacture imprimer_facture(const FicheVente& vente, QPrinter& imprimante)
{
    const docs::Resultat r =
        impression_a4::imprimer(document_de(vente), imprimante, QStringLiteral("Facture ") + vente.invoice);
    if (!r.ok)
        return {false, {}, {}, r.message};
    // The printer's name is filled in only when the output did not go to a file.
    // annonce_d_impression() relies on this to choose its sentence.
    return {true, r.chemin, r.chemin.isEmpty() ? imprimante.printerName() : QString(), {}};
}

// Asks for the printer first, and returns without printing if the choice does not succeed. The
// message is passed on unchanged, even when empty: an empty one stands for a dialog the user
// closed, which VenteDetailsDialog::annoncer() passes over in silence.
SortieFacture imprimer_facture(const FicheVente& vente, QWidget* parent)
{
    QPrinter imprimante(QPrinter::HighResolution);
    const impression_a4::Choix choix = impression_a4::choisir_imprimante(parent, imprimante, chemin_pdf_facture(vente));
    if (!choix.ok)
        return {false, {}, {}, choix.message};
    return imprimer_facture(vente, imprimante);
}

// Chooses the wording by the path alone and does not look at the success flag, so the sentence has
// a meaning only for a result that succeeded.
QString annonce_d_impression(const FicheVente& vente, const SortieFacture& sortie)
{
    if (!sortie.chemin.isEmpty())
        return QStringLiteral("Facture %1 enregistrée dans « %2 »")
            .arg(isole(vente.invoice), QDir::toNativeSeparators(sortie.chemin));
    return QStringLiteral("Facture %1 envoyée à l'imprimante « %2 »").arg(isole(vente.invoice), sortie.imprimante);
}

// Writes straight to the invoice's own path, without asking the user.
SortieFacture exporter_facture_pdf(const FicheVente& vente)
{
    const docs::Resultat r = document_de(vente).enregistrer(chemin_pdf_facture(vente));
    if (!r.ok)
        return {false, {}, {}, r.message};
    // The caller shows this path, so the requested one stands in when the document layer reports
    // none.
    return {true, r.chemin.isEmpty() ? chemin_pdf_facture(vente) : r.chemin, {}, {}};
}

// ---- table ---------------------------------------------------------------------------------

VenteTable::VenteTable(QWidget* parent) : QFrame(parent)
{
    setup_ui();
}

VenteTable::~VenteTable() = default;

// Static, so that the invoice HTML can call it as well: an amount reads the same in the table and
// on the invoice.
QString VenteTable::_format_money(double amount)
{
    return texte_fcfa(amount);
}

QString VenteTable::_format_date(const QString& date_str)
{
    if (date_str.isEmpty())
        return QString();
    return texte_date_iso(date_str);
}

void VenteTable::setup_ui()
{
    // The style sheet below selects the frame by this name. A plain QFrame rule would also draw
    // the border and the rounded corners around the table and the labels, since those classes
    // derive from QFrame.
    setObjectName(QStringLiteral("venteTableFrame"));
    setStyleSheet(QStringLiteral(
                      "QFrame#venteTableFrame { background-color: %1; border-radius: 12px; border: 1px solid %2; }"
                      "QTableWidget { background-color: %1; border: none; gridline-color: %2; font-size: 13px; "
                      "outline: none; }"
                      "QTableWidget::item { padding: 12px 16px; }"
                      "QTableWidget::item:selected { background-color: %3; color: %4; }"
                      "QHeaderView::section { background-color: %5; padding: 12px 16px; border: none; "
                      "border-bottom: 1px solid %2; font-weight: 600; font-size: 11px; color: %6; }"
                      "QScrollBar:vertical { border: none; background: %5; width: 8px; border-radius: 4px; }"
                      "QScrollBar::handle:vertical { background: %2; border-radius: 4px; min-height: 20px; }"
                      "QScrollBar::handle:vertical:hover { background: #9ca3af; }")
                      .arg(QLatin1String(SURFACE_WHITE), QLatin1String(BORDER_LIGHT),
                           teinte(QLatin1String(PELVOR_BLUE), QStringLiteral("20")),
                           QLatin1String(TEXT_PRIMARY), QLatin1String(BG_PRIMARY), QLatin1String(TEXT_SECONDARY)));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Stores the item that the cells of one kind are copied from. Inside this lambda the parameter
    // teinte hides the function of the same name used in the style sheet above.
    const auto modele = [&](Modele m, const char* teinte, bool gras, Qt::Alignment alignement) {
        auto item = std::make_unique<QTableWidgetItem>();
        item->setForeground(couleur(teinte));
        if (gras) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
        }
        // An empty alignment leaves the item's default in place, as for the invoice number and the
        // date.
        if (alignement)
            item->setTextAlignment(alignement);
        m_modeles[m] = std::move(item);
    };
    const Qt::Alignment droite = Qt::AlignRight | Qt::AlignVCenter;
    // Six models serve five text columns: column 5 uses Reste (bold red) while an amount is owed
    // and Solde (grey) for the dash of a settled sale. Columns 2, 6 and 7 hold widgets and have no
    // model.
    modele(Numero, PELVOR_BLUE, true, {});
    modele(Date, TEXT_SECONDARY, false, {});
    modele(Montant, TEXT_PRIMARY, false, droite);
    modele(Paye, PELVOR_GREEN, false, droite);
    modele(Reste, PELVOR_RED, true, droite);
    modele(Solde, TEXT_SECONDARY, false, droite);

    m_table = new QTableWidget;
    cellules_entieres(m_table);
    m_table->setColumnCount(8);
    // The stylesheet cannot upper-case the headers: they are written so.
    m_table->setHorizontalHeaderLabels({QStringLiteral("N° FACTURE"), QStringLiteral("DATE"), QStringLiteral("CLIENT"),
                                      QStringLiteral("MONTANT"), QStringLiteral("PAYÉ"), QStringLiteral("RESTE"),
                                      QStringLiteral("STATUT"), QStringLiteral("ACTIONS")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setVisible(false);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(kHauteurLigne);

    // The client column takes the width that the others leave. Interactive columns can be dragged
    // by the user and also sized by cellules_visibles(); the badge and button columns keep the
    // widths set below.
    QHeaderView* h = m_table->horizontalHeader();
    h->setStretchLastSection(false);
    for (int c = 0; c < 8; ++c)
        h->setSectionResizeMode(c, c == kColonneClient      ? QHeaderView::Stretch
                                   : c == 6 || c == 7       ? QHeaderView::Fixed
                                                            : QHeaderView::Interactive);
    // The badges are built for the rows in view only, after the columns are
    // measured: their column has the width of the widest badge.
    m_table->setColumnWidth(6, kLargeurBadge + 24);
    // Three buttons of 32 pixels and two gaps of 6 make 108, which leaves 32 to share between the
    // two sides.
    m_table->setColumnWidth(7, 140);
    // The text columns fit the rows in view, measured once after a refill
    // (ResizeToContents would measure again at every inserted row).
    h->setResizeContentsPrecision(0);
    layout->addWidget(m_table);

    // Rows scrolled into view are built before they are painted; rows that
    // come into view by a resize or a refill are built a moment later.
    m_differe = new QTimer(this);
    // Each start() while the timer is pending only restarts it, so adding 500 sales in a row leads
    // to a single pass once control is back in the event loop.
    m_differe->setSingleShot(true);
    m_differe->setInterval(0);
    connect(m_differe, &QTimer::timeout, this, &VenteTable::cellules_visibles);
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this, &VenteTable::cellules_visibles);
    // The filter goes in last: eventFilter() uses both m_table and m_differe, which must exist by
    // then. It watches the viewport, whose size decides which rows are in view.
    m_table->viewport()->installEventFilter(this);
}

// Only schedules the work and hands the event on, so the table still handles its own resize and
// show. A table filled while hidden gets its cells through the show event.
bool VenteTable::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        m_differe->start();
    return QFrame::eventFilter(watched, event);
}

// Reached from the timer, from the scroll bar and from afficher_maintenant(). It first brings the
// rows into line with the records, then builds the rows in view and, once after additions, sets
// the column widths.
void VenteTable::cellules_visibles()
{
    // Changing the number of rows can move the scroll bar, whose signal calls this method in the
    // middle of the change. A row number might then point to another sale's record, or to none.
    if (m_modification) {
        m_differe->start();   // rows and records agree again once the change is over
        return;
    }
    vider_attente();
    const auto vues = lignes_visibles(m_table);
    if (!vues)
        return;   // measured and built once shown
    // Both ends are included. Rows that already have their cells come back at once, so scrolling
    // over them again costs little.
    for (int r = vues->first; r <= vues->second; ++r)
        construire_cellules(r);
    // The text columns fit the rows in view (a hidden table would measure
    // every row).
    if (m_a_mesurer) {
        // The flag is raised by add_vente() only. The widths thus stay still while the user
        // scrolls, and a width the user has dragged lasts until the next addition.
        m_a_mesurer = false;
        // The client column stretches and the last two are fixed, so they are left out.
        for (int c : {0, 1, 3, 4, 5})
            m_table->resizeColumnToContents(c);
    }
}

// Does at once what the timer would do later, and stops the timer so that the pass is not
// repeated. If a row change is under way, cellules_visibles() starts it again.
void VenteTable::afficher_maintenant()
{
    m_differe->stop();
    cellules_visibles();
}

// Stores the record and leaves the widget alone until the next flush. Only the first m_nombre
// entries of m_fiches count: after clear_all() on 30 sales, 12 additions overwrite entries 0 to
// 11, while entries 12 to 29 stay behind as unused storage.
void VenteTable::add_vente(const FicheVente& v)
{
    if (m_nombre < m_fiches.size())
        m_fiches[m_nombre] = v;
    else
        m_fiches.push_back(v);
    ++m_nombre;
    m_a_mesurer = true;
    m_differe->start();
}

// Gives the table with the text items of every row filled in, for callers that read cells. The
// client, status and button widgets are still built for rows in view only.
QTableWidget* VenteTable::table()
{
    vider_attente();
    const int n = m_table->rowCount();
    int debut = 0;
    // Stops at the first row without items. Later rows may already have theirs, as after a jump of
    // the scroll bar; remplir_ligne() skips those.
    while (debut < n && m_table->item(debut, 0))
        ++debut;
    if (debut < n) {
        // One change notice for the whole block: a notice per item makes the
        // views re-measure their headers and scroll bars for every cell.
        QAbstractItemModel* modele = m_table->model();
        {
            const QSignalBlocker bloque(modele);
            for (int r = debut; r < n; ++r)
                remplir_ligne(r);
        }
        // The blocker has to be gone by this point, hence the inner braces: while it lives, the
        // model's own signals are blocked, these two included.
        emit modele->headerDataChanged(Qt::Vertical, debut, n - 1);
        emit modele->dataChanged(modele->index(debut, 0), modele->index(n - 1, modele->columnCount() - 1));
    }
    return m_table;
}

// Brings the widget's rows into line with the records, in two steps: after a clear, the kept rows
// are rewritten, then the missing rows are added. It is const, so the state it changes must be
// mutable. Called with nothing pending, it returns at once.
void VenteTable::vider_attente() const
{
    const int n = int(m_nombre);
    if (!m_refill && m_en_table == n)
        return;
    // While this flag is up, cellules_visibles() puts itself off. The earlier value comes back on
    // every way out, also when an exception passes through.
    const QScopedValueRollback<bool> garde(m_modification, true);
    if (m_refill) {
        // The rows kept from before show the new sales: their items and
        // widgets are written over rather than built again.
        m_refill = false;
        // With 30 rows shown and 12 new sales, 12 rows are kept and 18 go. With 12 shown and 30
        // new, all 12 are kept and the second step adds 18. After a clear without additions this
        // is 0, and every row goes.
        const int gardees = std::min(m_table->rowCount(), n);
        m_table->setRowCount(gardees);
        QAbstractItemModel* modele = m_table->model();
        bool ecrites = false;
        {
            const QSignalBlocker bloque(modele);
            // Rows without items have never been filled and hold nothing of the former sale, so
            // they can wait for remplir_ligne().
            for (int r = 0; r < gardees; ++r)
                if (m_table->item(r, 0)) {
                    reecrire_ligne(r);
                    ecrites = true;
                }
        }
        if (ecrites) {
            emit modele->headerDataChanged(Qt::Vertical, 0, gardees - 1);
            emit modele->dataChanged(modele->index(0, 0), modele->index(gardees - 1, modele->columnCount() - 1));
        }
        // The second step starts from here and so adds only what the kept rows do not cover.
        m_en_table = gardees;
    }
    const int debut = m_en_table;
    // Must be set before the loop below: construire_cellules() calls this method again, and only
    // equal counts make that inner call return at once instead of recursing without end.
    m_en_table = n;
    m_table->setRowCount(n);
    // Only new rows among the first ten are built here. With 4 rows kept and 30 sales, rows 4 to 9
    // get their cells now and the rest when they come into view.
    for (int r = debut; r < std::min(n, kLignesImmediates); ++r)
        const_cast<VenteTable*>(this)->construire_cellules(r);
}

void VenteTable::remplir_ligne(int row) const
{
    // The item of column 0 is the sign that a row is filled, here as well as in table() and
    // vider_attente(). It must therefore never be left out when a row is written.
    if (m_table->item(row, 0))
        return;
    // The row number is used unchecked as an index: callers flush first and stay below the table's
    // row count.
    const FicheVente& v = m_fiches[size_t(row)];
    // Each cell starts as a copy of its column's model item (colour, font,
    // alignment), so a row costs one allocation per cell.
    const auto cellule = [&](Modele m, int col, const QString& texte) {
        // The table takes ownership of the copy through setItem(); the model stays in m_modeles
        // for the next cell.
        QTableWidgetItem* item = m_modeles[m]->clone();
        item->setText(texte);
        m_table->setItem(row, col, item);
    };
    // Keeps the sale's id in the table itself. The vertical header is hidden, so the user does not
    // see it.
    m_table->setVerticalHeaderItem(row, new QTableWidgetItem(QString::number(v.id)));
    cellule(Numero, 0, v.invoice);
    cellule(Date, 1, _format_date(v.date));
    cellule(Montant, 3, _format_money(v.total));
    cellule(Paye, 4, _format_money(v.paid));
    if (v.remaining > 0)
        cellule(Reste, 5, _format_money(v.remaining));
    else
        cellule(Solde, 5, QStringLiteral("-"));
}

// Writes another sale into a row that already has its items; the pointers are used unchecked, so
// vider_attente() calls it only when column 0 is filled. The columns, formats and rule for column
// 5 must match those of remplir_ligne(), or a reused row would differ from a new one.
void VenteTable::reecrire_ligne(int row) const
{
    const FicheVente& v = m_fiches[size_t(row)];
    const auto cellule = [&](Modele m, int col, const QString& texte) {
        // The item keeps its place in the table and takes its look afresh from the model. Without
        // that, column 5 would keep the bold red of an earlier debt when the new sale shows a
        // dash.
        QTableWidgetItem* item = m_table->item(row, col);
        *item = *m_modeles[m];   // colour, font and alignment of the column's model
        item->setText(texte);
    };
    m_table->verticalHeaderItem(row)->setText(QString::number(v.id));
    cellule(Numero, 0, v.invoice);
    cellule(Date, 1, _format_date(v.date));
    cellule(Montant, 3, _format_money(v.total));
    cellule(Paye, 4, _format_money(v.paid));
    if (v.remaining > 0)
        cellule(Reste, 5, _format_money(v.remaining));
    else
        cellule(Solde, 5, QStringLiteral("-"));

    QWidget* client = m_table->cellWidget(row, kColonneClient);
    // A row filled by table() can have items but no widgets. Such a row is finished here, and
    // construire_cellules() makes the widgets from the new record later.
    if (!client)
        return;
    // The names looked up here are those given in _create_client_widget(); the two must change
    // together.
    client->findChild<QLabel*>(QStringLiteral("nom"))->setText(v.client);
    client->findChild<QLabel*>(QStringLiteral("telephone"))->setText(QStringLiteral("📞 ") + v.client_phone);
    ecrire_statut(m_table->cellWidget(row, 6), v.status);
    QWidget* actions = m_table->cellWidget(row, 7);
    // The three buttons read this property when they are clicked, so this one assignment points
    // them all to the new sale.
    actions->setProperty("vente_id", v.id);
    nommer_les_actions(actions, v.invoice);
}

// Completes one row, items first and then widgets. It returns true only when this call created the
// widgets, and false for a row out of range or already complete.
bool VenteTable::construire_cellules(int row)
{
    // Comes before the range check, so that the row number is judged against the current sales and
    // not against rows waiting to be dropped or added.
    vider_attente();
    if (row < 0 || row >= m_table->rowCount())
        return false;
    remplir_ligne(row);
    if (m_table->cellWidget(row, kColonneClient))
        return false;
    const FicheVente& v = m_fiches[size_t(row)];
    // The table owns the widgets from here on and deletes them together with their row.
    m_table->setCellWidget(row, kColonneClient, _create_client_widget(v.client, v.client_phone));
    m_table->setCellWidget(row, 6, _create_status_widget(v.status));
    m_table->setCellWidget(row, 7, _create_actions_widget(v.id, v.invoice));
    return true;
}

// Reads the records and not the widget, so the answer is right even before a flush. The limit is
// m_nombre and not the vector's size, since records from before a clear may still lie beyond it.
std::optional<FicheVente> VenteTable::get_vente_data(int row) const
{
    if (row < 0 || row >= int(m_nombre))
        return std::nullopt;
    return m_fiches[size_t(row)];
}

void VenteTable::remove_vente(qint64 vente_id)
{
    // Afterwards row r and record r belong to the same sale, which the removal by one shared index
    // depends on.
    vider_attente();
    for (size_t r = 0; r < m_nombre; ++r) {
        if (m_fiches[r].id == vente_id) {
            // Between the next two statements the widget has one row fewer than the records. A
            // scroll signal sent by removeRow() must not build cells in that state.
            const QScopedValueRollback<bool> garde(m_modification, true);
            m_table->removeRow(int(r));
            m_fiches.erase(m_fiches.begin() + std::ptrdiff_t(r));
            --m_nombre;
            // The row is already gone from the widget, so equal counts keep the next flush from
            // adding one back.
            m_en_table = int(m_nombre);
            // The rows below move up, and one that enters the view may not have its cells yet.
            m_differe->start();
            return;
        }
    }
}

void VenteTable::clear_all()
{
    // The rows go at the next flush; those that a refill fills again keep
    // their items and widgets.
    m_nombre = 0;
    // The old rows stay on screen until the flush, although the count is already 0. A clear
    // followed by additions before control returns to the event loop therefore shows no empty
    // table in between.
    m_refill = true;
    m_differe->start();
}

// Counts the records, so sales added but not yet shown as rows are included.
int VenteTable::get_vente_count() const
{
    return int(m_nombre);
}

QWidget* VenteTable::_create_client_widget(const QString& client, const QString& client_phone) const
{
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    // It has the whole cell (ui/widgets/cellule_entiere.h): the items' side
    // padding kept, and a customer's name of any length cut to the column.
    l->setContentsMargins(MARGE_DES_ITEMS, 0, MARGE_DES_ITEMS, 0);
    l->setSpacing(2);
    auto* nom = new EtiquetteElidee(client);
    nom->setObjectName(QStringLiteral("nom"));
    // Keeps a customer's name that contains markup from being read as rich text.
    nom->setTextFormat(Qt::PlainText);
    nom->setStyleSheet(QStringLiteral("QWidget { font-weight: 600; color: #111827; font-size: 14px; }"));
    auto* tel = new EtiquetteElidee(QStringLiteral("📞 ") + client_phone);
    tel->setObjectName(QStringLiteral("telephone"));
    tel->setTextFormat(Qt::PlainText);
    tel->setStyleSheet(QStringLiteral("QWidget { color: #9ca3af; font-size: 11px; }"));
    l->addWidget(nom);
    l->addWidget(tel);
    l->addStretch();
    return w;
}

// Makes an empty badge and lets ecrire_statut() fill it, the same way a reused row is updated, so
// new and reused badges cannot drift apart.
QWidget* VenteTable::_create_status_widget(const QString& status) const
{
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setAlignment(Qt::AlignCenter);
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("badge"));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedHeight(28);
    label->setFixedWidth(kLargeurBadge);
    l->addWidget(label);
    ecrire_statut(w, status);
    return w;
}

// Expects a cell made by _create_status_widget(), whose label it finds by name. A status without a
// badge shows a grey dash in normal weight.
void VenteTable::ecrire_statut(QWidget* cellule, const QString& status)
{
    auto* label = cellule->findChild<QLabel*>(QStringLiteral("badge"));
    const auto b = facture_journal::badge(status);
    label->setText(b ? b->texte : QStringLiteral("—"));
    QString regles = QStringLiteral("background-color: %1; color: %2; padding: 4px 12px; border-radius: 20px; "
                                    "font-size: 11px;")
                         .arg(b ? b->fond.name() : QStringLiteral("#f3f4f6"), b ? b->couleur.name() : QStringLiteral("#6b7280"));
    if (b)
        regles += QStringLiteral(" font-weight: 600;");
    const QString style = theme::feuille_du_widget(regles);
    // A new sheet costs a polish: only when the badge changes colour.
    if (label->styleSheet() != style)
        label->setStyleSheet(style);
}

QWidget* VenteTable::_create_actions_widget(qint64 vente_id, const QString& invoice)
{
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->setAlignment(Qt::AlignCenter);
    // The tooltips are left empty here because they name the invoice; nommer_les_actions() sets
    // them at the end and again at every reuse of the row.
    QPushButton* voir = _create_action_button(QStringLiteral("fa5s.eye"), QLatin1String(PELVOR_BLUE), QString());
    QPushButton* imprimer = _create_action_button(QStringLiteral("fa5s.print"), QStringLiteral("#6b7280"), QString());
    QPushButton* pdf = _create_action_button(QStringLiteral("fa5s.file-pdf"), QLatin1String(PELVOR_RED), QString());
    voir->setObjectName(QStringLiteral("btn_voir"));
    imprimer->setObjectName(QStringLiteral("btn_imprimer"));
    pdf->setObjectName(QStringLiteral("btn_pdf"));
    // The buttons act on the sale the row shows now (a refill writes another
    // sale into the row).
    w->setProperty("vente_id", vente_id);
    // The id is read from the cell at the moment of the click and not captured as a number. The
    // buttons are children of that cell, so it exists whenever one of them is clicked.
    const auto id = [w] { return w->property("vente_id").toLongLong(); };
    connect(voir, &QPushButton::clicked, this, [this, id] { emit view_vente_signal(id()); });
    connect(imprimer, &QPushButton::clicked, this, [this, id] { emit print_vente_signal(id()); });
    connect(pdf, &QPushButton::clicked, this, [this, id] { emit export_pdf_signal(id()); });
    l->addWidget(voir);
    l->addWidget(imprimer);
    l->addWidget(pdf);
    // Has to follow both the object names and the addWidget() calls: before these, findChild()
    // would find no button under the cell.
    nommer_les_actions(w, invoice);
    return w;
}

QPushButton* VenteTable::_create_action_button(const QString& icon_name, const QString& color,
                                               const QString& tooltip) const
{
    auto* b = new QPushButton;
    b->setIcon(icone(icon_name, color));
    b->setIconSize(QSize(16, 16));
    b->setToolTip(tooltip);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(32, 32);
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: transparent; border: none; border-radius: 6px; }"
                                    "QPushButton:hover { background-color: %1; }")
                         .arg(teinte(color, QStringLiteral("20"))));
    return b;
}

// ---- details dialog ------------------------------------------------------------------------

VenteDetailsDialog::VenteDetailsDialog(const FicheVente& vente_data, QWidget* parent)
    : QDialog(parent), m_vente(vente_data)
{
    setup_ui();
}

void VenteDetailsDialog::setup_ui()
{
    setWindowTitle(QStringLiteral("Facture ") + isole(m_vente.invoice));
    setModal(true);
    setMinimumSize(600, 500);
    setStyleSheet(QStringLiteral("QDialog { background-color: %1; }").arg(QLatin1String(SURFACE_WHITE)));

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);

    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("header"));
    header->setFixedHeight(60);
    header->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border-top-left-radius: 10px; "
                                         "border-top-right-radius: 10px; }")
                              .arg(QLatin1String(PELVOR_BLUE)));
    auto* header_layout = new QHBoxLayout(header);
    header_layout->setContentsMargins(20, 0, 20, 0);
    auto* title = new QLabel(QStringLiteral("🧾 ") + m_vente.invoice);
    // The invoice number is shown as typed, even if it contains markup.
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("QWidget { color: white; font-size: 18px; font-weight: bold; }"));
    auto* btn_close = new QPushButton;
    btn_close->setObjectName(QStringLiteral("btn_close"));
    btn_close->setIcon(icone(QStringLiteral("fa5s.times"), QStringLiteral("white")));
    btn_close->setFixedSize(32, 32);
    btn_close->setCursor(Qt::PointingHandCursor);
    btn_close->setStyleSheet(QStringLiteral("QPushButton { background-color: transparent; border: none; "
                                            "border-radius: 6px; }"
                                            "QPushButton:hover { background-color: rgba(255, 255, 255, 0.2); }"));
    connect(btn_close, &QPushButton::clicked, this, &QDialog::reject);
    header_layout->addWidget(title);
    header_layout->addStretch();
    header_layout->addWidget(btn_close);

    auto* content = new QTextBrowser;
    content->setObjectName(QStringLiteral("content"));
    content->setStyleSheet(QStringLiteral("QTextBrowser { background-color: %1; border: none; padding: 20px; "
                                          "font-size: 13px; }")
                               .arg(QLatin1String(SURFACE_WHITE)));
    // A click on a link must not make the browser leave the invoice for another page.
    content->setOpenLinks(false);
    content->setHtml(generer_facture_html(m_vente));

    auto* footer = new QFrame;
    footer->setObjectName(QStringLiteral("footer"));
    footer->setFixedHeight(70);
    footer->setStyleSheet(QStringLiteral("QFrame { background-color: %1; border-top: 1px solid %2; "
                                         "border-bottom-left-radius: 10px; border-bottom-right-radius: 10px; }")
                              .arg(QLatin1String(BG_PRIMARY), QLatin1String(BORDER_LIGHT)));
    auto* footer_layout = new QHBoxLayout(footer);
    footer_layout->setContentsMargins(20, 10, 20, 10);
    footer_layout->setSpacing(10);
    footer_layout->addStretch();

    // Creates a footer button and adds it at once, so the order of the calls below is the order on
    // screen. The stretch added before them pushes the buttons to the right.
    const auto bouton = [&](const char* nom, const QString& texte, const QString& icon, const QString& icon_couleur,
                            const QString& style) {
        auto* b = new QPushButton(texte);
        b->setObjectName(QString::fromLatin1(nom));
        b->setIcon(icone(icon, icon_couleur));
        b->setStyleSheet(style);
        footer_layout->addWidget(b);
        return b;
    };
    // arg() returns a new string, so this pattern keeps its two markers and serves both coloured
    // buttons.
    const QString plein = QStringLiteral("QPushButton { background-color: %1; color: white; border: none; "
                                         "border-radius: 8px; padding: 8px 20px; font-weight: 600; }"
                                         "QPushButton:hover { background-color: %2; }");
    QPushButton* btn_print = bouton("btn_print", QStringLiteral("  Imprimer"), QStringLiteral("fa5s.print"),
                                    QStringLiteral("white"),
                                    plein.arg(QLatin1String(PELVOR_ORANGE), QStringLiteral("#e68a00")));
    QPushButton* btn_pdf = bouton("btn_pdf", QStringLiteral("  Exporter PDF"), QStringLiteral("fa5s.file-pdf"),
                                  QStringLiteral("white"), plein.arg(QLatin1String(PELVOR_RED), QStringLiteral("#dc2626")));
    QPushButton* btn_fermer = bouton(
        "btn_fermer", QStringLiteral("  Fermer"), QStringLiteral("fa5s.times"), QLatin1String(TEXT_SECONDARY),
        QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2; border-radius: 8px; "
                       "padding: 8px 20px; font-weight: 500; }"
                       "QPushButton:hover { background-color: %3; }")
            .arg(QLatin1String(SURFACE_WHITE), QLatin1String(BORDER_LIGHT), QLatin1String(BG_PRIMARY)));
    connect(btn_print, &QPushButton::clicked, this, &VenteDetailsDialog::_print_invoice);
    connect(btn_pdf, &QPushButton::clicked, this, &VenteDetailsDialog::_export_pdf);
    connect(btn_fermer, &QPushButton::clicked, this, &QDialog::reject);

    layout->addWidget(header);
    // The only part with a stretch factor: the invoice takes all the height gained when the dialog
    // grows, while header and footer keep theirs.
    layout->addWidget(content, 1);
    layout->addWidget(footer);
}

// Shows the outcome of a print or an export. The success text is used only for a result that
// succeeded; otherwise the result's own message is shown.
void VenteDetailsDialog::annoncer(const SortieFacture& sortie, const QString& succes)
{
    if (!sortie.ok && sortie.message.isEmpty())
        return;   // the user closed the print dialog: nothing to say
    // Only one message stays open: a second print or export replaces the box of the first.
    if (m_message)
        m_message->close();
    auto* box = sortie.ok
        ? new QMessageBox(QMessageBox::Information, QStringLiteral("Succès"), QString(), QMessageBox::Ok, this)
        : new QMessageBox(QMessageBox::Warning, QStringLiteral("Erreur"), QString(), QMessageBox::Ok, this);
    boite::ecrire(*box, sortie.ok ? succes : sortie.message);
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_message = box;
    // open() returns at once instead of waiting for an answer, so the box must live on the heap
    // and delete itself when closed.
    box->open();
}

// Exceptions derived from std::exception are turned into a failed result, since an exception must
// not leave a slot and pass through Qt's event loop. The user then sees the reason in the same
// kind of box as for any other failure.
void VenteDetailsDialog::_print_invoice()
{
    SortieFacture s;
    try {
        s = imprimer_facture(m_vente, this);
    } catch (const std::exception& e) {
        s = {false, {}, {}, QStringLiteral("Impression impossible : ") + QString::fromUtf8(e.what())};
    }
    // The sentence is composed before the outcome is looked at; for a failed result, annoncer()
    // drops it.
    annoncer(s, annonce_d_impression(m_vente, s) + QLatin1Char('.'));
}

// Follows the same pattern as printing, but no dialog comes first: the message is where the user
// learns which file was written.
void VenteDetailsDialog::_export_pdf()
{
    SortieFacture s;
    try {
        s = exporter_facture_pdf(m_vente);
    } catch (const std::exception& e) {
        s = {false, {}, {}, QStringLiteral("Export impossible : ") + QString::fromUtf8(e.what())};
    }
    annoncer(s, QStringLiteral("Facture enregistrée :\n%1").arg(QDir::toNativeSeparators(s.chemin)));
}
