/*
 * Shows one customer's unpaid invoices as a table with a count badge, a total line and a pay
 * button on each row. The constructor builds the widgets once, then charger() reads the invoices
 * through FactureImpayeeService and switches between the table with its totals and a single
 * message label. A pay button records nothing itself: it emits payer_facture with a copy of its
 * invoice, and the rows keep their figures until charger() runs again. The two getters at the end
 * read from the service, not from the table.
 */
#include "ui/widgets/client/details/widget_factures_impayees.h"
#include "core/db/erreurs_db.h"

#include "core/db/models/formats.h"
#include "core/signals/payloads.h"
#include "core/platform/console.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace theme;

namespace {

// Turns the theme's char constants into QString for arg() and QColor. Bytes are read as Latin-1,
// so accented UTF-8 text must not pass through here.
QString L(const char* c)
{
    return QLatin1String(c);
}

// Text for the console line in charger() alone; the service gets the optional dates themselves.
QString borne(const std::optional<QDate>& d)
{
    return d ? d->toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("None");
}

// Only the weight is set on this font, so the item delegate takes the family and size from the
// table's own font.
QFont gras()
{
    QFont f;
    f.setBold(true);
    return f;
}

} // namespace

WidgetFacturesImpayees::WidgetFacturesImpayees(qint64 id, const QString& nom, QWidget* parent)
    : QFrame(parent), client_id(id), client_nom(nom)
{
    // The order matters: charger() uses the labels, the table and the frame that setup_ui()
    // creates.
    setup_ui();
    charger();
}

void WidgetFacturesImpayees::setup_ui()
{
    // The QFrame selector also matches subclasses among the children, and QLabel is one. That is
    // why the labels placed directly in this widget set "border: none"; without it each would get
    // the card's border.
    setStyleSheet(QStringLiteral("QFrame { background-color: %1; border-radius: 12px; border: 1px solid %2; }")
                      .arg(L(SURFACE_WHITE), L(BORDER_LIGHT)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(12);

    auto* entete = new QHBoxLayout;
    auto* icone_label = new QLabel(this);
    icone_label->setPixmap(icone(QStringLiteral("fa5s.file-invoice-dollar"), L(PELVOR_RED)).pixmap(18, 18));
    icone_label->setStyleSheet(QStringLiteral("QWidget { border: none; }"));
    auto* titre = new QLabel(QStringLiteral("FACTURES IMPAYÉES"), this);
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 13px; font-weight: bold; color: %1; letter-spacing: 1px; border: none; }")
                             .arg(L(PELVOR_RED)));
    badge_label = new QLabel(QStringLiteral("0"), this);
    badge_label->setAlignment(Qt::AlignCenter);
    badge_label->setMinimumWidth(24);
    badge_label->setStyleSheet(QStringLiteral("QWidget { background-color: %1; color: white; border-radius: 10px; border: none;"
                                              " padding: 2px 8px; font-size: 11px; font-weight: bold; }")
                                   .arg(L(PELVOR_RED)));
    btn_refresh = new QPushButton(this);
    btn_refresh->setIcon(icone(QStringLiteral("fa5s.sync-alt"), L(TEXT_SECONDARY)));
    btn_refresh->setFixedSize(30, 30);
    btn_refresh->setCursor(Qt::PointingHandCursor);
    btn_refresh->setToolTip(QStringLiteral("Rafraîchir"));
    btn_refresh->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; border-radius: 6px; }"
                                              "QPushButton:hover { background: %1; }")
                                   .arg(L(BG_PRIMARY)));
    // The lambda drops the bool that clicked() carries, so it is not offered to charger(), whose
    // parameters are dates.
    connect(btn_refresh, &QPushButton::clicked, this, [this] { charger(); });
    entete->addWidget(icone_label);
    entete->addWidget(titre);
    entete->addWidget(badge_label);
    entete->addStretch();
    entete->addWidget(btn_refresh);
    layout->addLayout(entete);

    table = new QTableWidget(0, 6, this);
    table->setHorizontalHeaderLabels({QStringLiteral("N° FACTURE"), QStringLiteral("DATE"), QStringLiteral("TOTAL"),
                                      QStringLiteral("DÉJÀ PAYÉ"), QStringLiteral("RESTE"), QStringLiteral("ACTION")});
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setDefaultSectionSize(55);
    // The ACTION column takes the width left over after resizeColumnsToContents() has fitted the
    // columns to their content.
    table->horizontalHeader()->setStretchLastSection(true);
    table->setStyleSheet(QStringLiteral("QTableWidget { background-color: %1; border: 1px solid %2; border-radius: 8px;"
                                        " font-size: 12px; }"
                                        "QHeaderView::section { background-color: %3; color: %4; padding: 10px;"
                                        " font-weight: 600; border: none; font-size: 11px; }")
                             .arg(L(SURFACE_WHITE), L(BORDER_LIGHT), L(BG_PRIMARY), L(TEXT_SECONDARY)));
    layout->addWidget(table);

    message_label = new QLabel(QStringLiteral("✅ Toutes les factures sont payées !"), this);
    message_label->setAlignment(Qt::AlignCenter);
    message_label->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 13px; padding: 30px; background-color: %2;"
                                                " border-radius: 8px; border: none; }")
                                     .arg(L(PELVOR_GREEN), teinte(L(PELVOR_GREEN), QStringLiteral("10"))));
    // The message and the totals start hidden; the first charger() decides which of them appears.
    message_label->hide();
    layout->addWidget(message_label);

    stats_frame = new QFrame(this);
    // This sheet reaches the two labels inside the frame as well, so they need no "border: none"
    // of their own.
    stats_frame->setStyleSheet(
        QStringLiteral("QFrame { background-color: %1; border-radius: 8px; padding: 5px; border: none; }").arg(L(BG_PRIMARY)));
    auto* stats_layout = new QHBoxLayout(stats_frame);
    stats_layout->setContentsMargins(10, 8, 10, 8);
    total_impaye_label = new QLabel(QStringLiteral("💰 Total impayé: 0 FCFA"), stats_frame);
    total_impaye_label->setStyleSheet(QStringLiteral("QWidget { color: %1; font-weight: bold; font-size: 13px; }").arg(L(PELVOR_RED)));
    nb_factures_label = new QLabel(QStringLiteral("📄 0 facture(s)"), stats_frame);
    nb_factures_label->setStyleSheet(QStringLiteral("QWidget { color: %1; font-size: 12px; }").arg(L(TEXT_SECONDARY)));
    stats_layout->addWidget(total_impaye_label);
    stats_layout->addStretch();
    stats_layout->addWidget(nb_factures_label);
    stats_frame->hide();
    layout->addWidget(stats_frame);
}

void WidgetFacturesImpayees::charger(std::optional<QDate> date_debut, std::optional<QDate> date_fin)
{
    // The two bounds go into one arg() call, which fills %2 and %3 in a single pass. Without dates
    // the line ends in "(période: None à None)".
    platform::console(QStringLiteral("📋 Chargement factures pour client %1 (période: %2 à %3)")
                          .arg(client_id)
                          .arg(borne(date_debut), borne(date_fin)));
    // Every load starts from the plain message: no stale error.
    message_label->setText(QStringLiteral("✅ Toutes les factures sont payées !"));
    // A failed read can arrive in two ways: as text in lu.erreur, or as a std::exception caught
    // below. Either way the table gives place to message_label.
    try {
        const LectureImpayees lu = FactureImpayeeService::get_instance().lire_impayees_client(client_id, date_debut, date_fin);
        if (lu.erreur) {
            // The badge and the totals are hidden too, so that figures from an earlier load don't
            // stand beside the error.
            badge_label->hide();
            stats_frame->hide();
            table->hide();
            message_label->setText(QStringLiteral("⚠️ Erreur: ") + *lu.erreur);
            message_label->show();
            return;
        }
        const auto& factures = lu.factures;
        const int n = int(factures.size());
        // The sum covers the invoices of the requested period: rests of 3000 and 1500 give 4500.
        double total = 0.0;
        for (const FactureImpayee& f : factures)
            total += f.reste;
        platform::console(QStringLiteral("   ✅ %1 factures impayées trouvées").arg(n));
        if (n > 0) {
            // The badge is capped to stay narrow: 99 shows "99" and 100 shows "99+".
            // nb_factures_label still gives the full count.
            badge_label->setText(n < 100 ? QString::number(n) : QStringLiteral("99+"));
            badge_label->show();
        } else {
            badge_label->hide();
        }
        if (n == 0) {
            table->hide();
            message_label->show();
            stats_frame->hide();
            return;
        }
        table->show();
        message_label->hide();
        stats_frame->show();
        total_impaye_label->setText(QStringLiteral("💰 Total impayé: ") + grouped_comma_fcfa(total));
        nb_factures_label->setText(QStringLiteral("📄 %1 facture(s)").arg(n));
        // The rows must exist before they are filled, since setItem() needs a valid cell. On a
        // reload from 5 invoices to 3, the last two rows are dropped, and the others get new items
        // and buttons that replace the old ones.
        table->setRowCount(n);
        for (int i = 0; i < n; ++i)
            _ajouter_ligne_tableau(i, factures[size_t(i)]);
        // Comes after the filling, because the widths are measured on the cells' content.
        table->resizeColumnsToContents();
    } catch (const std::exception& e) {
        table->hide();
        message_label->setText(QStringLiteral("⚠️ ") +
                               traduire_erreur_db(e, QStringLiteral("les factures impayées n'ont pas été lues"),
                                                  QStringLiteral("WidgetFacturesImpayees::charger")));
        message_label->show();
    }
}

// Fills one existing row. Sorting is left off on this table; with it on, setting an item could
// move the row before its other cells are written.
void WidgetFacturesImpayees::_ajouter_ligne_tableau(int row, const FactureImpayee& f)
{
    // Empty alignment, a null colour or a false en_gras leaves the table's default in place.
    // setItem() hands the new item to the table, which deletes it; the returned pointer is for
    // further settings only.
    auto item = [&](int col, const QString& texte, Qt::Alignment a, const char* couleur, bool en_gras) {
        auto* it = new QTableWidgetItem(texte);
        if (a)
            it->setTextAlignment(a);
        if (couleur)
            it->setForeground(QColor(L(couleur)));
        if (en_gras)
            it->setFont(gras());
        table->setItem(row, col, it);
        return it;
    };
    // An invoice without a number shows one derived from its id, so the first column still
    // identifies it.
    const QString numero = f.numero.isEmpty() ? DonneesPaiementClient::numero_facture(f.id) : f.numero;
    // The id is stored beside the displayed text, so it can be read back without parsing the
    // number.
    item(0, numero, {}, PELVOR_BLUE, true)->setData(Qt::UserRole, f.id);
    item(1, f.date, Qt::AlignCenter, nullptr, false);
    item(2, grouped_comma_fcfa(f.total), Qt::AlignRight | Qt::AlignVCenter, nullptr, false);
    item(3, grouped_comma_fcfa(f.paye), Qt::AlignRight | Qt::AlignVCenter, PELVOR_BLUE, false);
    item(4, grouped_comma_fcfa(f.reste), Qt::AlignRight | Qt::AlignVCenter, PELVOR_RED, true);
    table->setCellWidget(row, 5, _create_payer_button(f));
}

QWidget* WidgetFacturesImpayees::_create_payer_button(const FactureImpayee& facture)
{
    // Created without a parent: setCellWidget() in the caller gives it to the table, which deletes
    // it with the row or on replacement.
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(5, 2, 5, 2);
    auto* b = new QPushButton(icone(QStringLiteral("fa5s.hand-holding-usd"), QStringLiteral("white")),
                              QStringLiteral("  Payer"), w);
    b->setObjectName(QStringLiteral("btn_payer_facture"));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none; border-radius: 6px;"
                                    " padding: 6px 12px; font-weight: bold; font-size: 11px; }"
                                    "QPushButton:hover { background-color: #5cb85c; }")
                         .arg(L(PELVOR_GREEN)));
    // The click comes after charger() has returned and its invoice list is gone, so the lambda
    // keeps this copy rather than the reference. The customer's id and name are taken from the
    // widget, whatever the service put there.
    FactureImpayee donnees = facture;
    donnees.client_id = client_id;
    donnees.client_nom = client_nom;
    connect(b, &QPushButton::clicked, this, [this, donnees] { emit payer_facture(donnees); });
    l->addWidget(b);
    return w;
}

// Reads anew and passes no dates, so after a charger() limited to a period the result can differ
// from the total on screen.
double WidgetFacturesImpayees::get_total_impaye() const
{
    double total = 0.0;
    for (const FactureImpayee& f : FactureImpayeeService::get_instance().lire_impayees_client(client_id).factures)
        total += f.reste;
    return total;
}

// Also a fresh read without dates; the count is not capped as the badge is, so 120 invoices give
// 120.
int WidgetFacturesImpayees::get_nb_factures_impayees() const
{
    return int(FactureImpayeeService::get_instance().lire_impayees_client(client_id).factures.size());
}
