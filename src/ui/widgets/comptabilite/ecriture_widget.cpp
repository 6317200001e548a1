/*
 * Lists entries by filling one vector that the model then reads cell by cell. preparer_lecture
 * takes the filters from the widgets, prepares a read that works on copied values, and has the
 * rows found passed to afficher. afficher swaps them into `ecritures` and gives the model its new
 * row count, after which cellule answers from that vector. The six columns are numbered alike in
 * the headers, the length measure and cellule, so a change to one has to be made in the others.
 */
#include "ui/widgets/comptabilite/ecriture_widget.h"

#include "core/db/models/formats.h"
#include "core/services/comptabilite_integration.h"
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

#include <utility>

namespace {

const QString kContexte = QStringLiteral("ui.widgets.comptabilite.ecriture_widget");

} // namespace

EcritureWidget::EcritureWidget(QWidget* parent) : PageComptable(parent)
{
    // The books must be there: the facade throws when the program has none.
    comptabilite::ComptabiliteService::get_instance();
    _setup_ui();
}

QLabel* EcritureWidget::_create_label(const QString& text) const
{
    return compta_ui::libelle_filtre(text);
}

void EcritureWidget::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // The helper builds the filter bar and hands back its widgets. They are kept in members
    // because preparer_lecture reads the dates and the journal from them at every load.
    const auto filtres = compta_ui::barre_periode_journal(this, layout, [this] { refresh(); });
    date_debut = filtres.date_debut;
    date_fin = filtres.date_fin;
    avis_periode = filtres.avis_periode;
    journal_combo = filtres.journal_combo;
    btn_refresh = filtres.btn_refresh;
    btn_add = new AddIconButton(this, 24, QStringLiteral("Nouvelle écriture"));
    connect(btn_add, &QPushButton::clicked, this, [this] { _nouvelle_ecriture(); });
    filtres.barre->addWidget(btn_add);

    modele = new ModeleLignes({QStringLiteral("Date"), QStringLiteral("Journal"), QStringLiteral("Pièce"),
                               QStringLiteral("Libellé"), QStringLiteral("Débit"), QStringLiteral("Crédit")},
                              this);
    table = compta_ui::table_lignes(modele, this);
    layout->addWidget(table);
}

PageComptable::Lecture EcritureWidget::preparer_lecture()
{
    const QDate debut = date_debut->get_date();
    const QDate fin = date_fin->get_date();
    // With the start after the end nothing is read. The table is emptied, so that rows of an
    // earlier period do not stay under dates they do not match.
    if (compta_ui::periode_inversee(avis_periode, debut, fin)) {
        afficher({});
        return {};
    }
    const std::optional<QString> journal = compta_ui::journal_filtre(journal_combo);
    // The dates and the journal are captured by value, so the reading function touches no widget
    // from the worker. Only the last function, which shows the result, holds `this`.
    return compta_ui::lire_livres(
        comptabilite::copie_des_livres(ComptabiliteIntegration::instance()),
        [debut, fin, journal](const comptabilite::Livres& livres) {
            Lues lues;
            lues.ecritures = comptabilite::lire_ecritures(livres, debut, fin, journal);
            // Lengths are measured along with the read, so afficher can size the columns from the
            // rows picked here without walking the whole list.
            lues.plus_longues = compta_ui::lignes_les_plus_longues(
                int(lues.ecritures.size()), 6, [&lues](int ligne, int colonne) {
                    const LigneEcritureResume& e = lues.ecritures[size_t(ligne)];
                    switch (colonne) {
                    case 0:
                        return int(e.date.size());
                    case 1:
                        return int(e.journal.size());
                    case 2:
                        return e.piece ? int(e.piece->size()) : 0;
                    case 3:
                        return int(e.libelle.size());
                    case 4:
                        return compta_ui::longueur_montant(qint64(e.total_debit));
                    default:
                        return compta_ui::longueur_montant(qint64(e.total_credit));
                    }
                });
            return lues;
        },
        [this](Lues lues) { afficher(std::move(lues)); });
}

QString EcritureWidget::echec_lecture() const
{
    return QStringLiteral("la liste des écritures n'a pas été actualisée");
}

QString EcritureWidget::contexte() const
{
    return kContexte;
}

void EcritureWidget::afficher(Lues lues)
{
    // The vector changes before the model is told, and both in one go: cellule indexes it with no
    // bounds check, so a row count larger than the vector would read past its end. Going from 500
    // entries to 20, the 500 are handed to liberer_en_fond and the model is then given 20.
    compta_ui::liberer_en_fond(std::exchange(ecritures, std::move(lues.ecritures)));
    modele->remplacer(int(ecritures.size()),
                      [this](int ligne, int colonne, int role) { return cellule(ligne, colonne, role); });
    compta_ui::ajuster_colonnes(table, lues.plus_longues);
}

QVariant EcritureWidget::cellule(int ligne, int colonne, int role) const
{
    // Columns 4 and 5 hold the amounts. For roles not handled here an invalid QVariant leaves the
    // view to its default.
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

// With no controller passed, the dialog makes its own, which goes with it when this function
// returns. The answer of exec is not needed, as the reload does not depend on it.
void EcritureWidget::_nouvelle_ecriture()
{
    // Parented to the tab: a parentless dialog may open behind the frameless window.
    // The entry it records makes every page of the window stale: this one,
    // on screen, reads it at once.
    EcritureDialog dialog(nullptr, this);
    dialog.exec();
}
