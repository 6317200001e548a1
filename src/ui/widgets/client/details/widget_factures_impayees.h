#pragma once
// The customer's unpaid sale invoices, newest first, optionally for a
// period, with a pay button per row; a failed read says so instead of
// showing the customer as all paid.
#include "core/services/facture_service/impayee_service.h"

#include <QDate>
#include <QFrame>

#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;

class WidgetFacturesImpayees : public QFrame {
    Q_OBJECT
public:
    WidgetFacturesImpayees(qint64 client_id, const QString& client_nom, QWidget* parent = nullptr);

    void charger(std::optional<QDate> date_debut = std::nullopt, std::optional<QDate> date_fin = std::nullopt);
    void rafraichir() { charger(); }
    // Over every unpaid invoice of the customer, whatever is shown.
    double get_total_impaye() const;
    int get_nb_factures_impayees() const;

    qint64 client_id = 0;
    QString client_nom;
    QLabel* badge_label = nullptr;
    QPushButton* btn_refresh = nullptr;
    QTableWidget* table = nullptr;
    QLabel* message_label = nullptr;
    QFrame* stats_frame = nullptr;
    QLabel* total_impaye_label = nullptr;
    QLabel* nb_factures_label = nullptr;

signals:
    void payer_facture(const FactureImpayee& facture);

private:
    void setup_ui();
    void _ajouter_ligne_tableau(int row, const FactureImpayee& facture);
    QWidget* _create_payer_button(const FactureImpayee& facture);
};
