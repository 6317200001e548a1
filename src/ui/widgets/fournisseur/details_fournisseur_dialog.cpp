/*
 * Builds the window in code, then fills it from one query: charger_factures reads the invoices of
 * the period chosen in the combo, keeps them in `factures`, writes the text cells of each row and
 * leaves the last column to materialiser_ligne. That method finds its invoice by row number, so
 * the table and `factures` must keep the same order and change together. A payment, or a debt
 * signal for this supplier, does not patch a row: it runs charger_factures again, so that rows,
 * buttons and total come from the same read.
 */
#include "ui/widgets/fournisseur/details_fournisseur_dialog.h"

#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/signals/fournisseur_signals.h"
#include "core/utils/texte_saisi.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"
#include "ui/widgets/barre_titre.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/components/lignes_visibles.h"
#include "ui/widgets/etiquette_elidee.h"
#include "ui/widgets/fournisseur/fournisseur_dialog.h"
#include "ui/widgets/fournisseur/paiement_dette_dialog.h"
#include "ui/widgets/glisseur_fenetre.h"
#include "ui/widgets/texte_en_bulle.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace theme;

namespace fournisseur {

namespace {

// The widest a column of the invoices gets: the supplier's own number is a
// stored text, cut with "…" beyond it (whole in its tooltip); every other
// column's figures and words stay well within it.
constexpr int LARGEUR_MAXIMALE_D_UNE_COLONNE = 200;

// Reads the bytes as Latin-1, which suits colour constants and plain identifiers. Text with emoji
// or the "…" sign must go through QStringLiteral instead.
QString L(const char* c)
{
    return QLatin1String(c);
}

// A status word and the colour it is drawn in. `couleur` is borrowed, not owned: statut() points
// it at the theme's constants, so nothing frees it.
struct Statut {
    QString texte;
    const char* couleur;
};

// The rest is tested before the amount paid, and the order matters: an invoice with nothing left
// to pay is settled even if Montant_Paye is 0, and so is one whose rest is below zero. With 4,000
// left, 6,000 already paid gives "Partielle" and 0 paid gives "Impayée".
Statut statut(const Facture& f)
{
    if (f.Montant_Restant() <= 0)
        return {QStringLiteral("✅ Payée"), PELVOR_GREEN};
    if (f.Montant_Paye > 0)
        return {QStringLiteral("⏳ Partielle"), PELVOR_ORANGE};
    return {QStringLiteral("❌ Impayée"), PELVOR_RED};
}

// The single source for the combo's items and for get_dates_periode, which finds a period again by
// its text. Each text must therefore be unique, and rewording one here changes both sides at once.
// The list is built on the first call and kept, so returning a reference is sound.
const QList<QPair<QString, Periode>>& periodes()
{
    static const QList<QPair<QString, Periode>> p = {
        {QStringLiteral("Toutes"), Periode::Toutes},
        {QStringLiteral("Aujourd'hui"), Periode::Aujourdhui},
        {QStringLiteral("Cette semaine"), Periode::CetteSemaine},
        {QStringLiteral("Ce mois"), Periode::CeMois},
        {QStringLiteral("Cette année"), Periode::CetteAnnee},
    };
    return p;
}

// The cell widgets of a row exist only once the row has been in view: a
// supplier with thousands of purchases opens at once.
class RangeesVisibles : public QObject {
public:
    // The table is the QObject parent, so this helper dies with it and the caller keeps no
    // pointer. The viewport is watched because its size decides how many rows are seen; scrolling
    // does not resize it, hence the separate connection to the scroll bar.
    RangeesVisibles(QTableWidget* table, std::function<void()> materialiser)
        : QObject(table), m_materialiser(std::move(materialiser))
    {
        table->viewport()->installEventFilter(this);
        connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { m_materialiser(); });
    }

protected:
    // Only listens: the event goes on to the base class, which does not consume it, so the
    // viewport still handles its own resize or show. The callback may run many times for the same
    // rows and must put up with that, as materialiser_ligne does.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            m_materialiser();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_materialiser;
};

} // namespace

// The member is a copy of the caller's supplier, so a debt signal can change its balance here
// without touching the list it came from.
DetailsFournisseurDialog::DetailsFournisseurDialog(const Fournisseur& f, QWidget* parent,
                                                   std::optional<qint64> utilisateur_id)
    : QDialog(parent)
    , fournisseur(f)
    , m_utilisateur_id(utilisateur_id)
{
    setWindowTitle(QStringLiteral("📁 Détail - ") + isole(fournisseur.Nom_Fournisseur));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setFixedSize(850, 650);
    setModal(true);
    // The order counts: the load reads periode_combo and writes to the table and the total label,
    // and all three are made by setup_ui.
    setup_ui();
    connecter_signaux();
    charger_factures();
}

DetailsFournisseurDialog::~DetailsFournisseurDialog() = default;

// ---- structure ---------------------------------------------------------------------

void DetailsFournisseurDialog::setup_ui()
{
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);
    main_layout->addWidget(_create_header());

    auto* body = new QFrame(this);
    body->setObjectName(QStringLiteral("corps"));
    body->setStyleSheet(QStringLiteral("QFrame#corps { background-color: %1; }").arg(L(BG_PRIMARY)));
    auto* body_layout = new QVBoxLayout(body);
    body_layout->setSpacing(15);
    body_layout->addWidget(_create_info_frame());
    body_layout->addWidget(_create_filter_frame());

    // Starts with no rows, since each load sets the count. Columns 0 to 5 hold text items; column
    // 6 holds a widget set row by row.
    table = new QTableWidget(0, 7, body);
    // What it shows is read from the books or the shop file: a cell typed
    // over would show a figure nothing holds.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setHorizontalHeaderLabels({QStringLiteral("N° FACTURE"), QStringLiteral("DATE"), QStringLiteral("N° FOURNISSEUR"),
                                      QStringLiteral("TOTAL"), QStringLiteral("RESTE"), QStringLiteral("STATUT"),
                                      QStringLiteral("ACTION")});
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    // The pay buttons take their look from the table: one sheet for them all.
    // Vertical item padding would shrink the cell widgets: height comes from the rows.
    table->setStyleSheet(QStringLiteral("QTableWidget { background-color: %1; border: 1px solid %2; border-radius: 10px;"
                                        " gridline-color: transparent; font-size: 12px; }"
                                        "QTableWidget::item { padding: 0 8px; border-bottom: 1px solid %3; }"
                                        "QHeaderView::section { background-color: %4; color: %5; padding: 12px 8px;"
                                        " font-weight: 600; border: none; }"
                                        "QPushButton#btn_payer { background-color: %6; color: white; border: none;"
                                        " border-radius: 5px; font-size: 11px; font-weight: bold; padding: 5px 10px; }"
                                        "QPushButton#btn_payer:hover { background-color: #059669; }")
                             .arg(L(SURFACE_WHITE), L(BORDER_LIGHT), teinte(L(BORDER_LIGHT), QStringLiteral("30")),
                                  L(BG_PRIMARY), L(TEXT_SECONDARY), L(PELVOR_GREEN)));
    QHeaderView* h = table->horizontalHeader();
    // Column 6 is left out: it is sized by the stretch set on the last section below.
    for (int c = 0; c < 6; ++c)
        h->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    h->setMaximumSectionSize(LARGEUR_MAXIMALE_D_UNE_COLONNE);
    // A supplier number too wide for its column is then cut on its one line instead of being
    // broken over several lines in a row of fixed height.
    table->setWordWrap(false);
    // The action cells are made as rows come into view: the column takes
    // the width left, so the header has no empty end.
    h->setMinimumSectionSize(60);
    // Widths from the rows in view and 300 more: measuring every row of a
    // supplier with thousands of purchases costs more than the query.
    h->setResizeContentsPrecision(300);
    h->setStretchLastSection(true);
    // The pay button needs 30 px and its layout adds 2 px above and below, 34 in all, which leaves
    // 11 px to spare in a row of 45.
    table->verticalHeader()->setDefaultSectionSize(45);
    table->verticalHeader()->setVisible(false);
    // Needs no variable, as the table owns it. If the viewport is resized or shown before a load
    // has succeeded, `factures` is empty and materialiser_ligne returns for any row it is given.
    new RangeesVisibles(table, [this] { materialiser_visibles(); });
    body_layout->addWidget(table, 1);
    body_layout->addWidget(_create_total_frame());
    main_layout->addWidget(body);
}

QWidget* DetailsFournisseurDialog::_create_header()
{
    const BarreTitre barre = creer_barre_titre(this, QStringLiteral("fa5s.building"), QStringLiteral("DOSSIER FOURNISSEUR"),
                                               {.hauteur = 60, .marge = 15, .taille_icone = 24, .taille_titre = 16,
                                                .taille_fermer = 30, .rayon = 10});
    close_btn = barre.fermer;
    glisseur = new GlisseurFenetre(this, {barre.cadre, this});
    return barre.cadre;
}

// These labels are written once and no pointer to them is kept, so reloading the invoices leaves
// the identity as it was when the window opened.
QWidget* DetailsFournisseurDialog::_create_info_frame()
{
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("identite"));
    frame->setStyleSheet(QStringLiteral("QFrame#identite { background-color: %1; border-radius: 10px; border: 1px solid %2;"
                                        " padding: 5px; }")
                             .arg(L(SURFACE_WHITE), L(BORDER_LIGHT)));
    auto* layout = new QVBoxLayout(frame);
    auto* nom_label = new EtiquetteElidee(QStringLiteral("🏢 ") + fournisseur.Nom_Fournisseur, frame);
    nom_label->setObjectName(QStringLiteral("nom_label"));
    nom_label->setStyleSheet(QStringLiteral("QWidget { font-size: 18px; font-weight: bold; color: %1; }").arg(L(PELVOR_BLUE)));
    layout->addWidget(nom_label);
    // Lays out one row from tuples of object name, prefix, value and colour. With a phone but no
    // contact, the row holds one label and the stretch; with neither, it holds the stretch alone
    // and shows nothing.
    auto rangee = [&](std::initializer_list<std::tuple<const char*, QString, QString, const char*>> champs) {
        auto* row = new QHBoxLayout;
        for (const auto& [nom, prefixe, valeur, couleur] : champs) {
            if (valeur.isEmpty())
                continue;   // an empty field shows nothing, not even its prefix
            // A stored text, drawn as typed and cut to its room (an address
            // of several lines on its one line).
            auto* l = new EtiquetteElidee(prefixe + valeur, frame);
            // The stretch at the end of the row takes the spare width, so a label gets about what
            // it asks for. Without this request it would be cut after a few characters. The name
            // above needs none, being alone on its line.
            l->set_caracteres_voulus(EtiquetteElidee::CARACTERES_D_UNE_LIGNE_NOMMEE);
            l->setObjectName(QLatin1String(nom));
            l->setStyleSheet(QStringLiteral("QWidget { color: %1; }").arg(L(couleur)));
            row->addWidget(l);
        }
        row->addStretch();
        layout->addLayout(row);
    };
    rangee({{"tel", QStringLiteral("📞 "), fournisseur.Telephone, TEXT_PRIMARY},
            {"contact", QStringLiteral("👤 "), fournisseur.Contact, TEXT_PRIMARY}});
    rangee({{"email", QStringLiteral("✉️ "), fournisseur.Email, TEXT_SECONDARY},
            {"adresse", QStringLiteral("📍 "), fournisseur.Adresse, TEXT_SECONDARY}});
    return frame;
}

// The combo and the refresh button both end in charger_factures, which reads the period from the
// combo itself, so neither passes it on. Choosing the period already shown changes no text and
// loads nothing; the button is the way to read it again.
QWidget* DetailsFournisseurDialog::_create_filter_frame()
{
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("filtre"));
    frame->setStyleSheet(QStringLiteral("QFrame#filtre { background-color: %1; border-radius: 10px; border: 1px solid %2;"
                                        " padding: 4px; }")
                             .arg(L(SURFACE_WHITE), L(BORDER_LIGHT)));
    auto* layout = new QHBoxLayout(frame);
    layout->addWidget(new QLabel(QStringLiteral("📅 Période:"), frame));
    periode_combo = new QComboBox(frame);
    for (const auto& [texte, p] : periodes())
        periode_combo->addItem(texte, int(p));
    periode_combo->setMinimumHeight(35);
    periode_combo->setMinimumWidth(160);
    // Connected once filled: filling starts no load.
    connect(periode_combo, &QComboBox::currentTextChanged, this, [this] { charger_factures(); });
    layout->addWidget(periode_combo);
    layout->addStretch();
    refresh_btn = new QPushButton(frame);
    refresh_btn->setIcon(icone(QStringLiteral("fa5s.sync-alt"), L(PELVOR_BLUE)));
    refresh_btn->setToolTip(QStringLiteral("Rafraîchir"));
    refresh_btn->setFixedSize(35, 35);
    refresh_btn->setCursor(Qt::PointingHandCursor);
    refresh_btn->setStyleSheet(QStringLiteral("QWidget { border: none; }"));
    connect(refresh_btn, &QPushButton::clicked, this, [this] { charger_factures(); });
    layout->addWidget(refresh_btn);
    return frame;
}

// The figure first written is the supplier's stored balance. The load that ends the constructor
// replaces it with the sum owed on the invoices listed, so the stored balance stays in view only
// if that load fails.
QWidget* DetailsFournisseurDialog::_create_total_frame()
{
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("total"));
    frame->setStyleSheet(QStringLiteral("QFrame#total { background-color: %1; border-radius: 10px; border: 1px solid %2;"
                                        " padding: 5px; }")
                             .arg(teinte(L(PELVOR_RED), QStringLiteral("10")), L(PELVOR_RED)));
    auto* layout = new QHBoxLayout(frame);
    auto* icon = new QLabel(frame);
    icon->setPixmap(icone(QStringLiteral("fa5s.exclamation-triangle"), L(PELVOR_RED)).pixmap(24, 24));
    total_dette_label = new QLabel(QStringLiteral("Dette totale: ") + grouped_comma_fcfa(fournisseur.solde_dette), frame);
    total_dette_label->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 16px; font-weight: bold; }").arg(L(PELVOR_RED)));
    layout->addWidget(icon);
    layout->addWidget(total_dette_label);
    layout->addStretch();
    return frame;
}

// ---- invoices ----------------------------------------------------------------------

BornesPeriode DetailsFournisseurDialog::get_dates_periode(const QString& periode)
{
    // The match is on the exact text of the item. The clock is asked at each call, so a window
    // left open overnight is not tied to the day it was opened.
    for (const auto& [texte, p] : periodes())
        if (texte == periode)
            return bornes_periode(p, horloge_periodes()());
    // Text that matches no item gives empty bounds, which charger_factures takes as no date limit
    // at all.
    return {};
}

void DetailsFournisseurDialog::charger_factures()
{
    // Read into a local first: if the query throws, `factures` still matches the rows and buttons
    // on screen, and nombre_chargements does not move.
    std::vector<Facture> lues;
    try {
        const BornesPeriode b = get_dates_periode(periode_combo->currentText());
        // The conditions and `binds` must grow together, because the values fill the "?" marks in
        // order: the supplier, then the first day if there is one, then the last.
        QString where = QStringLiteral("\"ID_Fournisseur\" = ? AND \"Type_Facture\" = 'ACHAT'");
        QVariantList binds{fournisseur.ID_Fournisseur};
        // Day bounds on the date part of the stamp: the last day is whole.
        if (b.debut) {
            where += QStringLiteral(" AND substr(\"Date_Facture\", 1, 10) >= ?");
            // Year, month and day are padded with zeros, so text in this form sorts in date order
            // and the string comparison made by the query is a comparison of dates.
            binds << b.debut->toString(QStringLiteral("yyyy-MM-dd"));
        }
        if (b.fin) {
            where += QStringLiteral(" AND substr(\"Date_Facture\", 1, 10) <= ?");
            binds << b.fin->toString(QStringLiteral("yyyy-MM-dd"));
        }
        // Nothing is written, hence the read lock. The rebuild below and the error box in the
        // catch both come after session_scope has ended, so neither holds the database while the
        // user reads or the table fills.
        lues = session_scope(
            [&](Session& s) { return Facture::mapper().select(s, where, binds, QStringLiteral("\"Date_Facture\" DESC")); },
            Verrou::Lecture);
    } catch (const std::exception& e) {
        // The table and the total keep what they showed.
        boite::critical(this, QStringLiteral("Erreur"),
                              traduire_erreur_db(e, QStringLiteral("les factures du fournisseur n'ont pas été lues"),
                                                 QStringLiteral("DetailsFournisseurDialog::charger_factures")));
        return;
    }

    // Replaced before the rows are touched: changing the row count can move the scroll bar, which
    // calls materialiser_visibles, and any button made then must come from the new list.
    factures = std::move(lues);
    ++nombre_chargements;
    const int n = int(factures.size());
    // Sized to contents once the rows are in: with the mode on, every item
    // put in would measure the whole column again.
    QHeaderView* h = table->horizontalHeader();
    for (int c = 0; c < 6; ++c)
        h->setSectionResizeMode(c, QHeaderView::Interactive);
    // Holds back repainting until the fill is over. Nothing between here and the call that turns
    // it on again may return early, or the table would stay frozen.
    table->setUpdatesEnabled(false);
    // Rows dropped, not only emptied: their action cells (and the rest each
    // pay button holds) go with them.
    table->setRowCount(0);
    table->setRowCount(n);
    double total_dette = 0.0;
    QFont gras;
    gras.setBold(true);
    for (int row = 0; row < n; ++row) {
        const Facture& f = factures[size_t(row)];
        const double reste = f.Montant_Restant();
        // The number is padded to at least four digits: 42 shows as FAC-0042, while 12345 stays
        // FAC-12345. The real id goes with the item as user data, so nobody has to parse the text.
        auto* numero = new QTableWidgetItem(QStringLiteral("FAC-%1").arg(f.ID_Facture, 4, 10, QLatin1Char('0')));
        numero->setData(Qt::UserRole, f.ID_Facture);
        // setItem hands the item over to the table, which deletes it when the row goes. The same
        // holds for the other cells.
        table->setItem(row, 0, numero);
        table->setItem(row, 1, new QTableWidgetItem(FournisseurDialog::date_facture(f.Date_Facture)));
        // A stored "-" counts as no number, just like an empty one: both show a plain dash, with
        // neither the blue colour nor a tooltip.
        const bool sans_numero =
            f.numero_facture_fournisseur.isEmpty() || f.numero_facture_fournisseur == QLatin1String("-");
        auto* num_f = new QTableWidgetItem(sans_numero ? QStringLiteral("-") : f.numero_facture_fournisseur);
        if (!sans_numero) {
            num_f->setForeground(QColor(L(PELVOR_BLUE)));
            num_f->setToolTip(texte_en_bulle(f.numero_facture_fournisseur));
        }
        table->setItem(row, 2, num_f);
        auto* total = new QTableWidgetItem(grouped_comma_fcfa(f.Total_Montant));
        total->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, 3, total);
        auto* reste_item = new QTableWidgetItem(grouped_comma_fcfa(reste));
        reste_item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        reste_item->setForeground(QColor(L(PELVOR_RED)));
        reste_item->setFont(gras);
        table->setItem(row, 4, reste_item);
        const Statut st = statut(f);
        auto* statut_item = new QTableWidgetItem(st.texte);
        statut_item->setForeground(QColor(L(st.couleur)));
        table->setItem(row, 5, statut_item);
        // An overpaid invoice must not lower what is owed on the others: rests of 5,000 and -1,000
        // add up to 5,000, not 4,000.
        if (reste > 0)
            total_dette += reste;
    }
    for (int c = 0; c < 6; ++c)
        h->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    table->setUpdatesEnabled(true);
    // Called by hand because a reload may neither resize nor scroll the viewport, and the new rows
    // in view would then get no button.
    materialiser_visibles();

    // The sum covers the rows listed, so it moves with the period chosen. Both branches set the
    // colour as well as the text, since the same label must turn from red to green once the last
    // rest is paid, and back again.
    if (total_dette > 0) {
        total_dette_label->setText(QStringLiteral("Dette totale: ") + grouped_comma_fcfa(total_dette));
        total_dette_label->setStyleSheet(
            QStringLiteral("QWidget { color: %1; font-size: 16px; font-weight: bold; }").arg(L(PELVOR_RED)));
    } else {
        total_dette_label->setText(QStringLiteral("✅ Aucune dette"));
        total_dette_label->setStyleSheet(
            QStringLiteral("QWidget { color: %1; font-size: 16px; font-weight: bold; }").arg(L(PELVOR_GREEN)));
    }
}

void DetailsFournisseurDialog::materialiser_visibles()
{
    // The two bounds are row numbers and both are included; with no result there is nothing to
    // make.
    if (const auto vues = lignes_visibles(table))
        for (int r = vues->first; r <= vues->second; ++r)
            materialiser_ligne(r);
}

void DetailsFournisseurDialog::materialiser_ligne(int row)
{
    // Can be called again and again for the same row: one that already has its widget is left
    // alone, so scrolling back makes no second button. Rows outside `factures` are refused before
    // it is indexed.
    if (row < 0 || row >= int(factures.size()) || table->cellWidget(row, 6))
        return;
    const Facture& f = factures[size_t(row)];
    if (f.Montant_Restant() > 0) {
        table->setCellWidget(row, 6, _create_payer_button(f));
    } else {
        // An empty widget marks the row as done. Without it cellWidget would stay null and a
        // settled invoice would be looked at again on each scroll. Its size is the pay button's
        // minimum.
        auto* vide = new QWidget;
        vide->setFixedSize(80, 30);
        table->setCellWidget(row, 6, vide);
    }
}

// The button sits in a wrapper so that the layout can centre it; set directly, it would be
// stretched over the whole cell. The wrapper has no parent here because setCellWidget gives it to
// the table. The object name is what the table's style sheet matches.
QWidget* DetailsFournisseurDialog::_create_payer_button(const Facture& facture)
{
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setAlignment(Qt::AlignCenter);
    auto* btn_payer = new QPushButton(QStringLiteral(" Payer"), widget);
    btn_payer->setObjectName(QStringLiteral("btn_payer"));
    // Made once and shared by the buttons of all rows, since rows keep coming into view as the
    // user scrolls.
    static const QIcon icone_payer = icone(QStringLiteral("fa5s.hand-holding-usd"), QStringLiteral("white"));
    btn_payer->setIcon(icone_payer);
    btn_payer->setCursor(Qt::PointingHandCursor);
    btn_payer->setMinimumSize(80, 30);
    // The values of the load that made the button: a later load makes new ones.
    const Facture f = facture;
    connect(btn_payer, &QPushButton::clicked, this, [this, f] { _ouvrir_paiement_facture(f); });
    layout->addWidget(btn_payer);
    return widget;
}

// All that the payment needs is copied into a_payer before the dialog runs, and `facture` is not
// read after exec(). A payment can reload the table while the dialog is still running, and the
// button that holds this invoice goes with its row.
void DetailsFournisseurDialog::_ouvrir_paiement_facture(const Facture& facture)
{
    const double reste = facture.Montant_Restant();
    platform::console(QStringLiteral("💰 Paiement pour facture #%1 - Reste: ").arg(facture.ID_Facture) + grouped_comma_fcfa(reste));
    FactureFournisseurAPayer a_payer;
    a_payer.id = facture.ID_Facture;
    // Only a null number leaves numero_fournisseur at its default; an empty one that is not null
    // is passed on as it is.
    if (!facture.numero_facture_fournisseur.isNull())
        a_payer.numero_fournisseur = facture.numero_facture_fournisseur;
    a_payer.date = FournisseurDialog::date_facture(facture.Date_Facture);
    a_payer.total = facture.Total_Montant;
    a_payer.paye = facture.Montant_Paye;
    a_payer.reste = reste;
    a_payer.fournisseur_id = fournisseur.ID_Fournisseur;
    a_payer.fournisseur_nom = fournisseur.Nom_Fournisseur;
    // A stack object: its connection ends with its run.
    PaiementDetteFournisseurDialog dialog(this, fournisseur.ID_Fournisseur, a_payer, m_utilisateur_id);
    connect(&dialog, &PaiementDetteFournisseurDialog::paiement_effectue, this,
            &DetailsFournisseurDialog::_on_paiement_effectue);
    dialog.exec();
}

// The table is read again rather than corrected from `data`, which serves only the console line.
// If the debt signal comes for the same payment, a second load may follow; it rebuilds everything,
// so it adds no row twice.
void DetailsFournisseurDialog::_on_paiement_effectue(const QVariantMap& data)
{
    platform::console(QStringLiteral("✅ Paiement effectué: %1 FCFA, %2")
                          .arg(grouped_comma(data.value(QStringLiteral("montant")).toDouble()),
                               data.value(QStringLiteral("motif")).toString()));
    charger_factures();
}

// The flag turns a second call into nothing: connecting twice would run the slot, and so the load,
// twice per signal. With `this` as receiver, Qt drops the connection when the window is destroyed.
void DetailsFournisseurDialog::connecter_signaux()
{
    if (_signals_connected)
        return;
    connect(&fournisseur_signals(), &FournisseurSignals::dette_modifiee, this,
            &DetailsFournisseurDialog::_on_dette_modifiee_signal);
    _signals_connected = true;
}

// The signal is shared by all suppliers, so the id decides whether it concerns this window. The
// new balance is kept in the member, but the label shows the sum of the invoices read again, not
// this figure.
void DetailsFournisseurDialog::_on_dette_modifiee_signal(qint64 fournisseur_id, double nouveau_solde)
{
    if (fournisseur_id != fournisseur.ID_Fournisseur)
        return;
    platform::console(QStringLiteral("📢 Signal: Dette fournisseur modifiée - ") + grouped_comma(nouveau_solde));
    fournisseur.solde_dette = nouveau_solde;
    charger_factures();
}

} // namespace fournisseur
