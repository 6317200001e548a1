#pragma once
// The payment step of a counter sale: the mode, the amount handed over (the
// deposit for a partial credit) and the change. On confirmation it hands the
// payment on through paiement_valide and closes.
//
// A small dialog of the seller screen's own, standing until the sales
// dialog's payment window is in the program.
#include <QDialog>
#include <QMetaType>
#include <QString>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

struct PaiementVendeur {
    QString mode;                        // a ModesPaiement code
    QString mode_label;
    double montant = 0.0;                // handed over (deposit for CREDIT_PARTIEL)
    double monnaie = 0.0;                // change, never below 0
    double total = 0.0;
    std::optional<double> reste_a_payer; // CREDIT_PARTIEL only
};
Q_DECLARE_METATYPE(PaiementVendeur)

class PaiementVendeurDialog : public QDialog {
    Q_OBJECT

public:
    explicit PaiementVendeurDialog(double total_a_payer, QWidget* parent = nullptr);

    double total_a_payer = 0.0;
    QComboBox* mode_combo = nullptr;
    QLineEdit* montant_input = nullptr;
    QLabel* monnaie_label = nullptr;
    QPushButton* valider_btn = nullptr;
    QPushButton* annuler_btn = nullptr;

    // The typed amount by the shared amount rule (the same under every
    // locale); none while the text cannot be read, and the validation is then
    // disabled with the reason shown.
    std::optional<double> montant_saisi() const;
    QString mode() const;

public slots:
    void valider();

signals:
    void paiement_valide(const PaiementVendeur& paiement);

private:
    void calculer_monnaie();
};
