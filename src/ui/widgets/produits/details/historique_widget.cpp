/*
 * Shows one product's stock movements in a table filtered by date and type, closes it with the
 * current stock, and exports the same selection as a PDF. A load reads the product first, then its
 * movements, because the stock cells are worded with the product's data; it then remembers the
 * filters it used. The export works from those remembered filters, so it follows the table and not
 * date boxes edited since. Loads run on the GUI thread, while the export reads and writes on a
 * worker and holds its caller in a local event loop until that ends.
 */
#include "ui/widgets/produits/details/historique_widget.h"
#include "ui/widgets/colonnes_bornees.h"
#include "core/platform/app_data.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/buttons/taille_bouton.h"

#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/platform/shell_open.h"
#include "core/utils/stock_texte.h"
#include "docs/document.h"
#include "ui/theme/icone.h"
#include "ui/widgets/client/details/recu_dette.h"
#include "ui/widgets/dialogs/enregistrer_sous.h"
#include "ui/widgets/texte_en_bulle.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QEventLoop>
#include <QFrame>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

namespace {

// The comparison is exact and case-sensitive on the type as stored. A type that none of the four
// tests knows falls through to black, so a new kind of movement still shows, just without a colour
// of its own.
QString couleur_type(const QString& type)
{
    if (type == QLatin1String("ENTREE"))
        return QStringLiteral("#10b981");
    if (type == QLatin1String("SORTIE"))
        return QStringLiteral("#ef4444");
    if (type == QLatin1String("AJUSTEMENT"))
        return QStringLiteral("#f59e0b");
    if (type == QLatin1String("ENTREE_INITIALE"))
        return QStringLiteral("#8b5cf6");
    return QStringLiteral("#000000");
}

// The widest the quantity column gets, in pixels.
constexpr int LARGEUR_D_UNE_QUANTITE = 160;

// Both colours go in through one call to arg, which fills %1 and %2 in a single pass. They are
// read as Latin-1, which suits the hex codes passed here.
QString style_bouton(const char* fond, const char* survol)
{
    return QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: 6px;"
                          " font-size: 12px; font-weight: 600; }"
                          "QPushButton:hover { background-color: %2; }")
        .arg(QLatin1String(fond), QLatin1String(survol));
}

} // namespace

// Takes ownership of the exporter it is given; a null one, the default case, is replaced by the
// standard exporter, so export_service is set before anything uses it.
HistoriqueWidget::HistoriqueWidget(qint64 id, QWidget* parent, std::unique_ptr<ExportHistorique> exporteur)
    : QWidget(parent), produit_id(id), export_service(exporteur ? std::move(exporteur) : export_historique_par_defaut())
{
    // The file dialog and the opening of the PDF are held as replaceable functions, so a caller
    // can swap them after construction and run the export without a real dialog or viewer.
    choisir_chemin = [](QWidget* p, const QString& suggere) {
        return DialogueEnregistrement::demander(p, QStringLiteral("Exporter en PDF"), suggere,
                                                QStringLiteral("Fichiers PDF (*.pdf)"), QStringLiteral("pdf"),
                                                Qt::CaseInsensitive);
    };
    ouvrir = [](const QString& chemin) { return platform::open_path(chemin); };
    // The widgets must exist before the first load: charger_donnees reads the two dates and the
    // type box and fills the table.
    setup_ui();
    charger_donnees();
}

// Errors go to the console and leave produit as it was, since the assignment is not reached when
// the read throws. A caller may therefore go on with the copy of an earlier load, or with none if
// no load has succeeded yet.
void HistoriqueWidget::charger_produit()
{
    try {
        produit = get_manager().session_scope([&](Session& s) { return Produit::charger(s, produit_id); },
                                              Verrou::Lecture);
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur chargement produit: ") + QString::fromUtf8(e.what()));
    }
}

void HistoriqueWidget::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(15);

    auto* barre = new QFrame(this);
    // Named so the bar's labels (frames too) are not boxed one by one.
    barre->setObjectName(QStringLiteral("barre_filtres"));
    barre->setStyleSheet(QStringLiteral("QFrame#barre_filtres { background-color: white; border-radius: 10px;"
                                        " border: 1px solid #e2e8f0; padding: 10px; }"));
    auto* filtres = new QHBoxLayout(barre);
    filtres->addWidget(new QLabel(QStringLiteral("Du:"), barre));
    // The period opens 30 days back: on 31 March the first box shows 1 March. Since both dates are
    // set before the constructor's load, that first load is already filtered.
    date_debut = new QDateEdit(QDate::currentDate().addDays(-30), barre);
    date_debut->setCalendarPopup(true);
    // Qt's default form prints English month names ("26 Nov 2026").
    date_debut->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    date_debut->setFixedWidth(120);
    filtres->addWidget(date_debut);
    filtres->addWidget(new QLabel(QStringLiteral("Au:"), barre));
    date_fin = new QDateEdit(QDate::currentDate(), barre);
    date_fin->setCalendarPopup(true);
    date_fin->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    date_fin->setFixedWidth(120);
    filtres->addWidget(date_fin);
    filtres->addWidget(new QLabel(QStringLiteral("Type:"), barre));
    type_filter = new QComboBox(barre);
    // These texts are also the values used for filtering: the chosen one goes to the query as it
    // stands, except Tous, which the load and the export compare by name and turn into an empty
    // filter. Rewording an entry here means changing those comparisons or the stored types too.
    type_filter->addItems({QStringLiteral("Tous"), QStringLiteral("ENTREE"), QStringLiteral("SORTIE"),
                           QStringLiteral("AJUSTEMENT"), QStringLiteral("ENTREE_INITIALE")});
    type_filter->setFixedWidth(150);
    filtres->addWidget(type_filter);
    filtres->addStretch();

    btn_filtrer = new QPushButton(QStringLiteral(" Filtrer"), barre);
    btn_filtrer->setIcon(theme::icone(QStringLiteral("fa5s.filter"), QStringLiteral("white")));
    btn_filtrer->setFixedSize(100, 32);
    btn_filtrer->setCursor(Qt::PointingHandCursor);
    btn_filtrer->setStyleSheet(style_bouton("#1E5AA8", "#163E73"));
    // Editing a date or the type does not reload by itself; the table changes when this button is
    // clicked.
    connect(btn_filtrer, &QPushButton::clicked, this, &HistoriqueWidget::charger_donnees);
    filtres->addWidget(btn_filtrer);

    btn_export = new QPushButton(QStringLiteral(" Export PDF"), barre);
    btn_export->setIcon(theme::icone(QStringLiteral("fa5s.file-pdf"), QStringLiteral("white")));
    btn_export->setCursor(Qt::PointingHandCursor);
    btn_export->setStyleSheet(style_bouton("#DC2626", "#B91C1C"));
    fixer_taille_bouton(btn_export, {120, 32});
    connect(btn_export, &QPushButton::clicked, this, &HistoriqueWidget::exporter_pdf);
    filtres->addWidget(btn_export);
    layout->addWidget(barre);

    table = new QTableWidget(this);
    // What it shows is read from the books or the shop file: a cell typed
    // over would show a figure nothing holds.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The column order is a contract: the resize modes, the quantity delegate, the load and the
    // total row all address columns by number.
    table->setColumnCount(7);
    table->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Type"), QStringLiteral("Qté"),
                                      QStringLiteral("Stock avant"), QStringLiteral("Stock après"),
                                      QStringLiteral("Prix"), QStringLiteral("Motif")});
    auto* h = table->horizontalHeader();
    for (int c : {0, 1, 2, 5})
        h->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    // The two stocks and the reason share the width left by the other columns. The delegate set
    // below on the quantity column is parented to the table because the view does not take
    // ownership of it.
    for (int c : {3, 4, 6})
        h->setSectionResizeMode(c, QHeaderView::Stretch);
    // A quantity names its unit, a stored text of any length: cut in its
    // cell, whole in its tooltip.
    table->setItemDelegateForColumn(2, new LargeurBornee(LARGEUR_D_UNE_QUANTITE, table));
    table->verticalHeader()->setVisible(false);
    table->setAlternatingRowColors(true);
    table->setStyleSheet(QStringLiteral(
        "QTableWidget { background-color: white; border: 1px solid #e2e8f0; border-radius: 10px;"
        " gridline-color: #f1f5f9; }"
        "QTableWidget::item { padding: 8px; }"
        "QHeaderView::section { background-color: #f8fafc; padding: 8px; font-weight: 600; font-size: 12px;"
        " border: none; border-right: 1px solid #e2e8f0; }"));
    layout->addWidget(table);
}

// Wraps the free function of the same name, which the leading colons reach because this method
// hides it. It gets a null pointer when no product is loaded, which happens if the first read
// failed or found nothing.
QString HistoriqueWidget::formater_stock(double quantite_base) const
{
    return ::formater_stock(quantite_base, produit ? &*produit : nullptr);
}

// If reading the movements throws, the list, the remembered filters and the table all stay as the
// last successful load left them, and a box tells the user.
void HistoriqueWidget::charger_donnees()
{
    try {
        // Read again at each load: a packaging or a name changed in another
        // tab of the window reads here as it is stored.
        charger_produit();
        const QDate debut = date_debut->date();
        const QDate fin = date_fin->date();
        const QString type = type_filter->currentText();
        // An invalid date becomes an absent bound, and Tous an empty type. The limit is left at
        // its default here, whereas the export passes an explicit nullopt to lift it.
        mouvements_actuels = MouvementService::get_mouvements(
            produit_id, debut.isNull() ? std::nullopt : std::optional<QDate>(debut),
            fin.isNull() ? std::nullopt : std::optional<QDate>(fin),
            type == QLatin1String("Tous") ? QString() : type);
        // Stored once the read has succeeded, so these three describe the rows held in
        // mouvements_actuels. Setting them earlier would let a failed load change what the export
        // selects.
        m_debut_charge = debut;
        m_fin_charge = fin;
        m_type_charge = type;

        // clearSpans too: a former total row's span must not stay on a
        // movement row.
        table->clearSpans();
        // Dropping to zero rows deletes the old items, the former total row included, before the
        // table is sized for the new movements.
        table->setRowCount(0);
        const int n = int(mouvements_actuels.size());
        table->setRowCount(n);
        const QString unite = produit ? produit->unite_base : QStringLiteral("Unité");
        for (int r = 0; r < n; ++r) {
            // The list is walked backwards: with three movements, row 0 shows index 2, row 1 index
            // 1 and row 2 index 0. The list itself keeps the service's order.
            const MouvementDict& m = mouvements_actuels[size_t(n - 1 - r)];
            table->setItem(r, 0, new QTableWidgetItem(m.date));
            auto* type_item = new QTableWidgetItem(m.type);
            type_item->setForeground(QColor(couleur_type(m.type)));
            table->setItem(r, 1, type_item);
            table->setItem(r, 2, new CelluleNommee(texte_quantite_unite(m.quantite, m.unite)));
            auto* avant = new QTableWidgetItem(formater_stock(m.stock_avant));
            avant->setToolTip(texte_en_bulle(QStringLiteral("Valeur brute: ") + grouped_comma_2(m.stock_avant) + QLatin1Char(' '),
                                             unite));
            table->setItem(r, 3, avant);
            auto* apres = new QTableWidgetItem(formater_stock(m.stock_apres));
            apres->setToolTip(texte_en_bulle(QStringLiteral("Valeur brute: ") + grouped_comma_2(m.stock_apres) + QLatin1Char(' '),
                                             unite));
            table->setItem(r, 4, apres);
            // A price of exactly zero shows as a dash, so a movement recorded without a price and
            // one recorded at zero look the same.
            table->setItem(r, 5, new QTableWidgetItem(m.prix != 0.0 ? prix_unitaire_texte(m.prix) : QStringLiteral("-")));
            table->setItem(r, 6, new QTableWidgetItem(m.motif.isEmpty() ? QStringLiteral("-") : m.motif));
        }
        // Must come after the loop, since the total goes in at the current row count, below the
        // last movement.
        ajouter_ligne_total_stock();
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"), QStringLiteral("Erreur: ") + traduire_erreur_db(e));
    }
}

// The total is the product's stock as of this read, not a sum of the rows: with a filter on a past
// month it still shows the stock of now. The quantity is read afresh, while its wording uses the
// product loaded by charger_donnees. A product no longer found gives no total row, and an error
// goes to the console so that the movements stay on screen.
void HistoriqueWidget::ajouter_ligne_total_stock()
{
    try {
        const auto actuel = get_manager().session_scope(
            [&](Session& s) { return Produit::charger(s, produit_id); }, Verrou::Lecture);
        if (!actuel)
            return;
        const int ligne = table->rowCount();
        table->insertRow(ligne);
        // The title spans columns 0 to 2 and is aligned right, which places it next to the figure
        // in column 3, under the stock before the movement.
        table->setSpan(ligne, 0, 1, 3);
        QFont police;
        police.setBold(true);
        police.setPointSize(11);
        auto* titre = new QTableWidgetItem(QStringLiteral("📦 TOTAL STOCK"));
        titre->setFont(police);
        titre->setForeground(QColor(QStringLiteral("#1E5AA8")));
        titre->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(ligne, 0, titre);
        auto* stock = new QTableWidgetItem(formater_stock(actuel->quantite_base));
        stock->setFont(police);
        stock->setForeground(QColor(QStringLiteral("#10b981")));
        stock->setTextAlignment(Qt::AlignCenter);
        table->setItem(ligne, 3, stock);
        // Only columns 0 and 3 have an item in this row; for the others item returns null, hence
        // the test before the background is set.
        for (int c = 0; c < table->columnCount(); ++c)
            if (auto* item = table->item(ligne, c))
                item->setBackground(QColor(QStringLiteral("#f0f9ff")));
    } catch (const std::exception& e) {
        platform::console(QStringLiteral("❌ Erreur ajout ligne total: ") + QString::fromUtf8(e.what()));
    }
}

// Runs on the GUI thread up to the choice of path, hands the work to a worker, then comes back
// here for the result boxes. What is thrown on the way ends in the catch at the bottom, which
// shows it in a box.
void HistoriqueWidget::exporter_pdf()
{
    try {
        // The loaded list serves as a gate here: with no rows on screen the user is told before
        // any file dialog opens. The rows written to the PDF are read again later.
        if (mouvements_actuels.empty()) {
            boite::warning(this, QStringLiteral("Export"), QStringLiteral("Aucune donnée à exporter"));
            return;
        }
        // The product as it is now: its name names the file, and a stock or
        // a packaging changed since the page was read is the PDF's.
        charger_produit();
        if (!produit)
            throw std::runtime_error("Produit introuvable");
        // The time goes down to the second, as in 20260314_091500 for 14 March 2026 at 09:15:00,
        // so successive exports of one product get different suggested names.
        const QString suggere = QStringLiteral("historique_") + recu_dette::nom_fichier(produit->nom) +
                                QLatin1Char('_') +
                                QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                                QStringLiteral(".pdf");
        QString chemin = choisir_chemin(this, platform::proposed_save_path(suggere));
        // An empty path means that the dialog was cancelled, so the export ends without a message.
        if (chemin.isEmpty())
            return;
        // The suffix is settled before the lambda copies the path, so the file written, the one
        // named in the success box and the one opened are the same.
        chemin = docs::avec_suffixe(chemin, QStringLiteral(".pdf"), Qt::CaseInsensitive);
        // Every movement of the last load's filters, not only the 100 shown,
        // read and written on a worker: years of movements take seconds, and
        // the window must keep drawing meanwhile. A busy box stands over the
        // page when it lasts. The product is read there again with its
        // movements, in one read, so its stock total is the last row's.
        const qint64 id = produit_id;
        // Local copies for the worker: the lambda captures by value, and naming a member in it
        // would capture this and read the widget from another thread. The exporter goes in as a
        // plain pointer, and export_service keeps ownership.
        const std::optional<QDate> debut =
            m_debut_charge.isNull() ? std::nullopt : std::optional<QDate>(m_debut_charge);
        const std::optional<QDate> fin = m_fin_charge.isNull() ? std::nullopt : std::optional<QDate>(m_fin_charge);
        const QString type = m_type_charge;
        ExportHistorique* service = export_service.get();
        QFutureWatcher<ExportHistorique::Resultat> suivi;
        QEventLoop attente;
        // Connected before setFuture, so the end of a very short export cannot be missed.
        connect(&suivi, &QFutureWatcherBase::finished, &attente, &QEventLoop::quit);
        suivi.setFuture(QtConcurrent::run([=]() -> ExportHistorique::Resultat {
            struct Lu {
                std::optional<Produit> produit;
                std::vector<MouvementDict> mouvements;
            };
            Lu lu;
            ExportHistorique::Resultat illisible;
            // The message for a product that has been deleted meanwhile. A failed read replaces it
            // with its own reason; both cases leave lu.produit empty and so leave by the same
            // test.
            illisible.message = QStringLiteral("Ce produit n'est plus dans la base.");
            try {
                // The session is handed on to get_mouvements so that the product and its movements
                // come from the same read. Without it, a sale recorded between two reads could
                // make the stock total disagree with the last movement.
                lu = get_manager().session_scope(
                    [&](Session& s) {
                        return Lu{Produit::charger(s, id),
                                  MouvementService::get_mouvements(id, debut, fin,
                                                                   type == QLatin1String("Tous") ? QString() : type,
                                                                   std::nullopt, &s)};
                    },
                    Verrou::Lecture);
            } catch (const std::exception& e) {
                platform::console(QStringLiteral("❌ Erreur lecture historique: ") + QString::fromUtf8(e.what()));
                illisible.message = traduire_erreur_db(e);
            }
            if (!lu.produit)
                return illisible;
            // Here the type goes in as chosen, Tous included, and an absent bound becomes an empty
            // text. The movements go in the service's order, not reversed as in the table.
            return service->exporter_historique(lu.mouvements, *lu.produit,
                                                debut ? debut->toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                                                fin ? fin->toString(QStringLiteral("dd/MM/yyyy")) : QString(), type,
                                                chemin);
        }));
        if (!suivi.isFinished()) {
            // A range of 0 to 0 gives a busy bar without a percentage, and the null button text
            // removes the cancel button. The box appears only if the work lasts past 500 ms. The
            // wait ends with the worker's finished signal, not with the box.
            QProgressDialog occupe(QStringLiteral("Export PDF en cours…"), QString(), 0, 0, this);
            occupe.setWindowTitle(QStringLiteral("Export"));
            occupe.setWindowModality(Qt::WindowModal);
            occupe.setMinimumDuration(500);
            occupe.setValue(0);
            attente.exec();
        }
        // An exception that escaped the worker is thrown again here and reaches the outer catch,
        // whereas a failure the exporter reports comes back as a result whose ok is false.
        const auto resultat = suivi.result();
        if (!resultat.ok) {
            boite::critical(this, QStringLiteral("Erreur"),
                            boite::avec_la_raison(QStringLiteral("Échec de l'export PDF"), resultat.message));
            return;
        }
        boite::information(this, QStringLiteral("Export réussi"),
                                 QStringLiteral("PDF exporté avec succès:\n") + chemin);
        if (boite::question(this, QStringLiteral("Ouvrir le PDF"), QStringLiteral("Voulez-vous ouvrir le fichier ?"),
                                  QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
            // The PDF is already written at this point: a failure to open it is shown in a box and
            // leaves the file in place.
            if (!ouvrir(chemin))
                throw std::runtime_error("Impossible d'ouvrir le fichier");
        }
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"),
                              QStringLiteral("Erreur lors de l'export: ") + traduire_erreur_db(e));
    }
}
