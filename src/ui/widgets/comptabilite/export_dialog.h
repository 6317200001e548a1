#pragma once
// The accounting export dialog: one document of a period (trial balance,
// balance sheet at the end date, income statement, general journal, ledger
// of one account) as a spreadsheet, a PDF, JSON or a SQL script. On
// "Exporter" it checks its fields (the ledger's account: "Veuillez saisir un
// compte"), then asks for the file, has the accounting controller build the
// job and runs it in the export runner: "Export réussi vers " and the file
// written, then the dialog closes; a failure shows the reason ("Erreur")
// and keeps the dialog open with its inputs, as a cancel does, silently.
#include "core/controllers/comptabilite_controller.h"
#include "ui/widgets/comptabilite/lanceur_export.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLineEdit;
class QPushButton;

class ExportDialog : public QDialog {
    Q_OBJECT
public:
    using Document = ComptabiliteController::DocumentExport;
    // The formats, as `format_combo` carries them.
    enum class Format { Excel, Pdf, Json, Sql };

    explicit ExportDialog(ComptabiliteController* controller = nullptr, QWidget* parent = nullptr);

    void _on_type_changed();
    void _exporter();
    // Stops a job under way, then closes.
    void reject() override;

    Document type_choisi() const;
    Format format_choisi() const;
    // What the save dialog proposes: the document, today's date and the
    // format's extension ("journal_2026-12-27.xlsx").
    QString nom_propose() const;

    ComptabiliteController* controller = nullptr;
    QComboBox* type_combo = nullptr;
    QHBoxLayout* period_layout = nullptr;
    QDateEdit* date_debut = nullptr;
    QDateEdit* date_fin = nullptr;
    QLineEdit* compte_input = nullptr;
    QComboBox* format_combo = nullptr;
    QCheckBox* include_soldes_nuls = nullptr;
    QPushButton* btn_exporter = nullptr;
    QPushButton* btn_annuler = nullptr;
    // Tests answer the save dialog here; unset, the dialog asks.
    compta_ui::ChoixFichier choisir_fichier;
    // The runner of the export under way.
    QPointer<LanceurExport> lanceur;

private:
    void _setup_ui();
    // The controller's job for the choices; throws with a French message.
    comptabilite::TravailExport travail(const QString& fichier, const QString& compte) const;
    void _termine(const docs::Resultat& resultat);
};
