#include "ui/widgets/comptabilite/balance_widget.h"

#include "comptabilite_pelvor/etats/balance.h"
#include "core/db/erreurs_db.h"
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
    : BaseWidget(parent), service(comptabilite::ComptabiliteService::get_instance())
{
    _setup_ui();
    refresh();
}

void BalanceWidget::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* barre = new QHBoxLayout;
    btn_refresh = new RefreshIconButton(nullptr, 24, QStringLiteral("Rafraîchir"));
    connect(btn_refresh, &QPushButton::clicked, this, [this] { refresh(); });
    barre->addWidget(btn_refresh);
    btn_export = new ExportIconButton(nullptr, 24, QStringLiteral("Exporter"));
    connect(btn_export, &QPushButton::clicked, this, [this] { _exporter(); });
    barre->addWidget(btn_export);
    barre->addStretch();
    layout->addLayout(barre);

    table = new QTableWidget;
    table->setColumnCount(6);
    table->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Libellé"), QStringLiteral("Nature"),
                                      QStringLiteral("Débit"), QStringLiteral("Crédit"), QStringLiteral("Solde")});
    table->horizontalHeader()->setStretchLastSection(true);
    table->setAlternatingRowColors(true);
    table->setStyleSheet(compta_ui::style_entetes_tableau());
    layout->addWidget(table);
}

void BalanceWidget::refresh()
{
    std::vector<comptabilite_pelvor::noyau::LigneBalance> lignes;
    try {
        lignes = service->get_balance();
    } catch (const std::exception& e) {
        show_error(traduire_erreur_db(e, QStringLiteral("la balance n'a pas été actualisée"), kContexte));
        return;
    }
    table->setUpdatesEnabled(false);
    table->setRowCount(int(lignes.size()));
    for (int i = 0; i < int(lignes.size()); ++i) {
        const auto& l = lignes[size_t(i)];
        table->setItem(i, 0, new QTableWidgetItem(l.code));
        table->setItem(i, 1, new QTableWidgetItem(l.libelle));
        table->setItem(i, 2, new QTableWidgetItem(l.nature));
        // The side columns hold the balance as it stands, unsigned; only
        // "Solde" carries the sign of the account's nature.
        const qint64 absolu = l.solde < 0 ? -l.solde : l.solde;
        table->setItem(i, 3, compta_ui::cellule_montant(l.sens_solde == QStringLiteral("DEBIT") ? absolu : 0));
        table->setItem(i, 4, compta_ui::cellule_montant(l.sens_solde == QStringLiteral("CREDIT") ? absolu : 0));
        QTableWidgetItem* solde = compta_ui::cellule_montant(l.solde);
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
    auto facade = service;
    lanceur = compta_ui::exporter_page(this, choisir_fichier, QStringLiteral("Exporter la balance"),
                                       QStringLiteral("Excel (*.xlsx)"),
                                       compta_ui::nom_export(QStringLiteral("balance"), QStringLiteral("xlsx")),
                                       [facade](const QString& fichier) {
                                           return facade->travaux_export().classeur(fichier);
                                       });
}
