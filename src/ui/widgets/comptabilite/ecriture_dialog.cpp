/*
 * Builds the entry form and turns the typed table into one FormulaireEcriture for the controller.
 * _validate goes through the rows from the top and stops at the first cell it refuses, so the user
 * sees one error at a time. Only when the rows pass are the heading fields read and the whole
 * handed over in a single call. The controller's own refusals come back by another path, its
 * error_occurred signal, which the constructor ties to a box.
 */
#include "ui/widgets/comptabilite/ecriture_dialog.h"

#include "comptabilite_pelvor/modeles/ecriture.h"
#include "comptabilite_pelvor/utils/textes.h"
#include "core/controllers/comptabilite_controller.h"
#include "core/utils/texte_saisi.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/buttons/danger_button.h"
#include "ui/widgets/buttons/icon_button.h"
#include "ui/widgets/buttons/primary_button.h"
#include "ui/widgets/inputs/input_support.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Indexed by table column, both for the headers and for the column named in a refusal, so the
// order must follow the cells _add_ligne creates. The accents need fromUtf8.
const char* const COLONNES[] = {"Compte", "Libellé", "Débit", "Crédit"};
// Whole FCFA, no sign: a debit or credit is never negative.
const RegleSaisie MONTANT_CELLULE{.signe = false, .entier = true};

// item() gives null for a cell that was never filled; it reads here as an empty text.
QString texte_cellule(const QTableWidget* table, int ligne, int colonne)
{
    const QTableWidgetItem* item = table->item(ligne, colonne);
    return item ? item->text() : QString();
}

} // namespace

// A controller made here is a child of the dialog and is destroyed with it. _setup_ui has to come
// before _add_ligne, which writes into the table it creates.
EcritureDialog::EcritureDialog(ComptabiliteController* controleur, QWidget* parent)
    : QDialog(parent), controller(controleur ? controleur : new ComptabiliteController(this))
{
    setWindowTitle(QStringLiteral("Nouvelle écriture comptable"));
    setMinimumSize(800, 600);
    _setup_ui();
    _add_ligne();
    // Its refusals, its own checks and the books' reasons alike, are shown here.
    connect(controller, &ComptabiliteController::error_occurred, this,
            [this](const QString& message) { boite::warning(this, QStringLiteral("Erreur"), message); });
}

void EcritureDialog::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);

    auto* form = new QFormLayout;
    date_edit = new QDateEdit(QDate::currentDate());
    date_edit->setCalendarPopup(true);
    date_edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    form->addRow(QStringLiteral("Date:"), date_edit);
    journal_combo = new QComboBox;
    // The code is stored as item data as well as text. _validate reads the data, so the visible
    // text can change without altering what is recorded.
    for (const char* code : {"VN", "AC", "BQ", "CA", "OD"})
        journal_combo->addItem(QLatin1String(code), QString::fromLatin1(code));
    form->addRow(QStringLiteral("Journal:"), journal_combo);
    libelle_edit = new QLineEdit;
    libelle_edit->setPlaceholderText(QStringLiteral("Libellé de l'écriture..."));
    libelle_edit->setMaxLength(int(comptabilite_pelvor::modeles::LONGUEUR_LIBELLE));
    form->addRow(QStringLiteral("Libellé:"), libelle_edit);
    piece_edit = new QLineEdit;
    piece_edit->setPlaceholderText(QStringLiteral("Numéro de pièce..."));
    piece_edit->setMaxLength(int(comptabilite_pelvor::modeles::LONGUEUR_PIECE));
    form->addRow(QStringLiteral("Pièce:"), piece_edit);
    layout->addLayout(form);

    table = new QTableWidget(0, 4);
    table->setHorizontalHeaderLabels({QString::fromUtf8(COLONNES[0]), QString::fromUtf8(COLONNES[1]),
                                      QString::fromUtf8(COLONNES[2]), QString::fromUtf8(COLONNES[3])});
    table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table);

    auto* btn_layout = new QHBoxLayout;
    auto* btn_ajouter = new AddIconButton(nullptr, 24, QStringLiteral("Ajouter ligne"));
    connect(btn_ajouter, &QPushButton::clicked, this, [this] { _add_ligne(); });
    btn_layout->addWidget(btn_ajouter);
    auto* btn_supprimer = new DeleteIconButton(nullptr, 24, QStringLiteral("Supprimer ligne"));
    connect(btn_supprimer, &QPushButton::clicked, this, [this] { _remove_ligne(); });
    btn_layout->addWidget(btn_supprimer);
    layout->addLayout(btn_layout);

    auto* buttons = new QHBoxLayout;
    auto* btn_ok = new PrimaryButton(QStringLiteral("Enregistrer"));
    connect(btn_ok, &QPushButton::clicked, this, [this] { _validate(); });
    buttons->addWidget(btn_ok);
    auto* btn_cancel = new DangerButton(QStringLiteral("Annuler"));
    connect(btn_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(btn_cancel);
    layout->addLayout(buttons);
}

void EcritureDialog::_add_ligne()
{
    // The row count is the index just past the last row, so the new line goes at the end. With no
    // account and two zeros, an untouched line is one that _validate skips.
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, 0, new QTableWidgetItem(QString()));
    table->setItem(row, 1, new QTableWidgetItem(QString()));
    table->setItem(row, 2, new QTableWidgetItem(QStringLiteral("0")));
    table->setItem(row, 3, new QTableWidgetItem(QStringLiteral("0")));
}

void EcritureDialog::_remove_ligne()
{
    const int current = table->currentRow();
    if (current >= 0)
        table->removeRow(current);
}

MontantLu EcritureDialog::lire_cellule(const QString& texte)
{
    if (texte.isEmpty())
        return {0.0, {}};
    // Qualified because the bare name would find this one-argument member instead of the reader.
    return inputs::lire_cellule(texte, MONTANT_CELLULE);
}

void EcritureDialog::_validate()
{
    std::vector<LigneFormulaireEcriture> lignes;
    // Nothing is sent on a refusal: the user corrects the cell and tries again.
    const auto refuser = [this](int row, int colonne, const QString& raison) {
        // The two texts go in one arg call, so a percent sign inside either is not taken for a
        // place marker. Row 0 and column 2 give "Ligne 1, colonne « Débit »".
        boite::warning(this, QStringLiteral("Erreur"),
                             QStringLiteral("Ligne %1, colonne « %2 » : %3")
                                 .arg(row + 1)
                                 .arg(QString::fromUtf8(COLONNES[colonne]), raison));
    };
    for (int row = 0; row < table->rowCount(); ++row) {
        const QString compte = lire_texte(texte_cellule(table, row, 0));
        const QString libelle = lire_texte(texte_cellule(table, row, 1));
        // Checked before the line is judged blank, so a bad label is refused even on a row that
        // would be left out.
        if (const auto refus = comptabilite_pelvor::refus_texte_saisi(
                QStringLiteral("Le libellé"), libelle, comptabilite_pelvor::modeles::LONGUEUR_LIBELLE)) {
            refuser(row, 1, *refus);
            return;
        }
        qint64 montants[2] = {0, 0};
        // Columns 2 and 3 land in slots 0 and 1: "2 000" under Débit and "0" under Crédit give
        // {2000, 0}. The conversion to qint64 drops nothing, since the rule refuses fractions.
        for (int c = 2; c <= 3; ++c) {
            const MontantLu lu = lire_cellule(texte_cellule(table, row, c));
            if (!lu.ok()) {
                refuser(row, c, lu.erreur);
                return;
            }
            montants[c - 2] = qint64(*lu.valeur);
        }
        // A line with no account, or with both amounts at zero, is left out and does not count
        // towards the two lines required below.
        if (!compte.isEmpty() && (montants[0] != 0 || montants[1] != 0))
            lignes.push_back({compte, montants[0], montants[1], libelle});
    }
    if (lignes.size() < 2) {
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Minimum 2 lignes"));
        return;
    }
    FormulaireEcriture data;
    data.date = date_edit->date();
    data.libelle = lire_texte(libelle_edit->text());
    data.journal = journal_combo->currentData().toString();
    if (const QString piece = lire_texte(piece_edit->text()); !piece.isEmpty())
        data.piece = piece;
    data.lignes = std::move(lignes);
    // No box here: the reason is shown through error_occurred, and a second message would repeat
    // it.
    if (!controller->enregistrer_ecriture(data))
        return;
    boite::information(this, QStringLiteral("Succès"), QStringLiteral("Écriture enregistrée"));
    accept();
}
