#pragma once
// Ajouter une dépense simple: one expense (category, amount, description,
// payment code), handed to the object the dialog was given.
#include "ui/widgets/dialogs/saisie_caisse_dialog.h"

class DialogueAjoutDepense : public DialogueSaisieCaisse {
    Q_OBJECT
public:
    explicit DialogueAjoutDepense(SaisieDepenseCaisse& controller, QWidget* parent = nullptr);

    void valider() override;

    SaisieDepenseCaisse& controller;
    QTextEdit* input_desc = zone_texte;
};
