/*
 * Builds a titled frame with a five-column table and a message label, then fills the table with
 * the payments recorded for one customer. The constructor creates the widgets and loads nothing;
 * charger runs the query, copies the rows into plain values, and writes the cells once the
 * session's work is done. After a load either the table or the message is on view, not both. A
 * read that fails with a std::exception is caught here and told on screen, so the caller is not
 * notified.
 */
#include "ui/widgets/client/details/widget_historique_paiements.h"

#include "core/config/paiement_config.h"
#include "core/db/base.h"
#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "core/db/session.h"
#include "core/platform/console.h"
#include "core/signals/payloads.h"
#include "ui/theme/colors.h"
#include "ui/theme/icone.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace theme;

namespace {

QString L(const char* c)
{
    return QLatin1String(c);
}

struct LignePaiement {
    // An invalid date is kept as it is and shown as "-" by charger.
    QDate date;
    QString facture;    // "FAC-0007", or "-"
    double montant = 0.0;
    QString mode;
    QString description;
};

// The match is exact and case-sensitive, and a code outside the three gets grey. A payment stored
// without a mode comes out green, because charger has already turned its empty mode into ESPECES.
QColor couleur_mode(const QString& code)
{
    if (code == QLatin1String("ESPECES"))
        return QColor(Qt::darkGreen);
    if (code == QLatin1String("BANQUE"))
        return QColor(Qt::darkBlue);
    if (code == QLatin1String("MOBILE_MONEY"))
        return QColor(Qt::darkYellow);
    return QColor(Qt::darkGray);
}

} // namespace

WidgetHistoriquePaiements::WidgetHistoriquePaiements(qint64 id, QWidget* parent) : QFrame(parent), client_id(id)
{
    setup_ui();
}

void WidgetHistoriquePaiements::setup_ui()
{
    // QLabel and QTableWidget derive from QFrame, so this rule reaches the children too; that is
    // why the labels below set "border: none" in their own sheets.
    setStyleSheet(QStringLiteral("QFrame { background-color: %1; border-radius: 12px; border: 1px solid %2; }")
                      .arg(L(SURFACE_WHITE), L(BORDER_LIGHT)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(12);
    auto* titre_layout = new QHBoxLayout;
    auto* icone_label = new QLabel(this);
    icone_label->setPixmap(icone(QStringLiteral("fa5s.history"), L(PELVOR_GREEN)).pixmap(18, 18));
    icone_label->setStyleSheet(QStringLiteral("QWidget { border: none; }"));
    auto* titre = new QLabel(QStringLiteral("HISTORIQUE DES PAIEMENTS"), this);
    titre->setStyleSheet(QStringLiteral("QWidget { font-size: 13px; font-weight: bold; color: %1; letter-spacing: 1px; border: none; }")
                             .arg(L(PELVOR_GREEN)));
    titre_layout->addWidget(icone_label);
    titre_layout->addWidget(titre);
    titre_layout->addStretch();
    layout->addLayout(titre_layout);

    table = new QTableWidget(0, 5, this);
    table->setHorizontalHeaderLabels({QStringLiteral("DATE"), QStringLiteral("N° FACTURE"), QStringLiteral("MONTANT"),
                                      QStringLiteral("MODE"), QStringLiteral("DESCRIPTION")});
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    // What is shown here is a record of the books: nothing is edited on screen.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setStyleSheet(QStringLiteral("QTableWidget { background-color: %1; border: 1px solid %2; border-radius: 8px;"
                                        " font-size: 12px; }"
                                        "QHeaderView::section { background-color: %3; color: %4; padding: 10px;"
                                        " font-weight: 600; border: none; font-size: 11px; }"
                                        "QTableWidget::item { padding: 10px; }")
                             .arg(L(SURFACE_WHITE), L(BORDER_LIGHT), L(BG_PRIMARY), L(TEXT_SECONDARY)));
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
    // Columns 0 to 3 follow their contents, and the description, as last section, takes the width
    // that remains.
    for (int c = 0; c < 4; ++c)
        table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    layout->addWidget(table);

    message_label = new QLabel(QStringLiteral("📭 Aucun paiement enregistré"), this);
    message_label->setAlignment(Qt::AlignCenter);
    message_label->setStyleSheet(
        QStringLiteral("QWidget { color: %1; font-size: 12px; padding: 30px; border: none; }").arg(L(TEXT_SECONDARY)));
    message_label->hide();
    layout->addWidget(message_label);
}

void WidgetHistoriquePaiements::charger(std::optional<QDate> date_debut, std::optional<QDate> date_fin)
{
    try {
        const std::vector<LignePaiement> lignes = session_scope(
            [&](Session& s) {
                // The LEFT JOIN keeps payments tied to no invoice. The number is read from the
                // invoice's side, so a facture_id that matches no invoice gives NULL as well, and
                // the row shows "-". The "?" are positional: each clause added below must append
                // its value to binds in the same order.
                QString sql = QStringLiteral(
                    "SELECT p.date_paiement, f.\"ID_Facture\", COALESCE(p.montant, 0), p.mode_paiement, p.description"
                    " FROM paiements_clients p LEFT JOIN \"Factures\" f ON f.\"ID_Facture\" = p.facture_id"
                    " WHERE p.client_id = ?");
                QVariantList binds{client_id};
                // A text sorts after its own beginning, so a payment stored with a time on the
                // first day passes this bound without being cut; the upper bound needs the cut to
                // ten characters.
                if (date_debut) {
                    sql += QStringLiteral(" AND p.date_paiement >= ?");
                    binds << date_to_db(*date_debut);
                }
                if (date_fin) {
                    // Stored days may carry a time: the whole last day counts.
                    sql += QStringLiteral(" AND substr(p.date_paiement, 1, 10) <= ?");
                    binds << date_to_db(*date_fin);
                }
                // Payments with the same stored date are ordered by id, the higher first, so the
                // order is the same at each load.
                sql += QStringLiteral(" ORDER BY p.date_paiement DESC, p.id DESC");
                QSqlQuery q = s.exec(sql, binds);
                std::vector<LignePaiement> out;
                while (q.next()) {
                    LignePaiement l;
                    l.date = date_from_db(q.value(0));
                    l.facture = q.value(1).isNull() ? QStringLiteral("-")
                                                    : DonneesPaiementClient::numero_facture(q.value(1).toLongLong());
                    l.montant = q.value(2).toDouble();
                    // A NULL mode reads as an empty string, so both cases become ESPECES, which
                    // then decides the label and the colour of the cell.
                    l.mode = q.value(3).toString().isEmpty() ? QStringLiteral("ESPECES") : q.value(3).toString();
                    l.description = q.value(4).toString();
                    out.push_back(l);
                }
                return out;
            },
            Verrou::Lecture);
        if (lignes.empty()) {
            table->hide();
            message_label->show();
            return;
        }
        table->show();
        message_label->hide();
        // The row count comes first because setItem needs an existing row. On a reload setItem
        // replaces the former items, which the table owns and deletes.
        table->setRowCount(int(lignes.size()));
        for (int r = 0; r < int(lignes.size()); ++r) {
            const LignePaiement& l = lignes[size_t(r)];
            // Every cell of the row gets a new item, whose ownership passes to the table at
            // setItem.
            auto* date = new QTableWidgetItem(l.date.isValid() ? l.date.toString(QStringLiteral("dd/MM/yyyy"))
                                                               : QStringLiteral("-"));
            date->setTextAlignment(Qt::AlignCenter);
            auto* facture = new QTableWidgetItem(l.facture);
            facture->setTextAlignment(Qt::AlignCenter);
            auto* montant = new QTableWidgetItem(grouped_comma(l.montant) + QStringLiteral(" FCFA"));
            montant->setForeground(QColor(Qt::darkGreen));
            montant->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            auto* mode = new QTableWidgetItem(ModesPaiement::get_label(l.mode));
            mode->setTextAlignment(Qt::AlignCenter);
            mode->setForeground(couleur_mode(l.mode));
            auto* description = new QTableWidgetItem(l.description.isEmpty() ? QStringLiteral("-") : l.description);
            table->setItem(r, 0, date);
            table->setItem(r, 1, facture);
            table->setItem(r, 2, montant);
            table->setItem(r, 3, mode);
            table->setItem(r, 4, description);
        }
        table->resizeColumnsToContents();
        table->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    } catch (const std::exception& e) {
        // The console gets the raw exception text, the screen the sentence made by
        // phrase_pour_exception. The table is hidden so that rows of an earlier load are not taken
        // for the result of this one.
        platform::console(QStringLiteral("❌ Erreur chargement historique: ") + QString::fromUtf8(e.what()));
        table->hide();
        message_label->setText(QStringLiteral("⚠️ Erreur: ") + phrase_pour_exception(e));
        message_label->show();
    }
}
