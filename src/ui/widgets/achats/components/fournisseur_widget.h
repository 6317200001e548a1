#pragma once
// A supplier chooser row: "Ordinaire" (no supplier) then every stored
// supplier, and a button that asks the owner to add one. It opens nothing
// itself and announces every change of the chosen entry.
#include <QFrame>
#include <QString>
#include <QVariant>

#include <optional>

class AchatController;
class QComboBox;
class QLabel;
class QPushButton;

namespace achats {

class FournisseurWidget : public QFrame {
    Q_OBJECT
public:
    // `controller` gives the suppliers (not owned); the list stays empty
    // until charger_fournisseurs().
    explicit FournisseurWidget(AchatController* controller, QWidget* parent = nullptr);

    void charger_fournisseurs();
    // None for "Ordinaire", an entry without id, or an empty list.
    std::optional<qint64> get_fournisseur_id() const;
    QString get_fournisseur_nom() const;
    // The first entry of exactly that text; nothing when none has it.
    void select_fournisseur_by_nom(const QString& nom);

    AchatController* controller = nullptr;
    QLabel* label = nullptr;
    QComboBox* combo = nullptr;
    QPushButton* btn_ajouter = nullptr;

signals:
    // The chosen entry's id (invalid for no supplier) and its text.
    void fournisseur_changed(const QVariant& fournisseur_id, const QString& nom);
    void ajout_fournisseur_requested();

private:
    void setup_ui();
    void _on_fournisseur_changed(int index);
};

} // namespace achats
