#pragma once
// The manual entry dialog: a date, a journal, a label, a piece number and
// the lines (account, label, debit, credit) of one entry, handed to the
// accounting controller on "Enregistrer". Amounts are whole FCFA read by the
// program's one number reader ("2 000", "1.500"): a cell it cannot read, a
// sign or a fraction is refused naming its line and column, and so is a
// line label too long or holding a control character; nothing is sent then.
// The label and piece fields take no more than the books keep. The
// controller's refusals (a text too long, an unbalanced entry, a closed
// year) are shown in a box "Erreur"; the dialog stays open with what was
// typed, and is accepted only once the entry is recorded.
#include "core/utils/devise_utils.h"

#include <QDialog>
#include <QString>

class ComptabiliteController;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableWidget;

class EcritureDialog : public QDialog {
    Q_OBJECT
public:
    // Without a controller the dialog makes its own.
    explicit EcritureDialog(ComptabiliteController* controller = nullptr, QWidget* parent = nullptr);

    void _add_ligne();
    // Removes the line of the current cell; nothing without one.
    void _remove_ligne();
    void _validate();

    // A cell's amount: an empty cell is 0; else the one reader's whole,
    // unsigned amount, or its reason.
    static MontantLu lire_cellule(const QString& texte);

    ComptabiliteController* controller = nullptr;
    QDateEdit* date_edit = nullptr;
    QComboBox* journal_combo = nullptr;
    QLineEdit* libelle_edit = nullptr;
    QLineEdit* piece_edit = nullptr;
    QTableWidget* table = nullptr;

private:
    void _setup_ui();
};
