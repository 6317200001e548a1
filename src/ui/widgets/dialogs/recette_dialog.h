#pragma once
// Ajouter une recette hors-vente: one income that is not a sale (category,
// amount, details, payment code), handed to the object the dialog was given.
#include "ui/widgets/dialogs/saisie_caisse_dialog.h"

class DialogueAjoutRecette : public DialogueSaisieCaisse {
    Q_OBJECT
public:
    explicit DialogueAjoutRecette(SaisieRecetteCaisse& controller, QWidget* parent = nullptr);

    void valider() override;

    SaisieRecetteCaisse& controller;
    QTextEdit* input_details = zone_texte;
};
