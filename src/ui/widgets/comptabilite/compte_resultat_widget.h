#pragma once
// Widget du compte de résultat: the facade's income statement of a period
// (1 January to today at first) as two tables, "📈 PRODUITS" and
// "📉 CHARGES", and the result line ("BÉNÉFICE", "PERTE" or "ÉQUILIBRE"
// and its amount in FCFA). The facade's amounts are signed by the account's
// nature, and are summed as signed: a discount granted (7019, debit) lowers
// the income. The statement is read on a worker (PageComptable); a reload
// that fails keeps what is shown, logs and says why; the export writes the
// period's PDF in the export runner.
#include "core/services/comptabilite/service.h"
#include "ui/widgets/comptabilite/lanceur_export.h"
#include "ui/widgets/comptabilite/page_comptable.h"

#include <memory>

class DateInput;
class ExportIconButton;
class QLabel;
class QTableWidget;
class RefreshIconButton;

/// Widget affichant le compte de résultat
class CompteResultatWidget : public PageComptable {
    Q_OBJECT
public:
    explicit CompteResultatWidget(QWidget* parent = nullptr);

    // Asks for a file and writes the period's income statement PDF there
    // (nothing when the role may not export).
    void _exporter();

    QLabel* _create_label(const QString& text) const;

    std::shared_ptr<comptabilite::ComptabiliteService> service;
    DateInput* date_debut = nullptr;
    DateInput* date_fin = nullptr;
    RefreshIconButton* btn_refresh = nullptr;
    ExportIconButton* btn_export = nullptr;
    QTableWidget* produits_table = nullptr;
    QTableWidget* charges_table = nullptr;
    QLabel* resultat_label = nullptr;
    QLabel* avis_periode = nullptr;   // the period's start after its end
    // Tests answer the save dialog here; unset, the dialog asks.
    compta_ui::ChoixFichier choisir_fichier;
    QPointer<LanceurExport> lanceur;

protected:
    Lecture preparer_lecture() override;
    QString echec_lecture() const override;
    QString contexte() const override;
    void montrer_export(bool visible) override;

private:
    void _setup_ui();
    void afficher(const comptabilite::CompteResultat& cr);
};
