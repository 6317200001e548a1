#pragma once
// The closing row of a purchase form: " Annuler" (Esc) on the left,
// " Valider l'achat" (F2) on the right, disabled until the owner enables it.
#include <QFrame>

class QPushButton;

namespace achats {

class ActionButtons : public QFrame {
    Q_OBJECT
public:
    explicit ActionButtons(QWidget* parent = nullptr);

    void set_valider_enabled(bool enabled);
    QPushButton* get_valider_button() const { return btn_valider; }

    QPushButton* btn_annuler = nullptr;
    QPushButton* btn_valider = nullptr;

signals:
    void annuler();
    void valider();

private:
    void setup_ui();
    void setup_connections();
};

} // namespace achats
