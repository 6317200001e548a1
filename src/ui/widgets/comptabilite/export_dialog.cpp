/*
 * Turns the choices of a form into one export job and runs it while the dialog stays open.
 * _exporter checks the account, asks for the file, has travail pick the controller call for the
 * document and format, then starts a LanceurExport. The end comes back through _termine, which
 * closes the dialog on success and leaves it open for another try on failure. The `lanceur` member
 * marks a running export: it blocks a second start, and reject uses it to cancel.
 */
#include "ui/widgets/comptabilite/export_dialog.h"

#include "comptabilite_pelvor/utils/erreurs.h"
#include "core/db/erreurs_db.h"
#include "core/utils/texte_saisi.h"
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/buttons/danger_button.h"
#include "ui/widgets/buttons/primary_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include <iterator>

namespace {

const QString kContexte = QStringLiteral("ui.widgets.comptabilite.export_dialog");

// One row per output format, giving the text of the combo, the file extension and who adds that
// extension. The combo, the file filter and the proposed name are all drawn from this table.
struct Format {
    const char* libelle;
    const char* extension;
    bool ajoutee;   // the writer puts the extension on a name without it (the PDF's takes the name as it is)
};

// Order of `format_combo`; the index is the Format code.
constexpr Format kFormats[] = {{"Excel (.xlsx)", "xlsx", true},
                               {"PDF (.pdf)", "pdf", false},
                               {"JSON (.json)", "json", true},
                               {"SQL (.sql)", "sql", true}};

// What the save dialog puts on the name chosen: the writer's extension.
QString extension_ajoutee(ExportDialog::Format format)
{
    // Indexed by the enum's value, so the table and ExportDialog::Format must keep the same order.
    // For PDF the result is empty, and the dialog is given no extension to add.
    const Format& f = kFormats[int(format)];
    return f.ajoutee ? QString::fromLatin1(f.extension) : QString();
}

QString filtre(int format)
{
    // Index 0 gives "Excel (.xlsx) files (*.xlsx)".
    const Format& f = kFormats[format];
    return QLatin1String(f.libelle) + QStringLiteral(" files (*.") + QLatin1String(f.extension) + QLatin1Char(')');
}

} // namespace

ExportDialog::ExportDialog(ComptabiliteController* controleur, QWidget* parent) : QDialog(parent), controller(controleur)
{
    setWindowTitle(QStringLiteral("Export des données comptables"));
    setMinimumSize(400, 300);
    _setup_ui();
}

void ExportDialog::_setup_ui()
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;

    type_combo = new QComboBox;
    type_combo->addItem(QStringLiteral("Balance générale"), int(Document::Balance));
    type_combo->addItem(QStringLiteral("Bilan"), int(Document::Bilan));
    type_combo->addItem(QStringLiteral("Compte de résultat"), int(Document::CompteResultat));
    type_combo->addItem(QStringLiteral("Journal général"), int(Document::Journal));
    type_combo->addItem(QStringLiteral("Grand livre"), int(Document::GrandLivre));
    form->addRow(QStringLiteral("Type d'export:"), type_combo);

    period_layout = new QHBoxLayout;
    const QDate aujourdhui = QDate::currentDate();
    // The period covers the last 30 days at first: on 31 March it starts on 1 March.
    date_debut = new QDateEdit(aujourdhui.addDays(-30));
    date_debut->setCalendarPopup(true);
    date_debut->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    period_layout->addWidget(date_debut);
    date_fin = new QDateEdit(aujourdhui);
    date_fin->setCalendarPopup(true);
    date_fin->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    period_layout->addWidget(date_fin);
    form->addRow(QStringLiteral("Période:"), period_layout);

    compte_input = new QLineEdit;
    // An account the books post on: customers' debts are on 411.
    compte_input->setPlaceholderText(QStringLiteral("Code du compte (ex: 411)"));
    // Hidden by hand because the type signal is connected only at the end of this function, and
    // the first item, Balance, takes no account.
    compte_input->hide();
    form->addRow(QStringLiteral("Compte:"), compte_input);

    format_combo = new QComboBox;
    // The table index is stored as item data, and format_choisi casts it straight back to the
    // enum.
    for (int i = 0; i < int(std::size(kFormats)); ++i)
        format_combo->addItem(QLatin1String(kFormats[i].libelle), i);
    form->addRow(QStringLiteral("Format:"), format_combo);

    // Has an effect only on the balance in Excel, the one call in travail that receives it.
    include_soldes_nuls = new QCheckBox(QStringLiteral("Inclure les comptes à solde nul"));
    form->addRow(QString(), include_soldes_nuls);
    layout->addLayout(form);

    auto* boutons = new QHBoxLayout;
    btn_exporter = new PrimaryButton(QStringLiteral("Exporter"));
    boutons->addWidget(btn_exporter);
    btn_annuler = new DangerButton(QStringLiteral("Annuler"));
    boutons->addWidget(btn_annuler);
    layout->addLayout(boutons);

    connect(type_combo, &QComboBox::currentIndexChanged, this, [this] { _on_type_changed(); });
    connect(btn_exporter, &QPushButton::clicked, this, [this] { _exporter(); });
    connect(btn_annuler, &QPushButton::clicked, this, &ExportDialog::reject);
}

ExportDialog::Document ExportDialog::type_choisi() const
{
    return Document(type_combo->currentData().toInt());
}

ExportDialog::Format ExportDialog::format_choisi() const
{
    return Format(format_combo->currentData().toInt());
}

void ExportDialog::_on_type_changed()
{
    // Only the field: the row's label stays, the text is kept while hidden.
    compte_input->setVisible(type_choisi() == Document::GrandLivre);
}

// Chooses the job without running it; _exporter starts it afterwards. The account is filled in
// only for the Grand livre and is otherwise empty. An exception thrown here reaches the catch in
// _exporter, before a runner exists or the button is disabled.
comptabilite::TravailExport ExportDialog::travail(const QString& fichier, const QString& compte) const
{
    const Document type = type_choisi();
    const Format format = format_choisi();
    const QDate debut = date_debut->date();
    const QDate fin = date_fin->date();
    if (!controller)
        throw comptabilite_pelvor::ErreurValeur(
            QStringLiteral("Export impossible : aucun contrôleur comptable n'est relié à cette fenêtre."));
    ComptabiliteController& c = *controller;
    // JSON and SQL leave before the switch. One JSON call serves the five documents and is told
    // the type, while the SQL call takes only the period, so the chosen document plays no part in
    // it.
    if (format == Format::Json)
        return c.exporter_json(type, fichier, debut, fin, compte);
    if (format == Format::Sql)
        return c.exporter_sql(fichier, debut, fin);
    const bool excel = format == Format::Excel;
    switch (type) {
    case Document::Balance:
        return excel ? c.travail_balance_excel(fichier, debut, fin, include_soldes_nuls->isChecked())
                     : c.exporter_balance_pdf(fichier, debut, fin);
    case Document::Bilan:
        // A balance sheet describes one day, so only the end of the period is passed and the start
        // is ignored.
        return excel ? c.exporter_bilan_excel(fichier, fin) : c.travail_bilan_pdf(fichier, fin);
    case Document::CompteResultat:
        return excel ? c.exporter_cr_excel(fichier, debut, fin) : c.travail_cr_pdf(fichier, debut, fin);
    case Document::Journal:
        return excel ? c.exporter_journal_excel(fichier, debut, fin) : c.exporter_journal_pdf(fichier, debut, fin);
    case Document::GrandLivre:
        return excel ? c.exporter_grand_livre_excel(fichier, compte, debut, fin)
                     : c.exporter_grand_livre_pdf(fichier, compte, debut, fin);
    }
    // Reached only by a value outside the enum, since the cases above all return.
    throw comptabilite_pelvor::ErreurValeur(QStringLiteral("Type d'export inconnu."));
}

QString ExportDialog::nom_propose() const
{
    // Indexed by the Document value, in the order the types are added to the combo. A value
    // outside the array falls back to "export". For Bilan in JSON, nom_export receives "bilan" and
    // "json".
    static const char* const sujets[] = {"balance", "bilan", "compte_resultat", "journal", "grand_livre"};
    const int document = int(type_choisi());
    const char* sujet = document >= 0 && document < int(std::size(sujets)) ? sujets[document] : "export";
    return compta_ui::nom_export(QString::fromLatin1(sujet),
                                 QString::fromLatin1(kFormats[int(format_choisi())].extension));
}

void ExportDialog::_exporter()
{
    // One export at a time: the member is set from the start of a run until _termine clears it.
    if (lanceur)
        return;
    // The fields first: a refusal after the file was chosen would have the
    // user choose it again.
    QString compte;
    if (type_choisi() == Document::GrandLivre) {
        compte = lire_texte(compte_input->text());
        if (compte.isEmpty()) {
            boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Veuillez saisir un compte"));
            return;
        }
    }
    // Uses the caller's answer in `choisir_fichier` when one is set. An empty path ends the export
    // quietly, with the form unchanged.
    const QString fichier = compta_ui::choisir_fichier(this, choisir_fichier, QStringLiteral("Enregistrer"),
                                                       filtre(int(format_choisi())), nom_propose(),
                                                       extension_ajoutee(format_choisi()));
    if (fichier.isEmpty())
        return;
    comptabilite::TravailExport job;
    // The job is built before the button is disabled, so a failure here leaves nothing to restore.
    try {
        job = travail(fichier, compte);
    } catch (const std::exception& e) {
        boite::critical(this, QStringLiteral("Erreur"),
                              traduire_erreur_db(e, QStringLiteral("le fichier n'a pas été écrit"), kContexte));
        return;
    }
    btn_exporter->setEnabled(false);
    lanceur = new LanceurExport(std::move(job), this);
    // Connected before the start, so that the end of even a very short job is not missed.
    connect(lanceur, &LanceurExport::termine, this, &ExportDialog::_termine);
    lanceur->demarrer();
}

void ExportDialog::_termine(const docs::Resultat& resultat)
{
    // Read before the pointer is cleared, as the runner alone knows whether it was cancelled. It
    // is released with deleteLater because this slot runs on its own signal, and deleting it at
    // once would destroy the sender during the call.
    const bool annule = lanceur && lanceur->annule();
    if (lanceur)
        lanceur->deleteLater();
    lanceur = nullptr;
    btn_exporter->setEnabled(true);
    // After a cancellation a result that is not ok is passed over in silence, since the user asked
    // for the stop. An export that succeeded is announced in either case.
    if (resultat.ok) {
        boite::information(this, QStringLiteral("Succès"), QStringLiteral("Export réussi vers ") + resultat.chemin);
        accept();
    } else if (!annule) {
        boite::critical(this, QStringLiteral("Erreur"), resultat.message);
    }
}

// Qt also calls this for the Escape key, so a running export is cancelled there as with the
// button. The dialog closes at once without waiting for the runner, whose end may reach _termine
// afterwards.
void ExportDialog::reject()
{
    if (lanceur)
        lanceur->annuler();
    QDialog::reject();
}
