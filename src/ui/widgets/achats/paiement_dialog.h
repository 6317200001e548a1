#pragma once
// The last step of a purchase: how the shop pays its supplier and how much
// of it today. It stores nothing; on confirmation it hands the mode code, its
// label, the amount paid now and the amount left due through
// paiement_confirme, then closes as accepted. Cancelling emits nothing.
#include "ui/widgets/inputs/spin_nombre.h"
#include <QDialog>
#include <QString>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace achats {

class PaiementDialog : public QDialog {
    Q_OBJECT

public:
    // `total` in whole FCFA, as the purchase window computes its cart.
    explicit PaiementDialog(double total, QWidget* parent = nullptr);

    const double total;

    QLabel* total_value = nullptr;
    QComboBox* combo_mode = nullptr;        // labels, codes as item data
    QFrame* acompte_frame = nullptr;
    inputs::SpinNombre* acompte_input = nullptr;
    QLabel* reste_value = nullptr;
    QLabel* info_label = nullptr;
    QPushButton* btn_annuler = nullptr;
    QPushButton* btn_confirmer = nullptr;

signals:
    // Mode code, mode label, paid now, remaining due (FCFA).
    void paiement_confirme(const QString& mode, const QString& mode_label, double montant_paye, double reste);

public slots:
    void update_ui_for_mode(const QString& mode_label);
    // From the down payment as its box reads it now.
    void calculer_reste();
    void confirmer();

private:
    void setup_ui();
    // Paid in full: the field shows the total and takes no typing.
    void verrouiller_acompte(bool verrouille);
    // The code of the item showing `mode_label`; ESPECES for any other text.
    QString code_du_label(const QString& mode_label) const;
};

} // namespace achats
