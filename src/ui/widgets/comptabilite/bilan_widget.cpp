/*
 * Shows a balance sheet at a chosen date, with assets and liabilities side by side in a
 * three-column table. A new date or the refresh button leads through the base class to
 * preparer_lecture(), which fixes the date, has the books read for it and passes the result to
 * afficher(). The two sides are paired by position alone, so labels on one row need not be
 * related. The export reads the date field itself and has the service produce the PDF, without
 * going through the table.
 */
#include "ui/widgets/comptabilite/bilan_widget.h"

#include "core/db/models/formats.h"
#include "ui/theme/colors.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/comptabilite/journal_widget.h"
#include "ui/widgets/inputs/date_input.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kContexte = QStringLiteral("ui.widgets.comptabilite.bilan_widget");

} // namespace

BilanWidget::BilanWidget(QWidget* parent)
    : PageComptable(parent), service(comptabilite::ComptabiliteService::get_instance())
{
    _setup_ui();
}

QLabel* BilanWidget::_create_label(const QString& text) const
{
    return compta_ui::libelle_filtre(text);
}

QFont BilanWidget::_get_bold_font()
{
    // A copy of the application font is made bold; the application's own font is left as it is.
    QFont font = QApplication::font();
    font.setBold(true);
    return font;
}

void BilanWidget::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* barre = new QHBoxLayout;
    layout->addLayout(barre);
    barre->addWidget(compta_ui::libelle_filtre(QStringLiteral("Date du bilan:"), this));
    date_bilan = new DateInput(this);
    // Set before the signal is connected: the initial date must not start a refresh while the
    // buttons and the table are still to be created.
    date_bilan->set_date(QDate::currentDate());
    connect(date_bilan, &DateInput::dateChanged, this, [this] { refresh(); });
    barre->addWidget(date_bilan);
    barre->addStretch();
    btn_refresh = new RefreshIconButton(this, 24, QStringLiteral("Rafraîchir"));
    connect(btn_refresh, &QPushButton::clicked, this, [this] { refresh(); });
    barre->addWidget(btn_refresh);
    btn_export = new ExportIconButton(this, 24, QStringLiteral("Exporter"));
    connect(btn_export, &QPushButton::clicked, this, [this] { _exporter(); });
    barre->addWidget(btn_export);

    table = new QTableWidget(this);
    // What it shows is read from the books or the shop file: a cell typed
    // over would show a figure nothing holds.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({QStringLiteral("Rubrique"), QStringLiteral("Actif"), QStringLiteral("Passif")});
    table->horizontalHeader()->setStretchLastSection(true);
    table->setStyleSheet(compta_ui::style_entetes_tableau());
    layout->addWidget(table);
}

PageComptable::Lecture BilanWidget::preparer_lecture()
{
    // The date is read from its field here and captured by value, so the reading function needs no
    // widget, and a date changed meanwhile does not alter a read already prepared.
    const QDate date = date_bilan->get_date();
    return compta_ui::lire_livres(
        comptabilite::copie_des_livres(service->integration),
        [date](const comptabilite::Livres& livres) { return comptabilite::lire_bilan(livres, date); },
        [this](const comptabilite::Bilan& bilan) { afficher(bilan); });
}

QString BilanWidget::echec_lecture() const
{
    return QStringLiteral("le bilan n'a pas été actualisé");
}

QString BilanWidget::contexte() const
{
    return kContexte;
}

void BilanWidget::montrer_export(bool visible)
{
    btn_export->setVisible(visible);
}

void BilanWidget::afficher(const comptabilite::Bilan& bilan)
{
    const auto& actif = bilan.actif.sections;
    const auto& passif = bilan.passif.sections;
    const int max_rows = int(std::max(actif.size(), passif.size()));
    table->setUpdatesEnabled(false);
    // Emptied first: a shorter balance sheet leaves nothing of the last one.
    table->clearContents();
    // With 3 asset and 2 liability sections, max_rows is 3 and the table gets 5 rows: 0 to 2 for
    // the sections, 3 for the totals, 4 left empty. With no section at all, the totals stand on
    // row 0.
    table->setRowCount(max_rows + 2);
    for (int i = 0; i < max_rows; ++i) {
        const bool a = i < int(actif.size());
        const bool p = i < int(passif.size());
        QString rubrique;
        // The loop stops at the longer side, so at least one of a and p is true and the index used
        // in the else branch is valid. In the 3 and 2 case, row 2 has just the asset's label.
        if (a && p)
            rubrique = actif[size_t(i)].libelle + QStringLiteral(" / ") + passif[size_t(i)].libelle;
        else
            rubrique = a ? actif[size_t(i)].libelle : passif[size_t(i)].libelle;
        table->setItem(i, 0, new QTableWidgetItem(rubrique));
        // The shorter side gets no item on its missing rows: the cell stays blank, which sets it
        // apart from a section whose balance is zero.
        if (a)
            table->setItem(i, 1, compta_ui::cellule_montant(actif[size_t(i)].solde));
        if (p)
            table->setItem(i, 2, compta_ui::cellule_montant(passif[size_t(i)].solde));
    }
    table->setItem(max_rows, 0, new QTableWidgetItem(QStringLiteral("TOTAL")));
    // Each pair gives a column and its total, taken from bilan.totaux and not summed from the rows
    // above. Both are green whatever their sign.
    for (const auto& [colonne, total] : {std::pair{1, bilan.totaux.total_actif}, std::pair{2, bilan.totaux.total_passif}}) {
        QTableWidgetItem* item = compta_ui::cellule_montant(total);
        item->setFont(_get_bold_font());
        item->setForeground(QColor(Qt::darkGreen));
        table->setItem(max_rows, colonne, item);
    }
    table->resizeColumnsToContents();
    table->setUpdatesEnabled(true);
}

void BilanWidget::_exporter()
{
    if (!verifier_export())
        return;
    // Captured with the service when the export is asked for: the PDF keeps this date even if the
    // field changes while the save dialog or the job is under way.
    const QDate date = date_bilan->get_date();
    auto facade = service;
    lanceur = compta_ui::exporter_page(this, choisir_fichier, QStringLiteral("Exporter le bilan"),
                                       QStringLiteral("PDF (*.pdf)"),
                                       compta_ui::nom_export(QStringLiteral("bilan"), QStringLiteral("pdf")),
                                       QString(),   // the PDF is written under the name chosen
                                       [facade, date](const QString& fichier) {
                                           return facade->travaux_export().bilan_pdf(fichier, date);
                                       });
}
