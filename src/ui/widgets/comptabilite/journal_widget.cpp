/*
 * Shows the journal lines of a period, optionally of one journal, with a totals row, and supplies
 * the filter bar, captions and table setup as free functions in compta_ui. A filter change or the
 * refresh button calls refresh(); preparer_lecture() then takes the filter values from the widgets
 * and returns a function that reads and sums the lines and one that passes them to afficher(). The
 * model gets its cells from cellule(), which reads `lignes` and the two totals, so these members
 * and the model's row count have to change together. Columns are known by number, 0 to 6,
 * throughout.
 */
#include "ui/widgets/comptabilite/journal_widget.h"
#include "core/utils/periodes.h"

#include "core/db/erreurs_db.h"
#include "core/db/models/formats.h"
#include "ui/theme/colors.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/comptabilite/export_dialog.h"
#include "ui/widgets/comptabilite/modele_lignes.h"
#include "ui/widgets/inputs/date_input.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTableView>
#include <QTableWidgetItem>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString kContexte = QStringLiteral("ui.widgets.comptabilite.journal_widget");

} // namespace

namespace compta_ui {

void remplir_filtre_journaux(QComboBox* combo)
{
    // No item data here: that is how journal_filtre() tells "Tous" from a journal.
    combo->addItem(QStringLiteral("Tous"));
    for (const char* code : {"VN", "VT", "AC", "BQ", "CA", "OD"})
        combo->addItem(QLatin1String(code), QString::fromLatin1(code));
}

std::optional<QString> journal_filtre(const QComboBox* combo)
{
    const QVariant code = combo->currentData();
    // currentData() is invalid both for "Tous" and when nothing is selected, so either one means
    // all journals. With "VN" selected the result is "VN".
    if (!code.isValid() || code.toString().isEmpty())
        return std::nullopt;
    return code.toString();
}

QString style_entetes_tableau()
{
    return QStringLiteral("QHeaderView::section {\n"
                          "    background-color: %1;\n"
                          "    color: white;\n"
                          "    padding: 8px;\n"
                          "    font-weight: bold;\n"
                          "}")
        .arg(QLatin1String(theme::PELVOR_BLUE));
}

QLabel* libelle_filtre(const QString& texte, QWidget* parent)
{
    auto* label = new QLabel(texte, parent);
    label->setStyleSheet(QStringLiteral("QWidget { color: %1; }").arg(QLatin1String(theme::TEXT_SECONDARY)));
    return label;
}

QLabel* avis_periode(QWidget* parent)
{
    auto* avis = new QLabel(QStringLiteral("La date de début est après la date de fin"), parent);
    avis->setStyleSheet(QStringLiteral("QWidget { color: %1; font-weight: 600; }").arg(QLatin1String(theme::PELVOR_RED)));
    // A child that is not hidden explicitly would appear with its parent. This also sets the flag
    // that JournalWidget::afficher() reads through isHidden().
    avis->hide();
    return avis;
}

bool periode_inversee(QLabel* avis, const QDate& debut, const QDate& fin)
{
    // Strictly after: a period of one day, with the same date on both sides, is valid. Each call
    // sets the notice both ways, so correcting the dates also removes it.
    const bool inversee = debut > fin;
    avis->setVisible(inversee);
    return inversee;
}

BarrePeriodeJournal barre_periode_journal(QWidget* page, QVBoxLayout* layout, const std::function<void()>& actualiser)
{
    // As context object of the connections, the page ends them when it is destroyed, so
    // `actualiser` is not called for a tab that is gone.
    QObject* contexte = page;
    BarrePeriodeJournal b;
    b.barre = new QHBoxLayout;
    layout->addLayout(b.barre);
    b.barre->addWidget(libelle_filtre(QStringLiteral("Du:"), page));
    // This year up to today, on the one clock of the calendar periods.
    const BornesPeriode annee = bornes_periode(Periode::CetteAnnee, horloge_periodes()());
    b.date_debut = new DateInput(page);
    b.date_debut->set_date(*annee.debut);
    // Connected after set_date(), so the opening date does not call `actualiser` while the bar is
    // half built. The end date follows the same order.
    QObject::connect(b.date_debut, &DateInput::dateChanged, contexte, actualiser);
    b.barre->addWidget(b.date_debut);
    b.barre->addWidget(libelle_filtre(QStringLiteral("Au:"), page));
    b.date_fin = new DateInput(page);
    b.date_fin->set_date(*annee.fin);
    QObject::connect(b.date_fin, &DateInput::dateChanged, contexte, actualiser);
    b.barre->addWidget(b.date_fin);
    b.avis_periode = avis_periode(page);
    b.barre->addWidget(b.avis_periode);
    b.barre->addWidget(libelle_filtre(QStringLiteral("Journal:"), page));
    b.journal_combo = new QComboBox(page);
    remplir_filtre_journaux(b.journal_combo);
    // The first item added to an empty combo box becomes current and emits currentIndexChanged.
    // Connecting before the filling would start a reload in the middle of the construction.
    QObject::connect(b.journal_combo, &QComboBox::currentIndexChanged, contexte, actualiser);
    b.barre->addWidget(b.journal_combo);
    b.barre->addStretch();
    b.btn_refresh = new RefreshIconButton(page, 24, QStringLiteral("Rafraîchir"));
    QObject::connect(b.btn_refresh, &QPushButton::clicked, contexte, actualiser);
    b.barre->addWidget(b.btn_refresh);
    return b;
}

QTableView* table_lignes(ModeleLignes* modele, QWidget* parent)
{
    // Styled before it has columns: a style change measures every column
    // title again (their emoji are costly to measure).
    auto* table = new QTableView(parent);
    table->setStyleSheet(style_entetes_tableau());
    table->setModel(modele);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setAlternatingRowColors(true);
    return table;
}

QTableWidgetItem* cellule_montant(qint64 valeur)
{
    // The double holds whole amounts exactly up to 2^53 in size. The item belongs to the caller
    // until it is put in a table.
    auto* item = new QTableWidgetItem(grouped_comma(double(valeur)));
    item->setTextAlignment(ALIGNEMENT_MONTANT);
    return item;
}

} // namespace compta_ui

JournalWidget::JournalWidget(QWidget* parent)
    : PageComptable(parent), service(comptabilite::ComptabiliteService::get_instance())
{
    _setup_ui();
}

QLabel* JournalWidget::_create_label(const QString& text) const
{
    // Made without a parent, so the caller owns the label until a layout or a parent takes it.
    return compta_ui::libelle_filtre(text);
}

QFont JournalWidget::_get_bold_font()
{
    QFont police;
    police.setBold(true);
    return police;
}

std::optional<QString> JournalWidget::journal_choisi() const
{
    return compta_ui::journal_filtre(journal_combo);
}

void JournalWidget::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // The members below are still null while the bar is being built, and refresh() leads to code
    // that reads them. This works because the bar emits nothing before it is returned.
    const auto filtres = compta_ui::barre_periode_journal(this, layout, [this] { refresh(); });
    date_debut = filtres.date_debut;
    date_fin = filtres.date_fin;
    avis_periode = filtres.avis_periode;
    journal_combo = filtres.journal_combo;
    btn_refresh = filtres.btn_refresh;
    btn_export = new ExportIconButton(this, 24, QStringLiteral("Exporter"));
    connect(btn_export, &QPushButton::clicked, this, [this] { _exporter(); });
    filtres.barre->addWidget(btn_export);

    // The order of these titles fixes the column numbers used in cellule() and in the width
    // measure of preparer_lecture(). Moving or adding a column means changing all three.
    modele = new ModeleLignes({QStringLiteral("Date"), QStringLiteral("Journal"), QStringLiteral("Pièce"),
                               QStringLiteral("Libellé"), QStringLiteral("Compte"), QStringLiteral("Débit"),
                               QStringLiteral("Crédit")},
                              this);
    table = compta_ui::table_lignes(modele, this);
    layout->addWidget(table);
}

PageComptable::Lecture JournalWidget::preparer_lecture()
{
    const QDate debut = date_debut->get_date();
    const QDate fin = date_fin->get_date();
    // This check comes before any call to afficher(), which looks at the notice to decide whether
    // there is a totals row. For a reversed period the table is emptied directly and an empty
    // Lecture is returned.
    if (compta_ui::periode_inversee(avis_periode, debut, fin)) {
        afficher({});   // no lines, no totals: nothing stands for such a period
        return {};
    }
    const std::optional<QString> journal = journal_choisi();
    // The reading function works on `livres` and on values captured by copy, and touches no widget
    // or member. Only the last function, which shows the result, uses `this`.
    return compta_ui::lire_livres(
        comptabilite::copie_des_livres(service->integration),
        [debut, fin, journal](const comptabilite::Livres& livres) {
            Lignes lues;
            lues.lignes = comptabilite::lire_journal(livres, debut, fin, journal);
            // Summed over the lines already filtered, so the totals are those of the chosen
            // journal, not of all of them.
            for (const auto& l : lues.lignes) {
                lues.debit += l.debit;
                lues.credit += l.credit;
            }
            const int n = int(lues.lignes.size());
            // Lengths are counted in characters without building the cell texts. The extra row is
            // the totals row: with 3 lines, rows 0 to 2 are lines and row 3 holds the totals.
            // These lengths have to follow what cellule() displays.
            lues.plus_longues = compta_ui::lignes_les_plus_longues(n + 1, 7, [&lues, n](int ligne, int colonne) {
                if (ligne == n)   // the totals row
                    return colonne == 3   ? 6
                           : colonne == 5 ? compta_ui::longueur_montant(lues.debit)
                           : colonne == 6 ? compta_ui::longueur_montant(lues.credit)
                                          : 0;
                const auto& l = lues.lignes[size_t(ligne)];
                switch (colonne) {
                case 1:
                    return int(l.journal.size());
                case 2:
                    return l.piece ? int(l.piece->size()) : 0;
                case 3:
                    return int(l.libelle.size());
                case 4:
                    return int(l.compte.size());
                case 5:
                    return compta_ui::longueur_montant(l.debit);
                case 6:
                    return compta_ui::longueur_montant(l.credit);
                default:
                    return 10;   // "dd/MM/yyyy"
                }
            });
            return lues;
        },
        [this](Lignes lues) { afficher(std::move(lues)); });
}

QString JournalWidget::echec_lecture() const
{
    // Kept as shown: never an old period's lines under new dates without a word.
    return QStringLiteral("le journal n'a pas été actualisé");
}

QString JournalWidget::contexte() const
{
    return kContexte;
}

void JournalWidget::montrer_export(bool visible)
{
    btn_export->setVisible(visible);
}

void JournalWidget::afficher(Lignes lues)
{
    // The new lines are in place before the old ones are handed to liberer_en_fond(). From here
    // `lignes` and the totals describe the new content, which cellule() needs as soon as the model
    // is replaced.
    compta_ui::liberer_en_fond(std::exchange(lignes, std::move(lues.lignes)));
    total_debit = lues.debit;
    total_credit = lues.credit;
    // The totals row follows the lines, but for a period that cannot be.
    const bool periode = avis_periode->isHidden();
    // isHidden() gives the notice's own flag, whereas isVisible() would also be false whenever the
    // tab itself is not on screen. Three lines make 4 rows, a valid period without lines makes 1,
    // a reversed period makes 0.
    modele->remplacer(int(lignes.size()) + (periode ? 1 : 0),
                      [this](int ligne, int colonne, int role) { return cellule(ligne, colonne, role); });
    // The measured rows are those of the new content, so the widths are set once the model has it.
    compta_ui::ajuster_colonnes(table, lues.plus_longues);
}

QVariant JournalWidget::cellule(int ligne, int colonne, int role) const
{
    // Rows run from 0 to lignes.size() included, and the last one has no element in `lignes`. It
    // must be dealt with before the vector is indexed below.
    const bool totaux = ligne == int(lignes.size());
    // Answered before the two kinds of rows part, so that the totals line up with the amounts
    // above them.
    if (role == Qt::TextAlignmentRole)
        return colonne >= 5 ? QVariant(int(ALIGNEMENT_MONTANT)) : QVariant();
    if (totaux) {
        // The totals row: "TOTAUX" and the two sums, bold on grey; the rest empty.
        const bool tenue = colonne == 3 || colonne >= 5;
        switch (role) {
        case Qt::DisplayRole:
            return colonne == 3   ? QVariant(QStringLiteral("TOTAUX"))
                   : colonne == 5 ? QVariant(grouped_comma(double(total_debit)))
                   : colonne == 6 ? QVariant(grouped_comma(double(total_credit)))
                                  : QVariant();
        case Qt::FontRole:
            return tenue ? QVariant(_get_bold_font()) : QVariant();
        case Qt::BackgroundRole:
            return tenue ? QVariant(QColor(Qt::lightGray)) : QVariant();
        default:
            return {};
        }
    }
    if (role != Qt::DisplayRole)
        return {};
    const auto& l = lignes[size_t(ligne)];
    switch (colonne) {
    case 0:
        return l.date.toString(QStringLiteral("dd/MM/yyyy"));
    case 1:
        return l.journal;
    case 2:
        // A line without a document number shows an empty cell, counted as length 0 in the width
        // measure.
        return l.piece.value_or(QString());
    case 3:
        return l.libelle;
    case 4:
        return l.compte;
    case 5:
        return grouped_comma(double(l.debit));
    case 6:
        return grouped_comma(double(l.credit));
    default:
        return {};
    }
}

void JournalWidget::_exporter()
{
    if (!verifier_export())
        return;
    // One dialog at a time: a second click brings the open one forward. The QPointer becomes null
    // when the dialog is deleted on closing, so the next click makes a new one.
    if (export_dialog) {
        export_dialog->raise();
        return;
    }
    auto* dialogue = new ExportDialog(nullptr, this);
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    // The controller's constructor may throw. The dialog has not been opened, so no closing would
    // delete it and it is deleted by hand; `export_dialog` is still null at that point.
    try {
        dialogue->controller = new ComptabiliteController(dialogue);
    } catch (const std::exception& e) {
        delete dialogue;
        show_error(traduire_erreur_db(e, QStringLiteral("l'export n'est pas disponible"), kContexte));
        return;
    }
    // The journal entry is found by its item data, so the order of the dialog's list does not
    // matter.
    dialogue->type_combo->setCurrentIndex(dialogue->type_combo->findData(int(ExportDialog::Document::Journal)));
    dialogue->date_debut->setDate(date_debut->get_date());
    dialogue->date_fin->setDate(date_fin->get_date());
    export_dialog = dialogue;
    // open() returns at once, with the dialog still on screen. That is why it lives on the heap
    // and is remembered in `export_dialog`.
    dialogue->open();
}
