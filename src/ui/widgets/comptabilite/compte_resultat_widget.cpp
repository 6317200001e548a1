/*
 * Shows the income statement for a period: one table of income accounts, one of expense accounts,
 * and the difference between their totals below. A changed date or the refresh button calls
 * refresh(); preparer_lecture turns the two dates into a read over a copy of the books, and
 * afficher puts the outcome in the tables and the result line. The export goes its own way: it
 * hands the period to the service's PDF writer and takes nothing from the tables.
 */
#include "ui/widgets/comptabilite/compte_resultat_widget.h"

#include "core/db/models/formats.h"
#include "core/utils/texte_saisi.h"
#include "ui/theme/colors.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/comptabilite/journal_widget.h"
#include "ui/widgets/inputs/date_input.h"

#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kContexte = QStringLiteral("ui.widgets.comptabilite.compte_resultat_widget");

// The headings' tint: the colour at an eighth of its strength (0x20).
QString titre(const char* couleur)
{
    const QColor c = QColor::fromString(QLatin1String(couleur));
    return QStringLiteral("QWidget { font-weight: bold; padding: 8px; background-color: rgba(%1, %2, %3, 32); "
                          "border-radius: 6px; }")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue());
}

QTableWidget* table_lignes(QWidget* parent)
{
    auto* t = new QTableWidget(parent);
    // What it shows is read from the books or the shop file: a cell typed
    // over would show a figure nothing holds.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The columns must exist before the labels are set, because QTableWidget ignores labels for
    // columns it doesn't have.
    t->setColumnCount(2);
    t->setHorizontalHeaderLabels({QStringLiteral("Compte"), QStringLiteral("Montant")});
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Fills `table` with the lines, returns their signed sum.
qint64 remplir(QTableWidget* table, const std::vector<comptabilite::LigneResultat>& lignes)
{
    // Sizing comes first: setItem does nothing for a row outside the table, and shrinking drops
    // the rows left from a longer earlier read. With no lines the table empties and the sum is 0.
    table->setRowCount(int(lignes.size()));
    qint64 total = 0;
    for (int i = 0; i < int(lignes.size()); ++i) {
        const auto& l = lignes[size_t(i)];
        table->setItem(i, 0, new QTableWidgetItem(l.code + QStringLiteral(" - ") + isole(l.libelle)));
        table->setItem(i, 1, compta_ui::cellule_montant(l.montant));
        // Amounts keep their sign, so lines of 500 and -200 give 300.
        total += l.montant;
    }
    return total;
}

} // namespace

CompteResultatWidget::CompteResultatWidget(QWidget* parent)
    : PageComptable(parent), service(comptabilite::ComptabiliteService::get_instance())
{
    // Has to run first: it creates the date fields used below and connects their dateChanged to
    // refresh().
    _setup_ui();
    // No read here: the page reads when first shown.
    const QSignalBlocker a(date_debut);
    // Both blockers last until the constructor ends, so neither set_date below can set off a
    // refresh through those connections.
    const QSignalBlocker b(date_fin);
    const QDate aujourdhui = QDate::currentDate();
    // The default period runs from 1 January of the current year to today: opened on 14 March, it
    // covers 1 January to 14 March.
    date_debut->set_date(QDate(aujourdhui.year(), 1, 1));
    date_fin->set_date(aujourdhui);
}

QLabel* CompteResultatWidget::_create_label(const QString& text) const
{
    return compta_ui::libelle_filtre(text);
}

void CompteResultatWidget::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* barre = new QHBoxLayout;
    layout->addLayout(barre);
    barre->addWidget(compta_ui::libelle_filtre(QStringLiteral("Du:"), this));
    date_debut = new DateInput(this);
    barre->addWidget(date_debut);
    barre->addWidget(compta_ui::libelle_filtre(QStringLiteral("Au:"), this));
    date_fin = new DateInput(this);
    barre->addWidget(date_fin);
    avis_periode = compta_ui::avis_periode(this);
    barre->addWidget(avis_periode);
    barre->addStretch();
    btn_refresh = new RefreshIconButton(this, 24, QStringLiteral("Rafraîchir"));
    barre->addWidget(btn_refresh);
    btn_export = new ExportIconButton(this, 24, QStringLiteral("Exporter"));
    barre->addWidget(btn_export);
    connect(date_debut, &DateInput::dateChanged, this, [this] { refresh(); });
    connect(date_fin, &DateInput::dateChanged, this, [this] { refresh(); });
    connect(btn_refresh, &QPushButton::clicked, this, [this] { refresh(); });
    connect(btn_export, &QPushButton::clicked, this, [this] { _exporter(); });

    auto* produits = new QLabel(QStringLiteral("📈 PRODUITS"), this);
    produits->setStyleSheet(titre(theme::PELVOR_GREEN));
    layout->addWidget(produits);
    produits_table = table_lignes(this);
    layout->addWidget(produits_table);
    auto* charges = new QLabel(QStringLiteral("📉 CHARGES"), this);
    charges->setStyleSheet(titre(theme::PELVOR_RED));
    layout->addWidget(charges);
    charges_table = table_lignes(this);
    layout->addWidget(charges_table);
    resultat_label = new QLabel(this);
    resultat_label->setAlignment(Qt::AlignRight);
    resultat_label->setStyleSheet(QStringLiteral("QWidget { font-weight: bold; font-size: 14px; padding: 10px; }"));
    layout->addWidget(resultat_label);
}

PageComptable::Lecture CompteResultatWidget::preparer_lecture()
{
    const QDate debut = date_debut->get_date();
    const QDate fin = date_fin->get_date();
    // With the dates the wrong way round, the tables and the result are emptied, so figures of the
    // previous period don't stay under dates they don't match, and an empty Lecture is returned.
    if (compta_ui::periode_inversee(avis_periode, debut, fin)) {
        produits_table->setRowCount(0);
        charges_table->setRowCount(0);
        resultat_label->clear();
        return {};
    }
    // The first function holds only copies of the two dates and gets the books as its argument, so
    // it can run on a worker without touching a widget. The second uses the page itself and
    // belongs on the GUI thread.
    return compta_ui::lire_livres(
        comptabilite::copie_des_livres(service->integration),
        [debut, fin](const comptabilite::Livres& livres) { return comptabilite::lire_compte_resultat(livres, debut, fin); },
        [this](const comptabilite::CompteResultat& cr) { afficher(cr); });
}

QString CompteResultatWidget::echec_lecture() const
{
    return QStringLiteral("le compte de résultat n'a pas été actualisé");
}

QString CompteResultatWidget::contexte() const
{
    return kContexte;
}

// Hides or shows the button only; _exporter still asks verifier_export before doing anything.
void CompteResultatWidget::montrer_export(bool visible)
{
    btn_export->setVisible(visible);
}

void CompteResultatWidget::afficher(const comptabilite::CompteResultat& cr)
{
    const qint64 total_produits = remplir(produits_table, cr.produits.sections);
    const qint64 total_charges = remplir(charges_table, cr.charges.sections);
    // Expenses count as positive amounts here: income 1200 and expenses 900 give 300, "BÉNÉFICE";
    // 900 and 1200 give -300, "PERTE"; equal totals keep "ÉQUILIBRE" and the secondary colour.
    const qint64 resultat = total_produits - total_charges;
    QString nature = QStringLiteral("ÉQUILIBRE");
    const char* couleur = theme::TEXT_SECONDARY;
    if (resultat > 0) {
        nature = QStringLiteral("BÉNÉFICE");
        couleur = theme::PELVOR_GREEN;
    } else if (resultat < 0) {
        nature = QStringLiteral("PERTE");
        couleur = theme::PELVOR_RED;
    }
    // The sign is dropped because the word before it already tells profit from loss: -300 reads
    // "PERTE de 300".
    resultat_label->setText(QStringLiteral("RÉSULTAT: ") + nature + QStringLiteral(" de ") +
                            grouped_comma(double(resultat < 0 ? -resultat : resultat)) + QStringLiteral(" FCFA"));
    // setStyleSheet replaces the whole sheet, so the font and padding set in _setup_ui are
    // repeated with the colour; otherwise they would be lost.
    resultat_label->setStyleSheet(
        QStringLiteral("QWidget { font-weight: bold; font-size: 14px; padding: 10px; color: %1; }").arg(QLatin1String(couleur)));
    // Widths are measured from the cells, hence after both tables are filled.
    produits_table->resizeColumnsToContents();
    charges_table->resizeColumnsToContents();
}

void CompteResultatWidget::_exporter()
{
    if (!verifier_export())
        return;
    const QDate debut = date_debut->get_date();
    const QDate fin = date_fin->get_date();
    // A local copy of the handle lets the export function below work without capturing the page;
    // the dates are likewise fixed at the click, so a later change of period doesn't alter this
    // export.
    auto facade = service;
    lanceur = compta_ui::exporter_page(this, choisir_fichier, QStringLiteral("Exporter le compte de résultat"),
                                       QStringLiteral("PDF (*.pdf)"),
                                       compta_ui::nom_export(QStringLiteral("compte_resultat"), QStringLiteral("pdf")),
                                       QString(),   // the PDF is written under the name chosen
                                       [facade, debut, fin](const QString& fichier) {
                                           return facade->travaux_export().compte_resultat_pdf(fichier, debut, fin);
                                       });
}
