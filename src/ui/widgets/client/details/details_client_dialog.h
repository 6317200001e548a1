#pragma once
// The customer file window: the identity card with the total paid and the
// debt, a period filter, and two tabs, the unpaid sale invoices (each with
// its pay button, which opens the debt payment dialog on that invoice) and
// the payment history. It reloads after a payment and follows the debt the
// payment producers announce on the hub.
#include "core/controllers/paiement_client_controller.h"
#include "core/db/models/client.h"

class GlisseurFenetre;

#include <QDate>
#include <QDialog>
#include <QPoint>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QComboBox;
class QPushButton;
class WidgetFacturesImpayees;
class WidgetHistoriquePaiements;
class WidgetInfosClient;
struct FactureImpayee;
struct PaiementEffectue;

class DetailsClientDialog : public QDialog {
    Q_OBJECT
public:
    // `utilisateur_id` goes on the payments taken from the file.
    explicit DetailsClientDialog(const Client& client, QWidget* parent = nullptr,
                                 std::optional<qint64> utilisateur_id = std::nullopt);
    ~DetailsClientDialog() override;

    void charger_donnees();
    void changer_onglet(int index);

    // The days a period item covers on `aujourdhui` (none: no bound).
    static std::pair<std::optional<QDate>, std::optional<QDate>> periode(const QString& texte, const QDate& aujourdhui);
    // The one clock of the periods; tests set it.
    static std::function<QDate()>& horloge();

    Client client;
    QPushButton* btn_refresh = nullptr;
    WidgetInfosClient* widget_infos = nullptr;
    QComboBox* periode_combo = nullptr;
    QPushButton* btn_factures = nullptr;
    QPushButton* btn_historique = nullptr;
    WidgetFacturesImpayees* widget_factures = nullptr;
    WidgetHistoriquePaiements* widget_historique = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setup_ui();
    void connecter_signaux();
    void deconnecter_signaux();
    void _on_solde_modifie(qint64 client_id, double nouveau_solde);
    void _on_refresh_historique();
    void _ouvrir_paiement_facture(const FactureImpayee& facture);
    void _on_paiement_effectue(const PaiementEffectue& paiement);

    std::unique_ptr<PaiementClientController> paiement_controller;
    std::optional<qint64> m_utilisateur_id;
    QList<QMetaObject::Connection> m_connexions;
    QWidget* header = nullptr;
    GlisseurFenetre* glisseur = nullptr;   // drags the window by its header
};
