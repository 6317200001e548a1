/*
 * Shows the sales of a date range in a modal window with four totals, and prints or exports their
 * invoices singly or in a batch. A read fills `ventes`; the search text, status and dates reduce
 * it to `filtered_ventes`, from which the table, the totals and both batches work. Row buttons
 * send back a sale's id, looked up again in that filtered list. Sales and payments announced
 * elsewhere come back through `load_ventes`, whose guard merges bursts into one later reload.
 * Outcomes are told in a toast, except a failed load, which opens an error box.
 */
#include "ui/widgets/ventes/journal_vente.h"
#include "core/utils/texte_saisi.h"
#include "ui/widgets/buttons/taille_bouton.h"

#include "ui/widgets/glisseur_fenetre.h"

#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "core/platform/console.h"
#include "core/services/logger_service.h"
#include "core/signals/global_signals.h"
#include "core/signals/journal_vente_signals.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/dialogs/choix_imprimante.h"
#include "ui/views/toast.h"
#include "ui/widgets/components/vente_card.h"
#include "ui/widgets/components/vente_table.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QPrinter>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

using namespace theme;

namespace {

const QString kLogger = QStringLiteral("ui.widgets.ventes.journal_vente");

// Translucent white, so that the two batch buttons take their tint from the blue header behind
// them.
const QString kBoutonLot = QStringLiteral(
    "QPushButton { background-color: rgba(255,255,255,0.2); color: white; border: none; border-radius: 8px; "
    "font-size: 12px; font-weight: 500; }"
    "QPushButton:hover { background-color: rgba(255,255,255,0.3); }");

} // namespace

// The order matters: `setup_ui` creates the fields that the connections and shortcuts point to,
// and sets their first dates before anything listens, so building the window starts no read.
// `load_ventes` comes last because it reads the date fields and fills the table and the totals.
JournalVenteDialog::JournalVenteDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("📊 Journal des Ventes - PelvorPOS 360"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setFixedSize(1200, 680);
    setModal(true);
    setup_ui();
    setup_connections();
    setup_shortcuts();
    load_ventes();
}

// Blocks until the window closes and gives back the dialog's result code. The dialog lives on the
// stack: its widgets, timers and signal connections end with this call.
int JournalVenteDialog::ouvrir(QWidget* parent)
{
    JournalVenteDialog journal(parent);
    return journal.exec();
}

// Sums whatever list it is given; here that is the filtered one, so the cards follow the filters.
// Turnover counts a sale's full total whether paid or not. A paid sale of 10000 and a partial one
// of 5000 with 2000 remaining give 2 sales, 15000 of turnover, 1 paid sale and 2000 of unpaid
// credit.
StatsJournal JournalVenteDialog::statistiques(const std::vector<FicheVente>& liste)
{
    StatsJournal s;
    for (const auto& v : liste) {
        ++s.total_ventes;
        s.chiffre_affaires += v.total;
        if (v.status == QLatin1String("paid"))
            ++s.ventes_payees;
        s.credits_impayes += v.remaining;
    }
    return s;
}

// ---- building -----------------------------------------------------------------------

void JournalVenteDialog::setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setup_header(layout);

    auto* body = new QFrame;
    // By name: a type rule would also paint every label (a QFrame) of the cards.
    body->setObjectName(QStringLiteral("journalCorps"));
    body->setStyleSheet(QStringLiteral("QFrame#journalCorps { background-color: %1; }").arg(QLatin1String(BG_PRIMARY)));
    auto* body_layout = new QVBoxLayout(body);
    body_layout->setContentsMargins(24, 24, 24, 24);
    body_layout->setSpacing(20);
    stats_widget = new VenteStatsWidget;
    body_layout->addWidget(stats_widget);
    setup_filter_bar(body_layout);
    setup_table(body_layout);
    layout->addWidget(body);

    // Created last among the window's children, hence above them; `show_toast` raises it again at
    // each notice.
    m_toast = new ToastNotification(this);
}

// The window is frameless, so this bar stands in for the title bar: it carries the title and the
// close button, which rejects the dialog as Esc does.
void JournalVenteDialog::setup_header(QVBoxLayout* layout)
{
    auto* header = new QFrame;
    m_header = header;
    header->setFixedHeight(70);
    // A type rule reaches the labels too, since a QLabel is a QFrame; here it does no harm, as
    // they take the same blue as the bar under them.
    header->setStyleSheet(QStringLiteral("QFrame { background-color: %1; }").arg(QLatin1String(PELVOR_BLUE)));
    header->setObjectName(QStringLiteral("journalEntete"));
    glisseur = new GlisseurFenetre(this, {header, this});
    auto* header_layout = new QHBoxLayout(header);
    header_layout->setContentsMargins(24, 0, 24, 0);

    auto* logo = new QLabel;
    logo->setPixmap(icone(QStringLiteral("fa5s.receipt"), QStringLiteral("white")).pixmap(32, 32));
    auto* title = new QLabel(QStringLiteral("Journal des Ventes"));
    title->setStyleSheet(QStringLiteral("QWidget { color: white; font-size: 20px; font-weight: 600; }"));
    auto* subtitle = new QLabel(QStringLiteral("PelvorPOS"));
    subtitle->setStyleSheet(QStringLiteral("QWidget { color: rgba(255,255,255,0.7); font-size: 12px; margin-left: 8px; }"));
    // The labels cover part of the header, so they are registered with `glisseur` as the header
    // itself is.
    for (QLabel* l : {logo, title, subtitle}) {
        glisseur->ajouter(l);
        header_layout->addWidget(l);
    }
    header_layout->addStretch();

    btn_print = new QPushButton(QStringLiteral("  Imprimer"));
    btn_print->setIcon(icone(QStringLiteral("fa5s.print"), QStringLiteral("white")));

    btn_export = new QPushButton(QStringLiteral("  Exporter tout"));
    btn_export->setIcon(icone(QStringLiteral("fa5s.file-pdf"), QStringLiteral("white")));

    btn_fermer = new QPushButton;
    btn_fermer->setIcon(icone(QStringLiteral("fa5s.times"), QStringLiteral("white")));
    btn_fermer->setFixedSize(36, 36);
    btn_print->setStyleSheet(kBoutonLot);
    btn_export->setStyleSheet(kBoutonLot);
    fixer_taille_bouton(btn_print, {110, 40});
    fixer_taille_bouton(btn_export, {120, 40});
    btn_fermer->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: rgba(255, 255, 255, 0.1); border: none; border-radius: 8px; }"
        "QPushButton:hover { background-color: rgba(255, 255, 255, 0.2); }"));
    for (QPushButton* b : {btn_print, btn_export, btn_fermer}) {
        b->setCursor(Qt::PointingHandCursor);
        header_layout->addWidget(b);
    }
    connect(btn_print, &QPushButton::clicked, this, &JournalVenteDialog::print_all);
    connect(btn_export, &QPushButton::clicked, this, &JournalVenteDialog::export_all_pdf);
    connect(btn_fermer, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(header);
}

void JournalVenteDialog::setup_filter_bar(QVBoxLayout* parent_layout)
{
    auto* filter_frame = new QFrame;
    filter_frame->setObjectName(QStringLiteral("journalFiltres"));
    filter_frame->setStyleSheet(QStringLiteral("QFrame#journalFiltres { background-color: %1; border-radius: 12px; "
                                               "border: 1px solid %2; }")
                                    .arg(QLatin1String(SURFACE_WHITE), QLatin1String(BORDER_LIGHT)));
    auto* filter_layout = new QHBoxLayout(filter_frame);
    filter_layout->setContentsMargins(16, 12, 16, 12);
    filter_layout->setSpacing(12);

    search_input = new QLineEdit;
    search_input->setPlaceholderText(QStringLiteral("🔍 Rechercher par client, n° facture..."));
    search_input->setMinimumHeight(40);
    search_input->setStyleSheet(QStringLiteral(
                                    "QLineEdit { border: 1px solid %1; border-radius: 8px; padding: 8px 12px; "
                                    "font-size: 13px; background: white; }"
                                    "QLineEdit:focus { border-color: %2; }")
                                    .arg(QLatin1String(BORDER_LIGHT), QLatin1String(PELVOR_ORANGE)));

    status_filter = new QComboBox;
    // The visible text is for the user; the item's data is the status code that `filter_ventes`
    // compares with `v.status`. The empty code of the first entry means no filter on status, and
    // `reset_filters` counts on that entry being at index 0.
    status_filter->addItem(QStringLiteral("Tous les statuts"), QString());
    status_filter->addItem(QStringLiteral("Payé"), QStringLiteral("paid"));
    status_filter->addItem(QStringLiteral("En attente"), QStringLiteral("pending"));
    status_filter->addItem(QStringLiteral("Partiel"), QStringLiteral("partial"));
    status_filter->setMinimumHeight(40);
    status_filter->setMinimumWidth(140);
    status_filter->setStyleSheet(QStringLiteral(
                                     "QComboBox { border: 1px solid %1; border-radius: 8px; padding: 8px 12px; "
                                     "font-size: 12px; background: white; }"
                                     "QComboBox:hover { border-color: %2; }")
                                     .arg(QLatin1String(BORDER_LIGHT), QLatin1String(PELVOR_ORANGE)));

    const QDate aujourdhui = QDate::currentDate();
    // Builds both date fields alike. The display format is for the eye; the filter formats the
    // dates on its own.
    const auto champ_date = [&](const QDate& d) {
        auto* e = new QDateEdit;
        e->setCalendarPopup(true);
        e->setDate(d);
        e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        e->setMinimumHeight(40);
        e->setFixedWidth(120);
        e->setStyleSheet(QStringLiteral("QDateEdit { border: 1px solid %1; border-radius: 8px; padding: 8px 12px; "
                                        "font-size: 12px; }")
                             .arg(QLatin1String(BORDER_LIGHT)));
        return e;
    };
    // Thirty days back with both ends kept makes 31 days: on 31 January the range starts on 1
    // January. `reset_filters` repeats this offset, so a change here must be made there too.
    date_from = champ_date(aujourdhui.addDays(-30));
    date_to = champ_date(aujourdhui);

    btn_reset = new QPushButton(QStringLiteral("  Réinitialiser"));
    btn_reset->setIcon(icone(QStringLiteral("fa5s.undo-alt"), QLatin1String(TEXT_SECONDARY)));
    btn_reset->setMinimumHeight(40);
    btn_reset->setCursor(Qt::PointingHandCursor);
    btn_reset->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2; "
                                            "border-radius: 8px; padding: 8px 16px; font-size: 12px; color: %3; }"
                                            "QPushButton:hover { background-color: %2; }")
                                 .arg(QLatin1String(BG_PRIMARY), QLatin1String(BORDER_LIGHT),
                                      QLatin1String(TEXT_SECONDARY)));
    connect(btn_reset, &QPushButton::clicked, this, &JournalVenteDialog::reset_filters);

    filter_layout->addWidget(search_input, 2);
    filter_layout->addWidget(status_filter);
    filter_layout->addWidget(date_from);
    filter_layout->addWidget(date_to);
    filter_layout->addWidget(btn_reset);
    parent_layout->addWidget(filter_frame);
}

// The table's signals carry a sale's id, not a record; the slots find the record through
// `vente_affichee`. The stretch of 1 gives the table the height left over by the cards and the
// filter bar.
void JournalVenteDialog::setup_table(QVBoxLayout* parent_layout)
{
    vente_table = new VenteTable;
    connect(vente_table, &VenteTable::view_vente_signal, this, &JournalVenteDialog::on_view_vente);
    connect(vente_table, &VenteTable::print_vente_signal, this, &JournalVenteDialog::on_print_vente);
    connect(vente_table, &VenteTable::export_pdf_signal, this, &JournalVenteDialog::on_export_pdf);
    parent_layout->addWidget(vente_table, 1);
}

// Typing or choosing a status sorts again through the list already in memory; a date goes back to
// the database. The announcements are connected inside a try block, so that if their source
// throws, the window still opens and works, with the connections made before the throw left in
// place.
void JournalVenteDialog::setup_connections()
{
    connect(search_input, &QLineEdit::textChanged, this, &JournalVenteDialog::filter_ventes);
    connect(status_filter, &QComboBox::currentTextChanged, this, &JournalVenteDialog::filter_ventes);
    // A date chooses what is loaded: the range is read again.
    connect(date_from, &QDateEdit::dateChanged, this, [this] { recharger(); });
    // Both dates call `recharger` directly, past the guard of `load_ventes`: a range changed
    // within the 100 ms after a load is read at once instead of being put off.
    connect(date_to, &QDateEdit::dateChanged, this, [this] { recharger(); });

    try {
        auto& module = journal_vente_signals();
        connect(&module, &journal_vente::VenteSignals::vente_ajoutee, this, &JournalVenteDialog::on_vente_ajoutee);
        connect(&module, &journal_vente::VenteSignals::vente_modifiee, this, &JournalVenteDialog::on_vente_modifiee);
        connect(&module, &journal_vente::VenteSignals::paiement_effectue, this,
                &JournalVenteDialog::on_paiement_effectue);
        // Sales and payments recorded anywhere else in the program: queued,
        // so the emitter never waits on the reload.
        auto& hub = global_signals();
        // The queued lambdas have `this` as context, so an announcement still waiting when the
        // window is destroyed is dropped. The slot ignores the id and the map, which is why an
        // empty map is enough.
        connect(&hub.ventes, &::VenteSignals::vente_validee, this,
                [this](qint64 id, const DonneesVente&) { on_vente_ajoutee(id, {}); }, Qt::QueuedConnection);
        connect(&hub.paiements, &PaiementSignals::paiement_client_effectue, this,
                [this](qint64, const DonneesPaiementClient& p) {
                    // A payment tied to no invoice passes 0 as its id; the slot uses the amount
                    // alone.
                    on_paiement_effectue(p.facture_id.value_or(0), p.montant);
                },
                Qt::QueuedConnection);
    } catch (const std::exception& e) {
        get_logger(kLogger)->warn(to_log(QStringLiteral("Journal sans annonces des ventes: ") + QString::fromUtf8(e.what())));
    }
}

// F5 goes through `load_ventes` and its guard, so a key held down does not start a read per
// repeat.
void JournalVenteDialog::setup_shortcuts()
{
    shortcut_f5 = new QShortcut(QKeySequence(QStringLiteral("F5")), this);
    connect(shortcut_f5, &QShortcut::activated, this, &JournalVenteDialog::load_ventes);
    shortcut_ctrl_f = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this);
    connect(shortcut_ctrl_f, &QShortcut::activated, this, [this] { search_input->setFocus(); });
    shortcut_esc = new QShortcut(QKeySequence(QStringLiteral("Esc")), this);
    connect(shortcut_esc, &QShortcut::activated, this, &QDialog::reject);
}

// ---- loading and filtering ------------------------------------------------------------

std::vector<FicheVente> JournalVenteDialog::lire_ventes() const
{
    // A start date after the end date gives an empty list without asking the service: the table
    // empties and the totals fall to zero. Both ends may cross for a moment while the user moves
    // one date, then the other. A failed read throws, and the callers catch it.
    if (date_from->date() > date_to->date())
        return {};
    return get_vente_service().get_ventes_by_date(date_from->date(), date_to->date());
}

// One load at a time, with the guard held for 100 ms after the read. With F5 at 0 ms and sales
// announced at 20 and 60 ms, the first call loads, the two others just set `m_recharger`, and a
// single reload follows when the timer fires: two loads, not three.
void JournalVenteDialog::load_ventes()
{
    if (_processing) {
        // A sale recorded while a load runs must still appear: reload once the
        // guard ends rather than dropping the request.
        m_recharger = true;
        return;
    }
    _processing = true;
    // Counts the loads that start, not the requests merged into a later one, nor the reads made by
    // a date change or a reset.
    ++nombre_chargements;
    recharger([this] {
        // The timer starts once the read is over, or once its error box is closed. With `this` as
        // context it does not fire on a destroyed window.
        QTimer::singleShot(100, this, [this] {
            // The guard falls and the flag is cleared before the new call; otherwise `load_ventes`
            // would find `_processing` still set, note one more request and return without
            // loading.
            _processing = false;
            if (m_recharger) {
                m_recharger = false;
                load_ventes();
            }
        });
    });
}

// Reads the range, then filters and redraws. `apres` may be empty; when given, it runs after a
// success at once, and after a failure when the error box is closed. `load_ventes` needs it on
// both paths, since that is what releases its guard.
void JournalVenteDialog::recharger(const std::function<void()>& apres)
{
    try {
        // If the read throws, the assignment does not take place: `ventes` and the table keep what
        // they showed before.
        ventes = lire_ventes();
        filter_ventes();
    } catch (const std::exception& e) {
        auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Erreur"),
                                    QStringLiteral("Erreur chargement: ")
                                        + traduire_erreur_db(e, QStringLiteral("la liste des ventes n'a pas été lue")),
                                    QMessageBox::Ok, this);
        // The database's error text may hold characters that look like mark-up; plain text shows
        // them as they are.
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        if (apres)
            connect(box, &QMessageBox::finished, this, apres);
        // `open` returns at once, unlike `exec`, so the box must outlive this function: it is on
        // the heap and deletes itself when closed. While it stands, the guard of `load_ventes` is
        // still held, so new sales do not pile up error boxes.
        box->open();
        return;
    }
    if (apres)
        apres();
}

// Rebuilds `filtered_ventes` from `ventes` without reading the database, then redraws the table
// and the totals. It overwrites the records in place, so a pointer or reference into the list must
// not be kept across a call.
void JournalVenteDialog::filter_ventes()
{
    const QString recherche = lire_texte(search_input->text()).toLower();
    const QString statut = status_filter->currentData().toString();
    // Year, month, day with leading zeros: in that form the order of the text is the order of the
    // calendar, so the bounds can be compared as strings.
    const QString debut = date_from->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString fin = date_to->date().toString(QStringLiteral("yyyy-MM-dd"));

    // Each pass writes over the records of the previous one (and those kept
    // in reserve): a copy into a record reuses its storage.
    size_t n = 0;
    // `n` is the count kept in this pass; slots before it are new, slots from it on are left from
    // the last pass. When the slots run out, a record comes back from the reserve to be written
    // over, and a new one is made if the reserve is empty.
    const auto garder = [&](const FicheVente& v) {
        if (n == filtered_ventes.size()) {
            if (m_reserve.empty()) {
                filtered_ventes.push_back(v);
                ++n;
                return;
            }
            filtered_ventes.push_back(std::move(m_reserve.back()));
            m_reserve.pop_back();
        }
        filtered_ventes[n++] = v;
    };
    // Compared without case: no lower-cased copy of every record at each
    // keystroke. The ticket's "VTE-1" finds the sale as its "FAC-0001" does.
    for (const auto& v : ventes) {
        if (!VenteService::correspond_a_la_recherche(v, recherche))
            continue;
        if (!statut.isEmpty() && v.status != statut)
            continue;
        if (v.date < debut || v.date > fin)
            continue;
        garder(v);
    }
    // Surplus records move to the reserve instead of being destroyed. If 5 were shown and 2 match
    // now, 3 go there; if the next keystroke matches 4, two come back. What a reserved record
    // holds is stale and must not be read.
    while (filtered_ventes.size() > n) {
        m_reserve.push_back(std::move(filtered_ventes.back()));
        filtered_ventes.pop_back();
    }
    refresh_table();
    update_stats(statistiques(filtered_ventes));
}

void JournalVenteDialog::update_stats(const StatsJournal& s)
{
    stats_widget->update_all(s.total_ventes, s.chiffre_affaires, s.ventes_payees, s.credits_impayes);
}

void JournalVenteDialog::refresh_table()
{
    // Emptied first, since the rows are added again from the start on each call.
    vente_table->clear_all();
    for (const auto& v : filtered_ventes)
        vente_table->add_vente(v);
    // Table and cards in the same frame.
    vente_table->afficher_maintenant();
}

void JournalVenteDialog::reset_filters()
{
    {
        // Without the blockers, clearing the fields would set off a filter for the text, another
        // for the status and a database read for each date. They end with this block, before the
        // single read below.
        const QSignalBlocker b1(search_input), b2(status_filter), b3(date_from), b4(date_to);
        search_input->clear();
        status_filter->setCurrentIndex(0);
        date_from->setDate(QDate::currentDate().addDays(-30));
        date_to->setDate(QDate::currentDate());
    }
    try {
        // Read here rather than through `recharger`, so that a failure is told by a toast and the
        // success notice is shown after a real read.
        ventes = lire_ventes();
    } catch (const std::exception& e) {
        // The fields are already back to their defaults, so the old list is filtered again to
        // match them, even though the read failed.
        filter_ventes();
        show_toast(traduire_erreur_db(e, QStringLiteral("la liste des ventes n'a pas été lue")), true);
        return;
    }
    filter_ventes();
    show_toast(QStringLiteral("✅ Filtres réinitialisés"));
}

// Searches the displayed sales, not the whole of `ventes`. The pointer aims into `filtered_ventes`
// and holds until the next filter pass; a caller that opens a window or runs longer takes a copy.
// Null when the sale is no longer shown.
const FicheVente* JournalVenteDialog::vente_affichee(qint64 vente_id) const
{
    for (const auto& v : filtered_ventes)
        if (v.id == vente_id)
            return &v;
    return nullptr;
}

void JournalVenteDialog::on_view_vente(qint64 vente_id)
{
    // Null if a reload or a filter took the sale away since its row was drawn; the click then does
    // nothing.
    const FicheVente* v = vente_affichee(vente_id);
    if (!v)
        return;
    const FicheVente copie = *v;   // the list may be reloaded while the details are open
    VenteDetailsDialog details(copie, this);
    details.exec();
}

// ---- notices, printing and export ------------------------------------------------------

void JournalVenteDialog::show_toast(const QString& message, bool erreur)
{
    platform::console(QStringLiteral("🔔 ") + message);
    // The last notice is kept whole, with its mark, and its kind beside it; the toast may show a
    // shorter text.
    m_dernier_message = message;
    m_dernier_erreur = erreur;
    QString texte = message;
    // The check mark is one UTF-16 unit and the space another, hence 2: "✅ Vente modifiée" is
    // shown as "Vente modifiée". Other marks, such as the one of a payment, stay in the text.
    if (texte.startsWith(QStringLiteral("✅ ")))
        texte = texte.mid(2);   // the toast puts its own mark
    m_toast->show_toast(texte, erreur ? ToastNotification::Genre::Erreur : ToastNotification::Genre::Succes);
    m_toast->raise();
}

void JournalVenteDialog::print_invoice(const FicheVente& vente)
{
    const SortieFacture s = imprimer_facture(vente, this);
    if (s.ok)
        show_toast(annonce_d_impression(vente, s));
    else if (!s.message.isEmpty())   // empty: the user closed the print dialog
        show_toast(s.message, true);
}

// No dialog comes before this export, so a failure is told whatever its message, unlike a print
// that the user can cancel.
void JournalVenteDialog::export_pdf(const FicheVente& vente)
{
    const SortieFacture s = exporter_facture_pdf(vente);
    if (s.ok)
        show_toast(QStringLiteral("PDF enregistré : %1").arg(QDir::toNativeSeparators(s.chemin)));
    else
        show_toast(s.message, true);
}

void JournalVenteDialog::on_print_vente(qint64 vente_id)
{
    // The temporary copy lives until `print_invoice` returns. The print dialog runs an event loop,
    // in which a reload could write over the record in the list.
    if (const FicheVente* v = vente_affichee(vente_id))
        print_invoice(FicheVente(*v));
}

void JournalVenteDialog::on_export_pdf(qint64 vente_id)
{
    if (const FicheVente* v = vente_affichee(vente_id))
        export_pdf(FicheVente(*v));
}

namespace {

// Where each invoice of a batch to files goes: its export's name, in the
// folder of the file the print dialog named.
std::vector<QString> fichiers_du_lot(const std::vector<FicheVente>& liste, const QDir& dossier)
{
    // Keeps the list's order: file i belongs to invoice i, and `print_all` relies on it. The
    // folder of the export path is dropped and just its file name used.
    std::vector<QString> fichiers;
    fichiers.reserve(liste.size());
    for (const auto& v : liste)
        fichiers.push_back(dossier.filePath(QFileInfo(chemin_pdf_facture(v)).fileName()));
    return fichiers;
}

// The first of the batch's files whose name a folder takes, said before
// anything is written: the batch would stop there once the files before it
// were written. Empty when none.
QString dossier_a_la_place(const std::vector<QString>& fichiers)
{
    for (const QString& f : fichiers)
        if (QFileInfo(f).isDir())
            return QStringLiteral("« %1 » est un dossier : aucune facture n'a été enregistrée.")
                .arg(QDir::toNativeSeparators(f));
    return {};
}

// The batch's files that stand already, but the one the user named in the
// print dialog (Qt's dialog asked about that one).
int fichiers_deja_la(const std::vector<QString>& fichiers, const QString& nomme)
{
    // Made absolute on both sides, so that a relative name typed in the dialog still equals its
    // file in the batch.
    const QString nomme_absolu = QFileInfo(nomme).absoluteFilePath();
    int n = 0;
    for (const QString& f : fichiers) {
        const QFileInfo info(f);
        // `exists` follows a link and says no for one whose target is gone; `isSymLink` counts
        // that name as taken too. With three files of which two stand, one being the file named in
        // the dialog, the result is 1.
        if (info.absoluteFilePath() != nomme_absolu && (info.exists() || info.isSymLink()))
            ++n;
    }
    return n;
}

} // namespace

// True on an explicit click on "Remplacer" alone. "Annuler" is both the default and the escape
// button, so Return or Esc pressed in haste leaves the files as they are.
bool JournalVenteDialog::remplacer_les_factures(int existantes, int total, const QString& dossier)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Factures existantes"), QString(), QMessageBox::NoButton,
                    this);
    boite::ecrire(box, boite::Phrase(QStringLiteral("%1 des %2 factures existent déjà dans « %3 » : les remplacer ?"),
                                     QString::number(existantes), QString::number(total),
                                     boite::Nom{QDir::toNativeSeparators(dossier)}));
    QPushButton* remplacer = box.addButton(QStringLiteral("Remplacer"), QMessageBox::AcceptRole);
    QPushButton* annuler = box.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
    box.setDefaultButton(annuler);
    box.setEscapeButton(annuler);
    box.exec();
    // The buttons are custom ones, so the answer is read from the clicked button, not from the
    // value of `exec`.
    return box.clickedButton() == remplacer;
}

// Prints the displayed sales one by one on a single printer, or into one file each when the dialog
// chose a file. The checks on the files come before the first write; after that, the first failure
// stops the batch, and the invoices already done stay done.
void JournalVenteDialog::print_all()
{
    // Must come before `liste.front()` below, which is undefined on an empty list.
    if (filtered_ventes.empty()) {
        show_toast(QStringLiteral("Aucune vente à imprimer"), true);
        return;
    }
    // A copy, because the dialogs below run event loops: a sale announced meanwhile reloads
    // `filtered_ventes`, and the batch must keep the invoices the user saw when clicking.
    const std::vector<FicheVente> liste = filtered_ventes;
    // One printer picked for the whole batch; with none, the dialog's file
    // names the folder, and each invoice is a file of its own there, as its
    // export names it (one file for all would keep the last invoice only).
    QPrinter imprimante(QPrinter::HighResolution);
    const impression_a4::Choix choix =
        impression_a4::choisir_imprimante(this, imprimante, chemin_pdf_facture(liste.front()));
    if (!choix.ok) {
        if (!choix.message.isEmpty())
            show_toast(choix.message, true);
        return;
    }
    // Decided once, before the loop changes the output name. The folder on the next line has a
    // meaning just for files; with a real printer it is not used.
    const bool vers_fichiers = imprimante.outputFormat() != QPrinter::NativeFormat;
    const QDir dossier = QFileInfo(imprimante.outputFileName()).absoluteDir();
    const std::vector<QString> fichiers = vers_fichiers ? fichiers_du_lot(liste, dossier) : std::vector<QString>{};
    // Nothing written before the answer: files the user did not name are
    // replaced only once asked.
    if (vers_fichiers) {
        if (const QString dossier_pris = dossier_a_la_place(fichiers); !dossier_pris.isEmpty()) {
            show_toast(dossier_pris, true);
            return;
        }
        const int existantes = fichiers_deja_la(fichiers, imprimante.outputFileName());
        if (existantes > 0 && !remplacer_les_factures(existantes, int(liste.size()), dossier.absolutePath())) {
            show_toast(QStringLiteral("Aucune facture enregistrée."));
            return;
        }
    }
    int faites = 0;
    for (size_t i = 0; i < liste.size(); ++i) {
        // Left alone for a real printer: giving QPrinter a file name would turn its output from
        // the printer to a file.
        if (vers_fichiers)
            imprimante.setOutputFileName(fichiers[i]);
        const SortieFacture s = imprimer_facture(liste[i], imprimante);
        if (!s.ok) {
            // With nothing done, the error stands alone. If the third of 5 fails, the notice says
            // 2 out of 5, then the reason. The message is put in last, so a "%1" inside it is not
            // taken for a place to fill.
            show_toast(faites == 0 ? s.message
                                   : (vers_fichiers ? QStringLiteral("%1 facture(s) enregistrée(s) sur %2 ; arrêt : %3")
                                                    : QStringLiteral("%1 facture(s) imprimée(s) sur %2 ; arrêt : %3"))
                                         .arg(faites)
                                         .arg(liste.size())
                                         .arg(s.message),
                       true);
            return;
        }
        ++faites;
    }
    show_toast(vers_fichiers ? QStringLiteral("%1 facture(s) enregistrée(s) dans « %2 »")
                                   .arg(faites)
                                   .arg(QDir::toNativeSeparators(dossier.absolutePath()))
                             : QStringLiteral("%1 facture(s) envoyée(s) à l'imprimante « %2 »")
                                   .arg(faites)
                                   .arg(imprimante.printerName()));
}

// Same batch without a dialog: the files go where the single export puts them. It stops at the
// first failure and tells how many were written before it.
void JournalVenteDialog::export_all_pdf()
{
    if (filtered_ventes.empty()) {
        show_toast(QStringLiteral("Aucune vente à exporter"), true);
        return;
    }
    const std::vector<FicheVente> liste = filtered_ventes;
    int faites = 0;
    QString dossier;
    for (const auto& v : liste) {
        const SortieFacture s = exporter_facture_pdf(v);
        if (!s.ok) {
            show_toast(faites == 0 ? s.message
                                   : QStringLiteral("%1 facture(s) exportée(s) sur %2 ; arrêt : %3")
                                         .arg(faites)
                                         .arg(liste.size())
                                         .arg(s.message),
                       true);
            return;
        }
        // Taken from the path really written; the final notice names the folder of the last file.
        // It is set by then, since the list is not empty and a failure returns earlier.
        dossier = QFileInfo(s.chemin).absolutePath();
        ++faites;
    }
    show_toast(QStringLiteral("%1 facture(s) exportée(s) en PDF dans %2").arg(faites).arg(QDir::toNativeSeparators(dossier)));
}

// Reloads the whole list instead of adding a row, so the filters still apply: a sale outside them
// is announced but not shown. If a load is under way, the notice comes first and the row follows
// with the delayed reload.
void JournalVenteDialog::on_vente_ajoutee(qint64, const QVariantMap&)
{
    load_ventes();
    show_toast(QStringLiteral("✅ Nouvelle vente enregistrée"));
}

void JournalVenteDialog::on_vente_modifiee(qint64, const QVariantMap&)
{
    load_ventes();
    show_toast(QStringLiteral("✅ Vente modifiée"));
}

// A payment changes the status and what remains due on a sale, hence a fresh read. The amount
// serves the notice alone.
void JournalVenteDialog::on_paiement_effectue(qint64, double montant)
{
    load_ventes();
    show_toast(QStringLiteral("💰 Paiement de %1 FCFA enregistré").arg(grouped_comma(montant)));
}

