#pragma once
// The manual entry dialog: a date, a journal, a label, a piece number and
// the lines (account, label, debit, credit) of one entry, handed to the
// accounting controller on "Enregistrer". Amounts are whole FCFA: a cell it
// cannot read, or a fraction, is refused naming its line and column, and
// nothing is sent. The controller's refusals (an unbalanced entry, a closed
// year, a negative line) are shown in a box "Erreur"; the dialog stays open
// with what was typed, and is accepted only once the entry is recorded.
#include <QDialog>
#include <QString>

#include <optional>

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

    // A cell's amount: empty is 0; else a plain number (sign, digits, point,
    // exponent) that is a whole amount within the program's range.
    static std::optional<qint64> lire_cellule(const QString& texte);

    ComptabiliteController* controller = nullptr;
    QDateEdit* date_edit = nullptr;
    QComboBox* journal_combo = nullptr;
    QLineEdit* libelle_edit = nullptr;
    QLineEdit* piece_edit = nullptr;
    QTableWidget* table = nullptr;

private:
    void _setup_ui();
};
