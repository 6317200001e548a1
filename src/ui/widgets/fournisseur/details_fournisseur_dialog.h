#pragma once
// The supplier file: the supplier's identity, a period filter, their
// purchase invoices newest first with the rest and status of each and a pay
// button on those still owed, and what is owed on the invoices listed. The
// pay button pays that invoice through the debt payment dialog; the file
// reloads when the payment is reported and when the controller announces
// a new debt for this supplier.
#include "core/db/models/facture.h"
#include "core/db/models/fournisseur.h"
#include "core/utils/periodes.h"

#include <QDialog>
#include <QVariantMap>

#include <optional>
#include <vector>

class GlisseurFenetre;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace fournisseur {

class DetailsFournisseurDialog : public QDialog {
    Q_OBJECT
public:
    // `utilisateur_id` is the logged-in user: it goes on the payments made
    // from this file.
    explicit DetailsFournisseurDialog(const Fournisseur& fournisseur, QWidget* parent = nullptr,
                                      std::optional<qint64> utilisateur_id = std::nullopt);
    ~DetailsFournisseurDialog() override;

    // The bounds of a period item of the combo, today from the file clock.
    static BornesPeriode get_dates_periode(const QString& periode);
    void charger_factures();
    // Makes the action cell of a row (done for the rows in view).
    void materialiser_ligne(int row);

    Fournisseur fournisseur;
    QComboBox* periode_combo = nullptr;
    QPushButton* refresh_btn = nullptr;
    QPushButton* close_btn = nullptr;
    QTableWidget* table = nullptr;
    QLabel* total_dette_label = nullptr;
    // The invoices of the last completed load, in table order.
    std::vector<Facture> factures;
    // Loads carried out to their end.
    int nombre_chargements = 0;

private:
    void setup_ui();
    QWidget* _create_header();
    QWidget* _create_info_frame();
    QWidget* _create_filter_frame();
    QWidget* _create_total_frame();
    void materialiser_visibles();
    QWidget* _create_payer_button(const Facture& facture);
    void _ouvrir_paiement_facture(const Facture& facture);
    void _on_paiement_effectue(const QVariantMap& data);
    void connecter_signaux();
    void _on_dette_modifiee_signal(qint64 fournisseur_id, double nouveau_solde);

    std::optional<qint64> m_utilisateur_id;
    bool _signals_connected = false;
    GlisseurFenetre* glisseur = nullptr;   // drags the window by its header
};

} // namespace fournisseur
