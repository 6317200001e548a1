#pragma once
// The quick supplier creation of the purchase entry: a name (required), a
// telephone and a contact, handed to the saver it was given. It stores
// nothing itself; on success it says so, emits the typed data and closes.
// A refusal or a failure keeps everything typed.
#include <QDialog>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;

namespace achats {

class FournisseurDialog : public QDialog {
    Q_OBJECT
public:
    // Stores one supplier and answers its id; none when it refuses; an
    // exception when it fails. The purchase window binds it to its purchase
    // controller's ajouter_fournisseur_avec_signal.
    using Sauveur = std::function<std::optional<qint64>(const QString& nom, const QString& telephone,
                                                        const QString& contact)>;

    explicit FournisseurDialog(Sauveur sauveur, QWidget* parent = nullptr);

    void valider_et_sauvegarder();

    QLineEdit* nom = nullptr;
    QLineEdit* telephone = nullptr;
    QLineEdit* contact = nullptr;
    QPushButton* cancel_btn = nullptr;
    QPushButton* save_btn = nullptr;

signals:
    // "nom", "telephone", "contact", trimmed, always present.
    void fournisseur_ajoute(const QVariantMap& donnees);

private:
    void setup_ui();
    void setup_connections();
    QLineEdit* create_line_edit(const QString& placeholder);

    Sauveur m_sauveur;
};

} // namespace achats
