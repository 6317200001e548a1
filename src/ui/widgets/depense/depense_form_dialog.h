#pragma once
// The new-expense form: category, amount, date and payment mode. It stores
// nothing: a valid entry fades the form out and is handed over once, on
// depense_ajoutee, just before the form closes. Cancelling (Esc, "Annuler",
// the cross) at any moment, the fade-out included, hands nothing over.
#include "ui/widgets/boite_texte.h"
#include "ui/widgets/inputs/spin_nombre.h"
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class QComboBox;
class QDateEdit;
class QPropertyAnimation;
class QPushButton;

class DepenseFormDialog : public QDialog {
    Q_OBJECT
public:
    explicit DepenseFormDialog(QWidget* parent = nullptr);

    // The sixteen categories (the shared expense category table).
    static const QStringList& CATEGORIES();

    // Read from the fields now, keys in order: "beneficiaire" (""),
    // "categorie", "description", "montant", "date" ("yyyy-MM-dd"),
    // "mode_paiement" (a code).
    QVariantMap get_depense_data() const;
    bool validate();
    void show_error(const QString& title, const boite::Phrase& message);

    QPushButton* btn_close = nullptr;
    QComboBox* categorie_input = nullptr;
    inputs::SpinNombre* montant_input = nullptr;
    QDateEdit* date_input = nullptr;
    QComboBox* mode_input = nullptr;
    QPushButton* btn_annuler = nullptr;
    QPushButton* btn_enregistrer = nullptr;
    QPropertyAnimation* anim = nullptr;

    bool en_attente() const { return _pending_data.has_value(); }

public slots:
    void accept() override;
    void reject() override;

signals:
    void depense_ajoutee(const QVariantMap& data);

private:
    void setup_ui();
    void setup_animations();
    void setup_shortcuts();
    void _emit_and_close();
    void remplacer_animation(QPropertyAnimation* nouvelle);

    std::optional<QVariantMap> _pending_data;
};
