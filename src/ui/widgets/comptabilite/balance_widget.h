#pragma once
// The trial balance page: one row per account of the books with its code,
// label and nature, its balance unsigned in the column of its side (debit
// or credit) and signed by the account's nature under "Solde" (red below
// zero, green above). A reload that fails keeps the rows, logs, says why.
// The export writes the accounting workbook in the export runner.
#include "core/services/comptabilite/service.h"
#include "ui/widgets/base_widget.h"
#include "ui/widgets/comptabilite/lanceur_export.h"

#include <memory>

class ExportIconButton;
class QTableWidget;
class RefreshIconButton;

class BalanceWidget : public BaseWidget {
    Q_OBJECT
public:
    explicit BalanceWidget(QWidget* parent = nullptr);

    void refresh() override;
    // Asks for a file and writes the accounting workbook there.
    void _exporter();

    std::shared_ptr<comptabilite::ComptabiliteService> service;
    RefreshIconButton* btn_refresh = nullptr;
    ExportIconButton* btn_export = nullptr;
    QTableWidget* table = nullptr;
    // Tests answer the save dialog here; unset, the dialog asks.
    compta_ui::ChoixFichier choisir_fichier;
    // The runner of the export under way, for tests.
    QPointer<LanceurExport> lanceur;

private:
    void _setup_ui();
};
