/*
 * Lays out a toolbar over a six-column table and fills that table from a list of balance lines. A
 * refresh goes through the base class to preparer_lecture(), which pairs a copy of the accounting
 * engine with a reading function and a display function; afficher() receives the resulting lines
 * and rewrites the table. Exporting takes a separate path: the service writes the workbook itself,
 * so nothing is taken from the table's rows.
 */
#include "ui/widgets/comptabilite/balance_widget.h"

#include "comptabilite_pelvor/etats/balance.h"
#include "comptabilite_pelvor/utils/erreurs.h"
#include "core/db/models/formats.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/comptabilite/journal_widget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kContexte = QStringLiteral("ui.widgets.comptabilite.balance_widget");

} // namespace

BalanceWidget::BalanceWidget(QWidget* parent)
    : PageComptable(parent), service(comptabilite::ComptabiliteService::get_instance())
{
    _setup_ui();
}

void BalanceWidget::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* barre = new QHBoxLayout;
    layout->addLayout(barre);
    btn_refresh = new RefreshIconButton(this, 24, QStringLiteral("Rafraîchir"));
    connect(btn_refresh, &QPushButton::clicked, this, [this] { refresh(); });
    barre->addWidget(btn_refresh);
    btn_export = new ExportIconButton(this, 24, QStringLiteral("Exporter"));
    connect(btn_export, &QPushButton::clicked, this, [this] { _exporter(); });
    barre->addWidget(btn_export);
    barre->addStretch();

    table = new QTableWidget(this);
    // What it shows is read from the books or the shop file: a cell typed
    // over would show a figure nothing holds.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setColumnCount(6);
    table->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Libellé"), QStringLiteral("Nature"),
                                      QStringLiteral("Débit"), QStringLiteral("Crédit"), QStringLiteral("Solde")});
    table->horizontalHeader()->setStretchLastSection(true);
    table->setAlternatingRowColors(true);
    table->setStyleSheet(compta_ui::style_entetes_tableau());
    layout->addWidget(table);
}

PageComptable::Lecture BalanceWidget::preparer_lecture()
{
    // The engine is dereferenced just below to be copied, so a service without one has to stop
    // here with an exception.
    if (!service->moteur)
        throw comptabilite_pelvor::ErreurValeur(QStringLiteral("Comptabilité non disponible"));
    // The reading function captures nothing and works on the books it is handed, so it touches
    // neither the page nor its widgets; the display function is the one that holds the page.
    return compta_ui::lire_livres(
        comptabilite::copie_du_moteur(*service->moteur, service->integration),
        [](const comptabilite::Livres& livres) { return comptabilite::lire_balance(livres); },
        [this](const std::vector<comptabilite_pelvor::noyau::LigneBalance>& lignes) { afficher(lignes); });
}

QString BalanceWidget::echec_lecture() const
{
    return QStringLiteral("la balance n'a pas été actualisée");
}

QString BalanceWidget::contexte() const
{
    return kContexte;
}

void BalanceWidget::montrer_export(bool visible)
{
    // Hiding the button is not the check itself: _exporter() calls verifier_export(), which covers
    // a direct call too.
    btn_export->setVisible(visible);
}

void BalanceWidget::afficher(const std::vector<comptabilite_pelvor::noyau::LigneBalance>& lignes)
{
    table->setUpdatesEnabled(false);
    // Surplus rows go with their items, and the loop sets all six cells of the rows that stay
    // (setItem() deletes the item it replaces), so no clearing is needed first. An empty list
    // leaves just the headers.
    table->setRowCount(int(lignes.size()));
    for (int i = 0; i < int(lignes.size()); ++i) {
        const auto& l = lignes[size_t(i)];
        table->setItem(i, 0, new QTableWidgetItem(l.code));
        table->setItem(i, 1, new QTableWidgetItem(l.libelle));
        table->setItem(i, 2, new QTableWidgetItem(l.nature));
        // The side columns hold the balance as it stands, unsigned; only
        // "Solde" carries the sign of the account's nature.
        const qint64 absolu = l.solde < 0 ? -l.solde : l.solde;
        // A balance of -500 on side "CREDIT" gives absolu = 500: Débit shows 0, Crédit 500, and
        // Solde -500 in red.
        table->setItem(i, 3, compta_ui::cellule_montant(l.sens_solde == QStringLiteral("DEBIT") ? absolu : 0));
        table->setItem(i, 4, compta_ui::cellule_montant(l.sens_solde == QStringLiteral("CREDIT") ? absolu : 0));
        QTableWidgetItem* solde = compta_ui::cellule_montant(l.solde);
        // A zero balance takes neither branch and keeps the colour cellule_montant() gave it.
        if (l.solde < 0)
            solde->setForeground(QColor(Qt::red));
        else if (l.solde > 0)
            solde->setForeground(QColor(Qt::darkGreen));
        table->setItem(i, 5, solde);
    }
    table->resizeColumnsToContents();
    table->setUpdatesEnabled(true);
}

void BalanceWidget::_exporter()
{
    if (!verifier_export())
        return;
    // The job holds its own shared pointer, so the service stays alive for it even if the page is
    // destroyed first.
    auto facade = service;
    lanceur = compta_ui::exporter_page(this, choisir_fichier, QStringLiteral("Exporter la balance"),
                                       QStringLiteral("Excel (*.xlsx)"),
                                       compta_ui::nom_export(QStringLiteral("balance"), QStringLiteral("xlsx")),
                                       QStringLiteral("xlsx"),
                                       [facade](const QString& fichier) {
                                           return facade->travaux_export().classeur(fichier);
                                       });
}
