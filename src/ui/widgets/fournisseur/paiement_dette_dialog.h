#pragma once
// The dialog in which the shop pays a supplier: on the supplier's whole debt
// (supplier mode, a list of the suppliers the shop owes, the controller
// spreading the money over the oldest purchases) or on one purchase invoice
// (invoice mode, locked on that invoice's supplier, the amount held to its
// rest). The mode is fixed when the dialog is built. The money goes through
// the supplier controller alone, which writes the payment, the till exit of
// a cash payment and the debt in one unit of work and announces them; once
// it has answered success the payment is reported as made, whatever follows.
#include "ui/widgets/inputs/spin_nombre.h"
#include "core/controllers/fournisseur_controller.h"
#include "core/db/models/fournisseur.h"

#include <QDialog>
#include <QVariantMap>

#include <memory>
#include <optional>

class GlisseurFenetre;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;
class QVBoxLayout;

namespace fournisseur {

// One purchase invoice to pay.
struct FactureFournisseurAPayer {
    qint64 id = 0;
    std::optional<QString> numero_fournisseur;   // the supplier's own number
    QString date = QStringLiteral("-");
    double total = 0.0;
    double paye = 0.0;
    double reste = 0.0;
    std::optional<qint64> fournisseur_id;
    std::optional<QString> fournisseur_nom;
};

class PaiementDetteFournisseurDialog : public QDialog {
    Q_OBJECT
public:
    // `utilisateur_id` is the logged-in user: it goes on the payment and the
    // till exit. With `facture_data` the dialog pays that invoice and
    // `fournisseur_id` is not used.
    explicit PaiementDetteFournisseurDialog(QWidget* parent = nullptr, std::optional<qint64> fournisseur_id = std::nullopt,
                                            const std::optional<FactureFournisseurAPayer>& facture_data = std::nullopt,
                                            std::optional<qint64> utilisateur_id = std::nullopt);
    ~PaiementDetteFournisseurDialog() override;

    void charger_fournisseurs();
    void selectionner_fournisseur(qint64 fournisseur_id);
    void on_fournisseur_change(int index);
    void afficher_facture_specifique(const FactureFournisseurAPayer& facture);
    void payer_dette();

    bool mode_facture() const { return facture_data.has_value(); }

    // "Règlement facture F-17", or "Règlement facture FAC-0042" without a
    // supplier number.
    static QString motif_facture(const FactureFournisseurAPayer& facture);
    static QString motif_fournisseur(const QString& saisi, const QString& nom);

    std::unique_ptr<FournisseurController> fournisseur_controller;
    const std::optional<FactureFournisseurAPayer> facture_data;
    std::optional<Fournisseur> fournisseur;

    QPushButton* btn_close = nullptr;
    QComboBox* combo_fournisseur = nullptr;
    QFrame* info_frame = nullptr;
    QLabel* lbl_dette_montant = nullptr;
    QFrame* facture_info_frame = nullptr;
    QLabel* lbl_interne = nullptr;
    QLabel* lbl_fourn_titre = nullptr;
    QLabel* lbl_fourn = nullptr;
    QLabel* lbl_date = nullptr;
    QLabel* lbl_total = nullptr;
    QLabel* lbl_paye = nullptr;
    QLabel* lbl_reste = nullptr;
    inputs::SpinNombre* montant_input = nullptr;
    QComboBox* mode_combo = nullptr;
    QTextEdit* motif_input = nullptr;
    QPushButton* btn_annuler = nullptr;
    QPushButton* btn_payer = nullptr;

signals:
    // fournisseur_id, fournisseur_nom, montant, mode, mode_label, motif,
    // nouveau_solde (the debt the controller recorded), and for an invoice
    // facture_id and facture_numero.
    void paiement_effectue(const QVariantMap& data);

private:
    void setup_ui();
    void setup_header(QVBoxLayout* main_layout);
    void montrer_dette(const Fournisseur& f);

    std::optional<qint64> m_utilisateur_id;
    QWidget* header = nullptr;
    GlisseurFenetre* glisseur = nullptr;   // drags the window by its header
};

} // namespace fournisseur
