#include "ui/widgets/comptabilite/ecriture_widget.h"

#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "ui/theme/colors.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/comptabilite/ecriture_dialog.h"
#include "ui/widgets/comptabilite/journal_widget.h"
#include "ui/widgets/inputs/date_input.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kContexte = QStringLiteral("ui.widgets.comptabilite.ecriture_widget");

} // namespace

EcritureWidget::EcritureWidget(QWidget* parent) : BaseWidget(parent)
{
    // The books must be there: the facade throws when the program has none.
    ComptabiliteService::get_instance();
    _setup_ui();
    refresh();
}

QLabel* EcritureWidget::_create_label(const QString& text) const
{
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(theme::TEXT_SECONDARY)));
    return label;
}

void EcritureWidget::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* filtres = new QHBoxLayout;
    filtres->addWidget(_create_label(QStringLiteral("Du:")));
    date_debut = new DateInput;
    date_debut->set_date(QDate(QDate::currentDate().year(), 1, 1));
    connect(date_debut, &DateInput::dateChanged, this, [this] { refresh(); });
    filtres->addWidget(date_debut);
    filtres->addWidget(_create_label(QStringLiteral("Au:")));
    date_fin = new DateInput;
    date_fin->set_date(QDate::currentDate());
    connect(date_fin, &DateInput::dateChanged, this, [this] { refresh(); });
    filtres->addWidget(date_fin);
    filtres->addWidget(_create_label(QStringLiteral("Journal:")));
    journal_combo = new QComboBox;
    compta_ui::remplir_filtre_journaux(journal_combo);
    connect(journal_combo, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    filtres->addWidget(journal_combo);
    filtres->addStretch();
    btn_refresh = new RefreshIconButton(nullptr, 24, QStringLiteral("Rafraîchir"));
    connect(btn_refresh, &QPushButton::clicked, this, [this] { refresh(); });
    filtres->addWidget(btn_refresh);
    btn_add = new AddIconButton(nullptr, 24, QStringLiteral("Nouvelle écriture"));
    connect(btn_add, &QPushButton::clicked, this, [this] { _nouvelle_ecriture(); });
    filtres->addWidget(btn_add);
    layout->addLayout(filtres);

    table = new QTableWidget;
    table->setColumnCount(6);
    table->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("Journal"), QStringLiteral("Pièce"),
                                      QStringLiteral("Libellé"), QStringLiteral("Débit"), QStringLiteral("Crédit")});
    table->horizontalHeader()->setStretchLastSection(true);
    table->setAlternatingRowColors(true);
    table->setStyleSheet(compta_ui::style_entetes_tableau());
    layout->addWidget(table);
}

void EcritureWidget::refresh()
{
    std::vector<LigneEcritureResume> ecritures;
    try {
        ecritures = ComptabiliteService::get_instance().get_ecritures(date_debut->get_date(), date_fin->get_date(),
                                                                      compta_ui::journal_filtre(journal_combo));
    } catch (const std::exception& e) {
        show_error(traduire_erreur_db(e, QStringLiteral("la liste des écritures n'a pas été actualisée"), kContexte));
        return;
    }
    table->setUpdatesEnabled(false);
    table->setRowCount(int(ecritures.size()));
    for (int i = 0; i < int(ecritures.size()); ++i) {
        const LigneEcritureResume& e = ecritures[size_t(i)];
        const QString textes[] = {e.date, e.journal, e.piece.value_or(QString()), e.libelle};
        for (int c = 0; c < 4; ++c)
            table->setItem(i, c, new QTableWidgetItem(textes[c]));
        auto* debit = new QTableWidgetItem(grouped_comma(e.total_debit));
        debit->setTextAlignment(ALIGNEMENT_MONTANT);
        table->setItem(i, 4, debit);
        auto* credit = new QTableWidgetItem(grouped_comma(e.total_credit));
        credit->setTextAlignment(ALIGNEMENT_MONTANT);
        table->setItem(i, 5, credit);
    }
    table->resizeColumnsToContents();
    table->setUpdatesEnabled(true);
}

void EcritureWidget::_nouvelle_ecriture()
{
    // Parented to the tab: a parentless dialog may open behind the frameless window.
    EcritureDialog dialog(nullptr, this);
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}
