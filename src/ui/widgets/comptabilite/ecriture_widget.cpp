#include "ui/widgets/comptabilite/ecriture_widget.h"

#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/comptabilite/ecriture_dialog.h"
#include "ui/widgets/comptabilite/journal_widget.h"
#include "ui/widgets/comptabilite/modele_lignes.h"
#include "ui/widgets/inputs/date_input.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kContexte = QStringLiteral("ui.widgets.comptabilite.ecriture_widget");

} // namespace

EcritureWidget::EcritureWidget(QWidget* parent) : BaseWidget(parent)
{
    // The books must be there: the facade throws when the program has none.
    comptabilite::ComptabiliteService::get_instance();
    _setup_ui();
    refresh();
}

QLabel* EcritureWidget::_create_label(const QString& text) const
{
    return compta_ui::libelle_filtre(text);
}

void EcritureWidget::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    const auto filtres = compta_ui::barre_periode_journal(this, [this] { refresh(); });
    date_debut = filtres.date_debut;
    date_fin = filtres.date_fin;
    journal_combo = filtres.journal_combo;
    btn_refresh = filtres.btn_refresh;
    btn_add = new AddIconButton(nullptr, 24, QStringLiteral("Nouvelle écriture"));
    connect(btn_add, &QPushButton::clicked, this, [this] { _nouvelle_ecriture(); });
    filtres.barre->addWidget(btn_add);
    layout->addLayout(filtres.barre);

    modele = new ModeleLignes({QStringLiteral("Date"), QStringLiteral("Journal"), QStringLiteral("Pièce"),
                               QStringLiteral("Libellé"), QStringLiteral("Débit"), QStringLiteral("Crédit")},
                              this);
    table = compta_ui::table_lignes(modele);
    layout->addWidget(table);
}

void EcritureWidget::refresh()
{
    std::vector<LigneEcritureResume> lues;
    try {
        lues = comptabilite::ComptabiliteService::get_instance()->get_ecritures(
            date_debut->get_date(), date_fin->get_date(), compta_ui::journal_filtre(journal_combo));
    } catch (const std::exception& e) {
        show_error(traduire_erreur_db(e, QStringLiteral("la liste des écritures n'a pas été actualisée"), kContexte));
        return;
    }
    ecritures = std::move(lues);
    modele->remplacer(int(ecritures.size()),
                      [this](int ligne, int colonne, int role) { return cellule(ligne, colonne, role); });
    table->resizeColumnsToContents();
}

QVariant EcritureWidget::cellule(int ligne, int colonne, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return colonne >= 4 ? QVariant(int(ALIGNEMENT_MONTANT)) : QVariant();
    if (role != Qt::DisplayRole)
        return {};
    const LigneEcritureResume& e = ecritures[size_t(ligne)];
    switch (colonne) {
    case 0:
        return e.date;
    case 1:
        return e.journal;
    case 2:
        return e.piece.value_or(QString());
    case 3:
        return e.libelle;
    case 4:
        return grouped_comma(e.total_debit);
    case 5:
        return grouped_comma(e.total_credit);
    default:
        return {};
    }
}

void EcritureWidget::_nouvelle_ecriture()
{
    // Parented to the tab: a parentless dialog may open behind the frameless window.
    EcritureDialog dialog(nullptr, this);
    if (dialog.exec() == QDialog::Accepted)
        refresh();
}
