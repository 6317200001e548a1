#pragma once
// The payment step of every counter sale: the mode, the amount handed over
// (the deposit for a partial credit), the change or the rest that goes to the
// customer's debt. On confirmation it hands the payment on through
// paiement_valide, then closes; the seller screen records the sale.
#include "ui/widgets/inputs/spin_nombre.h"
#include <QDialog>
#include <QMetaType>
#include <QString>

#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

struct PaiementVendeur {
    QString mode;                        // a ModesPaiement code
    QString mode_label;
    double montant = 0.0;                // handed over (deposit for CREDIT_PARTIEL)
    double monnaie = 0.0;                // change, never below 0
    double total = 0.0;
    std::optional<double> reste_a_payer; // CREDIT_PARTIEL only
};
Q_DECLARE_METATYPE(PaiementVendeur)

class ValidationDialog : public QDialog {
    Q_OBJECT

public:
    explicit ValidationDialog(double total_a_payer, QWidget* parent = nullptr);

    const double total_a_payer;

    QVBoxLayout* layout = nullptr;
    QComboBox* mode_combo = nullptr;          // labels, codes as item data
    QLabel* total_value = nullptr;
    QLabel* info_label = nullptr;
    QFrame* paye_frame = nullptr;
    QLineEdit* paye_input = nullptr;
    QFrame* acompte_frame = nullptr;
    inputs::SpinNombre* acompte_input = nullptr;
    QLabel* reste_value = nullptr;
    QFrame* monnaie_frame = nullptr;
    QLabel* monnaie_value = nullptr;
    QFrame* recap_frame = nullptr;
    QLabel* recap_acompte = nullptr;
    QLabel* recap_reste = nullptr;
    QLabel* recap_dette = nullptr;
    QPushButton* btn_annuler = nullptr;
    QPushButton* btn_valider = nullptr;

    // The amount typed in paye_input by the shared amount rule (the same text
    // gives the same value under every locale); 0 while it cannot be read.
    double montant_paye() const;

public slots:
    void on_mode_change(const QString& mode_label);
    void calculer_monnaie();
    // The rest and the debt line from the down payment as its box reads it now.
    void on_acompte_change();
    void valider_paiement();

signals:
    void paiement_valide(const PaiementVendeur& paiement);

private:
    void setup_ui();
    QString mode_courant() const;
};
