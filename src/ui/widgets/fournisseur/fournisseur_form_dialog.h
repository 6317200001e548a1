#pragma once
// The form in which a supplier is created or edited: name and telephone
// required, contact, e-mail and address free. Each save goes through a
// supplier controller of its own; the form then emits the saved form data
// and closes. A refused save keeps everything typed.
#include "core/db/models/fournisseur.h"
#include "ui/widgets/boite_texte.h"

#include <QDialog>
#include <QVariantMap>

#include <optional>

class GlisseurFenetre;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace fournisseur {

class FournisseurFormDialog : public QDialog {
    Q_OBJECT
public:
    explicit FournisseurFormDialog(QWidget* parent = nullptr,
                                   const std::optional<Fournisseur>& fournisseur = std::nullopt);
    ~FournisseurFormDialog() override;

    // "Nom_Fournisseur", "Telephone", "Contact", "Email", "Adresse", each
    // trimmed, always present.
    QVariantMap get_fournisseur_data() const;
    bool validate();
    void show_error(const QString& title, const boite::Phrase& message);

    bool is_edit = false;
    QLineEdit* nom_input = nullptr;
    QLineEdit* telephone_input = nullptr;
    QLineEdit* contact_input = nullptr;
    QLineEdit* email_input = nullptr;
    QTextEdit* adresse_input = nullptr;
    QPushButton* btn_close = nullptr;
    QPushButton* btn_annuler = nullptr;
    QPushButton* btn_enregistrer = nullptr;

public slots:
    void accept() override;

signals:
    void fournisseur_ajoute(const QVariantMap& donnees);
    void fournisseur_modifie(const QVariantMap& donnees);

private:
    void setup_ui();
    void setup_shortcuts();
    void set_fournisseur_data();

    std::optional<Fournisseur> fournisseur;
    GlisseurFenetre* glisseur = nullptr;   // drags the window by its header
};

} // namespace fournisseur
