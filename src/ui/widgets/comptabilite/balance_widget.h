#pragma once
// The trial balance page: one row per account of the books with its code,
// label and nature, its balance unsigned in the column of its side (debit
// or credit) and signed by the account's nature under "Solde" (red below
// zero, green above). The rows are read on a worker (PageComptable); a
// reload that fails keeps the rows, logs, says why. The export writes the
// accounting workbook in the export runner.
#include "core/services/comptabilite/service.h"
#include "ui/widgets/comptabilite/lanceur_export.h"
#include "ui/widgets/comptabilite/page_comptable.h"

#include <memory>

class ExportIconButton;
class QTableWidget;
class RefreshIconButton;

class BalanceWidget : public PageComptable {
    Q_OBJECT
public:
    explicit BalanceWidget(QWidget* parent = nullptr);

    // Asks for a file and writes the accounting workbook there (nothing
    // when the role may not export).
    void _exporter();

    std::shared_ptr<comptabilite::ComptabiliteService> service;
    RefreshIconButton* btn_refresh = nullptr;
    ExportIconButton* btn_export = nullptr;
    QTableWidget* table = nullptr;
    // Tests answer the save dialog here; unset, the dialog asks.
    compta_ui::ChoixFichier choisir_fichier;
    // The runner of the export under way, for tests.
    QPointer<LanceurExport> lanceur;

protected:
    Lecture preparer_lecture() override;
    QString echec_lecture() const override;
    QString contexte() const override;
    void montrer_export(bool visible) override;

private:
    void _setup_ui();
    void afficher(const std::vector<comptabilite_pelvor::noyau::LigneBalance>& lignes);
};
