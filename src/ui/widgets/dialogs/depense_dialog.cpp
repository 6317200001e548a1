/*
 * Describes an expense form to the shared cash-entry dialog through one set of options, then on
 * validation refuses an empty category and passes the rest to `enregistrer` with the controller
 * call that records the expense.
 */
#include "ui/widgets/dialogs/depense_dialog.h"

#include "core/utils/texte_saisi.h"
#include "ui/widgets/boite_texte.h"

#include <QComboBox>
#include <QMessageBox>

// The controller is kept by reference, so it must outlive the dialog. The base is built first: its
// constructor runs before `controller` is bound.
DialogueAjoutDepense::DialogueAjoutDepense(SaisieDepenseCaisse& controller, QWidget* parent)
    : DialogueSaisieCaisse({.titre_fenetre = QStringLiteral("Nouvelle Dépense"),
                            .titre = QStringLiteral("➖ DÉPENSE"),
                            .couleur = QStringLiteral("#ef4444"),
                            .couleur_survol = QStringLiteral("#dc2626"),
                            .categories = {QStringLiteral("Électricité"), QStringLiteral("Eau"), QStringLiteral("Loyer"),
                                           QStringLiteral("Salaire"), QStringLiteral("Transport"),
                                           QStringLiteral("Communication"), QStringLiteral("Fournitures"),
                                           QStringLiteral("Entretien"), QStringLiteral("Autres")},
                            .categorie_libre = true,
                            .libelle_texte = QStringLiteral("Description:"),
                            .invite_texte = QStringLiteral("Détails de la dépense...")},
                           parent)
    , controller(controller)
{
}

void DialogueAjoutDepense::valider()
{
    // The emptiness test and the save use this same value, as `lire_texte` returns it, not the
    // combo's raw text.
    const QString categorie = lire_texte(input_categorie->currentText());
    if (categorie.isEmpty()) {
        boite::warning(this, QStringLiteral("Erreur"), QStringLiteral("Catégorie requise!"));
        // Leaves before `enregistrer`, so the controller is not called and the dialog stays open
        // for a correction.
        return;
    }
    enregistrer(categorie, [this](double montant, const QString& c, const QString& texte, const QString& mode) {
        return controller.ajouter_depense_caisse(montant, c, texte, mode);
    });
}
