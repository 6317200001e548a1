#pragma once
// The trial balance page: one row per account of the books with its code,
// label and nature, its balance unsigned in the column of its side (debit
// or credit) and signed by the account's nature under "Solde" (red below
// zero, green above). A reload that fails keeps the rows, logs, says why.
#include "core/services/comptabilite/service.h"
#include "ui/widgets/base_widget.h"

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

private:
    void _setup_ui();
};
