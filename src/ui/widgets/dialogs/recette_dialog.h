#pragma once
// Ajouter une recette hors-vente: a small framed dialog for one income that
// is not a sale (category, amount, details, payment code). It stores nothing
// itself: it hands the four values to the object it was given and shows its
// answer; it closes once that answer is a success.
#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QTextEdit;
class SaisieRecetteCaisse;

class DialogueAjoutRecette : public QDialog {
    Q_OBJECT
public:
    explicit DialogueAjoutRecette(SaisieRecetteCaisse& controller, QWidget* parent = nullptr);

    void valider();

    SaisieRecetteCaisse& controller;
    QComboBox* input_categorie = nullptr;
    QDoubleSpinBox* input_montant = nullptr;
    QTextEdit* input_details = nullptr;
    QComboBox* input_mode = nullptr;

private:
    void setup_ui();
};
