#pragma once
// The small framed dialogs that enter one movement of money by hand
// (category, amount, a text, a payment code). They store nothing themselves:
// a subclass hands the four values to its controller; the answer is shown and
// the dialog closes once it is a success.
#include "ui/widgets/inputs/spin_nombre.h"
#include "core/controllers/saisie_caisse.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QTextEdit;

// What tells one dialog from the other.
struct FormeSaisieCaisse {
    QString titre_fenetre;
    QString titre;
    QString couleur;          // the title's and the save button's
    QString couleur_survol;   // the save button's under the pointer
    QStringList categories;
    bool categorie_libre = false;   // a category may be typed
    QString libelle_texte;
    QString invite_texte;
};

class DialogueSaisieCaisse : public QDialog {
    Q_OBJECT
public:
    QComboBox* input_categorie = nullptr;
    inputs::SpinNombre* input_montant = nullptr;
    QComboBox* input_mode = nullptr;

    virtual void valider() = 0;

protected:
    DialogueSaisieCaisse(const FormeSaisieCaisse& forme, QWidget* parent);

    QTextEdit* zone_texte = nullptr;

    using Saisie = std::function<ResultatOperation(double montant, const QString& categorie, const QString& texte,
                                                   const QString& mode)>;
    // Refuses an amount of 0, else hands the values to `saisie` and shows its
    // answer, closing the dialog on a success.
    void enregistrer(const QString& categorie, const Saisie& saisie);

private:
    void setup_ui(const FormeSaisieCaisse& forme);
};
