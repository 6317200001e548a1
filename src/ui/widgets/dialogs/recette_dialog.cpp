/*
 * Fixes the wording, colours and closed category list of the cash entry form, and passes what the
 * inherited enregistrer has checked to the controller's ajouter_recette_caisse.
 */
#include "ui/widgets/dialogs/recette_dialog.h"

#include <QComboBox>

// The controller is kept by reference and must outlive the dialog. The base constructor has
// already built the fields when members are initialised, so input_details receives a valid
// zone_texte.
DialogueAjoutRecette::DialogueAjoutRecette(SaisieRecetteCaisse& controller, QWidget* parent)
    : DialogueSaisieCaisse({.titre_fenetre = QStringLiteral("Nouvelle Recette"),
                            .titre = QStringLiteral("➕ RECETTE (HORS VENTE)"),
                            .couleur = QStringLiteral("#10b981"),
                            .couleur_survol = QStringLiteral("#059669"),
                            .categories = {QStringLiteral("Don"), QStringLiteral("Prêt"), QStringLiteral("Subvention"),
                                           QStringLiteral("Remboursement"), QStringLiteral("Autres")},
                            .categorie_libre = false,
                            .libelle_texte = QStringLiteral("Détails:"),
                            .invite_texte = QStringLiteral("Détails de la recette...")},
                           parent)
    , controller(controller)
{
}

void DialogueAjoutRecette::valider()
{
    enregistrer(input_categorie->currentText(),
                [this](double montant, const QString& c, const QString& texte, const QString& mode) {
                    return controller.ajouter_recette_caisse(montant, c, texte, mode);
                });
}
