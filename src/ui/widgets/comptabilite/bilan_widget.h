#pragma once
// The balance sheet page: the facade's balance sheet at a date (today at
// first) in one table, assets beside liabilities row by row (classes 1 to 5
// and the year's result rows), then the facade's two totals and an empty
// row. A row that both sides fill reads "asset label / liability label".
// The balance sheet is read on a worker (PageComptable), from the store for
// a date before the loaded year; a reload that fails keeps the table, logs
// and says why; the export writes the balance sheet's PDF at the date
// shown, in the export runner.
#include "core/services/comptabilite/service.h"
#include "ui/widgets/comptabilite/lanceur_export.h"
#include "ui/widgets/comptabilite/page_comptable.h"

#include <QFont>
#include <memory>

class DateInput;
class ExportIconButton;
class QLabel;
class QTableWidget;
class RefreshIconButton;

class BilanWidget : public PageComptable {
    Q_OBJECT
public:
    explicit BilanWidget(QWidget* parent = nullptr);

    // Asks for a file and writes the balance sheet's PDF there (nothing
    // when the role may not export).
    void _exporter();

    QLabel* _create_label(const QString& text) const;
    static QFont _get_bold_font();

    std::shared_ptr<comptabilite::ComptabiliteService> service;
    DateInput* date_bilan = nullptr;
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
    void afficher(const comptabilite::Bilan& bilan);
};
