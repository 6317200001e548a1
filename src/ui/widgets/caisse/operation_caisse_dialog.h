#pragma once
// The till's opening fund, or one cash-in or cash-out operation: checks the
// amount and the reason and hands the operation to the page as one map
// (type, montant, motif, mode, mode_label) through operation_validee, then
// closes. It records nothing itself.
#include "ui/widgets/inputs/spin_nombre.h"
#include <QDialog>
#include <QVariantMap>

class GlisseurFenetre;
class QComboBox;
class QPushButton;
class QTextEdit;

class OperationCaisseDialog : public QDialog {
    Q_OBJECT

public:
    explicit OperationCaisseDialog(QWidget* parent = nullptr, bool mode_initiale = false);

    const bool mode_initiale;
    QComboBox* type_combo = nullptr;        // ordinary mode only
    inputs::SpinNombre* montant_input = nullptr;
    QComboBox* mode_combo = nullptr;        // ordinary mode only
    QTextEdit* motif_input = nullptr;
    QPushButton* btn_close = nullptr;
    QPushButton* btn_annuler = nullptr;
    QPushButton* btn_valider = nullptr;
    GlisseurFenetre* glisseur = nullptr;   // drags the window by its header

public slots:
    void valider();

signals:
    void operation_validee(const QVariantMap& data);

private:
    void setup_ui();
    void setup_header(class QVBoxLayout* main_layout);
};
