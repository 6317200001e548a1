#pragma once
// Ajouter une dépense simple: a small framed dialog for one expense
// (category, amount, description, payment code). It stores nothing itself:
// it hands the four values to the object it was given and shows its answer;
// it closes once that answer is a success.
#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QTextEdit;
class SaisieDepenseCaisse;

class DialogueAjoutDepense : public QDialog {
    Q_OBJECT
public:
    explicit DialogueAjoutDepense(SaisieDepenseCaisse& controller, QWidget* parent = nullptr);

    void valider();

    SaisieDepenseCaisse& controller;
    QComboBox* input_categorie = nullptr;
    QDoubleSpinBox* input_montant = nullptr;
    QTextEdit* input_desc = nullptr;
    QComboBox* input_mode = nullptr;

private:
    void setup_ui();
};
