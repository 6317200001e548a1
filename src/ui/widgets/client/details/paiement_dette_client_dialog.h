#pragma once
// The dialog in which a customer pays debt: on the whole debt (customer
// mode, a list of the customers who owe money) or on one unpaid invoice
// (invoice mode, locked on that invoice's customer). The amount is at most
// what the payment controller will record (the debt, or the lesser of the
// invoice's rest and the debt, in whole francs), so what the user confirms,
// what is stored and what is announced agree.
#include "core/controllers/client_controller.h"
#include "core/controllers/paiement_client_controller.h"
#include "core/db/models/client.h"
#include "core/services/facture_service/impayee_service.h"

class GlisseurFenetre;

#include <QDialog>
#include <QMetaType>
#include <QPoint>

#include <memory>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// What paiement_effectue announces: the recorded payment.
struct PaiementEffectue {
    qint64 client_id = 0;
    double montant = 0.0;          // the amount recorded
    QString mode;                  // "ESPECES", "BANQUE" or "MOBILE_MONEY"
    qint64 paiement_id = 0;
};
Q_DECLARE_METATYPE(PaiementEffectue)

class PaiementDetteClientDialog : public QDialog {
    Q_OBJECT
public:
    // `utilisateur_id` goes on the payment and its till entry.
    explicit PaiementDetteClientDialog(QWidget* parent = nullptr, std::optional<qint64> client_id = std::nullopt,
                                       const std::optional<FactureImpayee>& facture_data = std::nullopt,
                                       std::optional<qint64> utilisateur_id = std::nullopt);
    ~PaiementDetteClientDialog() override;

    void charger_clients();
    void selectionner_client(qint64 client_id);
    void on_client_change(int index);
    void afficher_facture_specifique(const FactureImpayee& facture);
    void payer_dette();

    // The most that can be paid now (whole francs); 0 when nothing can.
    double montant_maximum() const { return m_maximum; }

    std::optional<Client> client;
    std::optional<FactureImpayee> facture_data;

    QPushButton* btn_close = nullptr;
    QComboBox* combo_client = nullptr;
    QFrame* facture_info_frame = nullptr;
    QLabel* lbl_facture_num = nullptr;
    QLabel* lbl_facture_date = nullptr;
    QLabel* lbl_facture_total = nullptr;
    QLabel* lbl_facture_paye = nullptr;
    QLabel* lbl_facture_reste = nullptr;
    QFrame* info_frame = nullptr;
    QLabel* lbl_dette_montant = nullptr;
    QLineEdit* montant_input = nullptr;
    QComboBox* mode_combo = nullptr;
    QPushButton* btn_annuler = nullptr;
    QPushButton* btn_payer = nullptr;

signals:
    void paiement_effectue(const PaiementEffectue& paiement);

protected:

private:
    void setup_ui();
    void setup_header(class QVBoxLayout* main_layout);
    // Shows the customer's debt and sets the maximum, or says why nothing
    // can be paid and disables CONFIRMER.
    void montrer_dette(const std::optional<Client>& c);
    void fixer_maximum(double maximum);

    std::unique_ptr<ClientController> client_controller;
    std::unique_ptr<PaiementClientController> paiement_controller;
    double m_maximum = 0.0;
    QWidget* header = nullptr;
    GlisseurFenetre* glisseur = nullptr;   // drags the window by its header
};
