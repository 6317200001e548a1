#pragma once
// The form in which a customer is created or edited: name and telephone
// required (the telephone in a form a Malian number can take), e-mail and
// address free. It saves through a customer controller of its own, emits
// the saved form data and closes; a refused save keeps everything typed.
#include "core/controllers/client_controller.h"
#include "core/db/models/client.h"
#include "ui/theme/colors.h"
#include "ui/widgets/boite_texte.h"

class GlisseurFenetre;

#include <QDialog>
#include <QPoint>
#include <QVariantMap>

#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;
class QTextEdit;

namespace client_form {

using theme::BG_PRIMARY;
using theme::BORDER_LIGHT;
using theme::PELVOR_BLUE;
using theme::PELVOR_GREEN;
using theme::PELVOR_ORANGE;
using theme::PELVOR_RED;
using theme::SURFACE_WHITE;
using theme::TEXT_PRIMARY;
using theme::TEXT_SECONDARY;

const QString& INPUT_STYLE();
const QString& PRIMARY_BUTTON_STYLE();
const QString& SECONDARY_BUTTON_STYLE();

} // namespace client_form

class ClientFormDialog : public QDialog {
    Q_OBJECT
public:
    explicit ClientFormDialog(QWidget* parent = nullptr, const std::optional<Client>& client = std::nullopt);
    ~ClientFormDialog() override;

    // "Nom", "Telephone", "Email", "Adresse", each trimmed, always present.
    QVariantMap get_client_data() const;
    bool validate();
    void show_error(const QString& title, const boite::Phrase& message);

    bool is_edit = false;
    QLineEdit* nom_input = nullptr;
    QLineEdit* telephone_input = nullptr;
    QLineEdit* email_input = nullptr;
    QTextEdit* adresse_input = nullptr;
    QPushButton* btn_close = nullptr;
    QPushButton* btn_annuler = nullptr;
    QPushButton* btn_enregistrer = nullptr;

public slots:
    void accept() override;

signals:
    void client_ajoute(const QVariantMap& donnees);
    void client_modifie(const QVariantMap& donnees);

protected:

private:
    void setup_ui();
    void setup_shortcuts();
    void set_client_data();

    std::optional<Client> client;
    std::unique_ptr<ClientController> controller;
    GlisseurFenetre* glisseur = nullptr;   // drags the window by its header
    QWidget* header = nullptr;
};
